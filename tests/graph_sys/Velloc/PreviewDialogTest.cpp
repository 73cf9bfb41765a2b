// The template file dialog driven headless: selecting a template draws it in the preview pane.
#include <gtest/gtest.h>

#include <string>

#include "TempRoot.h"
#include "TemplateFixtures.h"
#include "Velloc/KVSVMTemplate.h"
#include "Velloc/KVVelloc.h"
#include "afxgdi.h"
#include "compat/gdi/surface.h"
#include "compat/sys/library.h"
#include "compat/wnd/modal.h"
#include "compat/wnd/paint_api.h"

namespace {

// Pixels inside the pane (its border left out) that are not white.
int InkInPane(HWND pane) {
  compat::PixelSurface picture(0, 0);
  // A failed capture gives -1, so it can't pass for the blank pane that counts 0.
  if (!compat::CaptureWindow(pane, picture)) return -1;
  int ink = 0;
  for (int y = 2; y < picture.Height() - 2; ++y) {
    for (int x = 2; x < picture.Width() - 2; ++x) {
      // The surface stores its own pixel format, so the COLORREF is converted before comparing.
      if (picture.GetPixel(x, y) != compat::ColorRefToPixel(RGB(255, 255, 255))) ++ink;
    }
  }
  return ink;
}

// DoModal blocks until the dialog ends, so everything done to the open dialog is queued first as
// an action and the results are checked afterwards.
TEST(PreviewDialog, SelectingATemplateDrawsItAndOkReturnsItsPath) {
  TempRoot root;
  auto objects = SampleObjects();
  CObList list(10);
  // The list only points at the objects; the vector keeps owning them and must outlive the save.
  for (auto& obj : objects) list.AddTail(CKVSVMTemplate::ElementOf(obj.get()));
  CKVSVMTemplate saved;
  saved.SetTemplatePara(CRect(0, 0, 200, 100), nullptr, 0);
  std::string path = compat::KvRoot() + "\\模板一.svt";
  ASSERT_EQ(1, saved.SaveDocument(path.c_str(), &list));
  root.WriteFile("notes.txt", "not a template");

  compat::modal::ClearAnswers();
  // Still -1 after DoModal if the action never ran, which fails both ink checks.
  int inkBefore = -1, inkAfter = -1;
  std::string previewed;
  std::vector<std::string> lines;
  // The captures are references to locals that live until DoModal returns. A failing ASSERT in
  // here leaves only the lambda, not the test.
  compat::modal::QueueAction([&](HWND dialog) {
    HWND pane = GetDlgItem(dialog, IDC_VELLOC_PREVIEW);
    HWND files = GetDlgItem(dialog, IDC_FILE_LIST);
    ASSERT_NE(nullptr, pane);
    // Painting arrives as messages, so they are handled before the pane's pixels are counted.
    compat::PumpPendingMessages();
    inkBefore = InkInPane(pane);
    int count = static_cast<int>(SendMessage(files, LB_GETCOUNT, 0, 0));
    int index = -1;
    for (int i = 0; i < count; ++i) {
      char text[128] = {};
      SendMessage(files, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      lines.emplace_back(text);
      if (lines.back() == "模板一.svt") index = i;
    }
    SendMessage(files, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    // LB_SETCURSEL sends no LBN_SELCHANGE to the parent, so the notification is sent by hand;
    // without it the dialog would not learn of the selection.
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDC_FILE_LIST, LBN_SELCHANGE), reinterpret_cast<LPARAM>(files));
    compat::PumpPendingMessages();
    inkAfter = InkInPane(pane);
    std::string png = compat::ProgramFolder() + "/velloc_preview.png";
    EXPECT_TRUE(compat::SaveWindowPng(dialog, png.c_str())) << png;
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
  });
  CKVVelloc dialog(1, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "模板文件(*.svt) | *.svt||", nullptr);
  std::string folder = compat::KvRoot();
  // m_ofn holds just the pointer, so the string is kept in a local that lasts through DoModal.
  dialog.m_ofn.lpstrInitialDir = folder.c_str();
  ASSERT_EQ(IDOK, dialog.DoModal());
  EXPECT_EQ(path, std::string(dialog.GetPathName()));
  EXPECT_EQ(path, std::string(dialog.GetPreviewPath()));
  EXPECT_EQ(0, inkBefore);
  EXPECT_GT(inkAfter, 50);
  EXPECT_EQ(std::vector<std::string>({"[..]", "模板一.svt"}), lines);  // the filter keeps other files out
}

// A queued answer ends DoModal with the given result and path; x.svt is never created, so the path
// need not exist. The same dialog object then serves a second run.
TEST(PreviewDialog, AQueuedPathAnswersWithoutThePane) {
  TempRoot root;
  compat::modal::ClearAnswers();
  compat::modal::QueueAnswer(IDOK, compat::KvRoot() + "\\x.svt");
  CKVVelloc dialog(1, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "模板文件(*.svt) | *.svt||", nullptr);
  ASSERT_EQ(IDOK, dialog.DoModal());
  EXPECT_EQ(compat::KvRoot() + "\\x.svt", std::string(dialog.GetPathName()));
  compat::modal::QueueAnswer(IDCANCEL);
  EXPECT_EQ(IDCANCEL, dialog.DoModal());
}

}  // namespace
