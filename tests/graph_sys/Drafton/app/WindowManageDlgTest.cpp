// The window management dialog on a project of several folders: the tree, the record controls,
// opening, closing with the save prompt, deleting, renaming, and the current canvas kept valid.
#include "EditorFixture.h"

#include <functional>

#include "Drafton/WindowManageDlg.h"
#include "app_ids.h"
#include "graph/FeatureLayer.h"
#include "graph/RectObj.h"
#include "graph/VGGraph.h"
#include "ViewWndTestPeer.h"

namespace editortest {
namespace {

// Drives the window management dialog inside a started editor and compares its tree, its fields
// and the message boxes with the project's records, the open canvases and the files on disk. A
// test opens the sample project, may add records, and then hands its steps to RunDialog, which
// runs them while the modal dialog is up and brings it down afterwards. Dialog, frame and view
// work on the same g_pDoc project, so records and canvases have to be prepared before the dialog
// starts. Answers to prompts are queued ahead of the call that raises them, because that call
// blocks until the prompt is answered.
class WindowManageTest : public EditorTest {
 protected:
  // Leaves two open canvases and two records, Sample_1 at index 0 and Sample_2 at index 1; the
  // index checks in the tests count from there. The sample is copied under the test's own root, so
  // saving and renaming do not touch the source folder.
  void OpenSample() {
    fs::copy(fs::path(PROJECT_TEST_SAMPLE_DIR) / "graph", root_->Join("graph"),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    ASSERT_TRUE(Start());
    Command(IDM_OPEN_PROJECT, "answer 1 " + root_->Path() + "\\graph\\Sample.Prj\n");
    ASSERT_EQ(View()->CanvasCount(), 2);
    // Boxes returns the message boxes gathered since its last call, so calling it here drops those
    // from the start and the opening.
    Boxes();
  }

  // Adds a record without opening a canvas, so the dialog treats the window as closed. The path is
  // not checked here and no file is made for it.
  void AddRecord(const char* name, const char* path) {
    auto* r = new STRUCT_WNDINFO();
    std::snprintf(r->szName, sizeof r->szName, "%s", name);
    std::snprintf(r->szPath, sizeof r->szPath, "%s", path);
    r->rect = CRect(0, 0, 200, 100);
    g_pDoc->Project().AddRecord(r);
  }

  // Runs the dialog; body acts inside it, then it ends.
  void RunDialog(const std::function<void(CWindowManageDlg&)>& body) {
    CWindowManageDlg dialog(Frame());
    bool ran = false;
    // Queued before DoModal, which does not return until the dialog ends. A failed ASSERT in body
    // returns from body alone, so EndDialog is still reached and the test cannot hang in the
    // dialog.
    compat::modal::QueueAction([&](HWND) {
      body(dialog);
      ran = true;
      dialog.EndDialog(IDCANCEL);
    });
    dialog.DoModal();
    EXPECT_TRUE(ran);
    // Closing or deleting inside the dialog can leave the current index on a canvas that is gone,
    // so this runs before a test looks at the current canvas again.
    drafton::KeepCurrentCanvasValid(View());
    Pump();
  }

  // Writes an item as text:image, followed by its children in brackets, depth first in sibling
  // order. A folder p with image 1 and two closed windows gives p:1(a.svm:7,b.svm:7); an item
  // without children gets no brackets.
  static std::string Tree(CTreeCtrl& tree, HTREEITEM item) {
    std::string text = tree.GetItemText(item).operator LPCTSTR();
    int image = -1, selected = -1;
    tree.GetItemImage(item, image, selected);
    text += ":" + std::to_string(image);
    HTREEITEM child = tree.GetChildItem(item);
    if (child == nullptr) return text;
    text += "(";
    for (; child != nullptr; child = tree.GetNextSiblingItem(child)) {
      text += Tree(tree, child);
      if (tree.GetNextSiblingItem(child) != nullptr) text += ",";
    }
    return text + ")";
  }

  static bool ModifyEnabled(CWindowManageDlg& d) { return d.GetDlgItem(IDC_WM_MODIFY)->IsWindowEnabled() != FALSE; }

  // Besides listing the names in canvas order, it checks that the index stored in a canvas equals
  // its position, so a call after closing or opening also tests the renumbering.
  std::vector<std::string> CanvasNames() {
    std::vector<std::string> names;
    for (int i = 0; i < View()->CanvasCount(); ++i) {
      names.push_back(View()->GetCanvas(i)->GetWndName());
      EXPECT_EQ(CViewWndTestPeer::GetWndIndex(*View()->GetCanvas(i)), i);
    }
    return names;
  }

  // The current canvas index and the frame's current canvas name a canvas that exists.
  void ExpectCurrentValid() {
    EXPECT_LT(g_pDoc->Project().CurrentIndex(), View()->CanvasCount());
    // The index -1 is accepted just when no canvas is open; with two canvases the allowed values
    // are 0 and 1.
    EXPECT_GE(g_pDoc->Project().CurrentIndex(), View()->CanvasCount() > 0 ? 0 : -1);
    EXPECT_EQ(Frame()->CurrentCanvas(), View()->CurrentCanvas());
  }
};

// Goes from the tree's shape to what a selection loads into the controls, then to refused and
// accepted changes. The order matters: the modified flag is cleared before the refused corners, so
// that the accepted change at the end is what sets it.
TEST_F(WindowManageTest, TheTreeGroupsWindowsByFolderAcrossTheWholeTree) {
  OpenSample();
  AddRecord("a", "\\graph\\p\\a.svm");
  AddRecord("b", "\\graph\\q\\p\\b.svm");
  AddRecord("c", "\\other\\c.svm");
  STRUCT_WNDINFO* first = g_pDoc->Project().Records()[0];
  STRUCT_WNDINFO* second = g_pDoc->Project().Records()[1];
  // The sample windows' expected image follows nInitShow, 10 when set and 9 when not, whereas the
  // added closed windows show 7.
  const int open1 = first->nInitShow ? 10 : 9;
  const int open2 = second->nInitShow ? 10 : 9;
  RunDialog([&](CWindowManageDlg& d) {
    // The project folder matches the root (searched from the root itself); p is found under the
    // root when b's path reaches it below q; c lies outside the graph folder.
    EXPECT_EQ(Tree(d.m_Tree, d.m_Tree.GetRootItem()),
              "Sample:0(q:1,p:1(a.svm:7,b.svm:7),Sample_1.SVM:" + std::to_string(open1) +
                  ",Sample_2.SVM:" + std::to_string(open2) + ")");
    EXPECT_FALSE(ModifyEnabled(d));
    ASSERT_TRUE(d.SelectWindowItem("Sample_2.SVM"));
    EXPECT_EQ(d.m_nCurRecord, 1);
    EXPECT_EQ(d.m_nCurCanvas, 1);
    EXPECT_STREQ(d.m_strFile, "\\graph\\Sample\\Sample_2.SVM");
    EXPECT_STREQ(d.m_strX1, std::to_string(second->rect.left).c_str());
    EXPECT_STREQ(d.m_strX2, std::to_string(second->rect.right).c_str());
    EXPECT_EQ(d.IsDlgButtonChecked(IDC_WM_OPEN), BST_CHECKED);
    EXPECT_TRUE(ModifyEnabled(d));
    // Paints the dialog and its children at once, so the picture shows the new selection and not a
    // pending repaint.
    d.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    EXPECT_TRUE(compat::SaveWindowPng(d.GetSafeHwnd(), Picture("window-manage.png").c_str()));
    // A folder leaves the record's controls and disables 修改.
    ASSERT_TRUE(d.SelectWindowItem("p"));
    EXPECT_STREQ(d.m_strFile, "\\graph\\Sample\\Sample_2.SVM");
    EXPECT_EQ(d.m_nCurRecord, -1);
    EXPECT_FALSE(ModifyEnabled(d));
    // 修改 on a closed window is refused and changes nothing.
    ASSERT_TRUE(d.SelectWindowItem("a.svm"));
    EXPECT_EQ(d.m_nCurCanvas, -1);
    EXPECT_FALSE(ModifyEnabled(d));
    d.SetDlgItemText(IDC_WM_X1, "77");
    Boxes();
    d.OnModify();
    EXPECT_EQ(Boxes(), std::vector<std::string>{"窗口未打开,不能保存"});
    // Records()[2] is a.svm, the first one added after the two sample records; its left edge keeps
    // the 0 from AddRecord although 77 was typed.
    EXPECT_EQ(g_pDoc->Project().Records()[2]->rect.left, 0);
    // 修改 on an open window: type and rectangle into the record, the canvas moved, the project marked.
    g_pDoc->SetModifiedFlag(FALSE);
    ASSERT_TRUE(d.SelectWindowItem("Sample_2.SVM"));
    const struct {
      int id;
      const char* text;
    } fields[] = {{IDC_WM_X1, "10"}, {IDC_WM_Y1, "20"}, {IDC_WM_X2, "310"}, {IDC_WM_Y2, "220"}};
    for (const auto& f : fields) d.SetDlgItemText(f.id, f.text);
    // A corner that is not a whole number is refused before anything changes.
    for (const char* typed : {"31O", "1e2", "", "99999999999"}) {
      SCOPED_TRACE(typed);
      d.SetDlgItemText(IDC_WM_X2, typed);
      d.OnModify();
      EXPECT_EQ(Boxes(), std::vector<std::string>{"窗口坐标必须是整数!"});
      EXPECT_FALSE(g_pDoc->IsModified());
    }
    // The last refused text is still in the field, so a valid corner must go back before the
    // change can be accepted.
    d.SetDlgItemText(IDC_WM_X2, "310");
    d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_WM_OVERLAY, BN_CLICKED), 0);
    d.OnModify();
    EXPECT_EQ(CRect(second->rect), CRect(10, 20, 310, 220));
    EXPECT_EQ(second->nStyle, 1);
    EXPECT_TRUE(g_pDoc->IsModified());
    CRect client;
    View()->GetCanvas(1)->GetClientRect(&client);
    // The typed corners give a width of 310 - 10 = 300; the client area may differ from that by up
    // to 4 pixels.
    EXPECT_LE(std::abs(client.Width() - 300), 4);
  });
}

// Fills one folder with 2100 closed windows and checks that the tree lists them all and that a
// selection still finds the right record.
TEST_F(WindowManageTest, TheTreeTakesMoreWindowsThanTheOldTableHeld) {
  OpenSample();
  constexpr int kMany = 2100;
  for (int i = 0; i < kMany; ++i) {
    const std::string name = "w" + std::to_string(i);
    AddRecord(name.c_str(), ("\\graph\\many\\" + name + ".svm").c_str());
  }
  RunDialog([&](CWindowManageDlg& d) {
    HTREEITEM folder = d.FindItem(d.m_Tree.GetRootItem(), "many");
    ASSERT_NE(folder, nullptr);
    int children = 0;
    for (HTREEITEM c = d.m_Tree.GetChildItem(folder); c != nullptr; c = d.m_Tree.GetNextSiblingItem(c)) ++children;
    EXPECT_EQ(children, kMany);
    ASSERT_TRUE(d.SelectWindowItem("w2099.svm"));
    // Two sample records come first, so w0 has index 2 and w2099 has 2 + 2100 - 1 = 2101.
    EXPECT_EQ(d.m_nCurRecord, 2 + kMany - 1);
  });
}

// One dialog session in which later steps build on earlier ones: closing Sample_1 and opening it
// again moves it behind Sample_2, which is why Sample_2 is canvas 0 when it is deleted.
TEST_F(WindowManageTest, OpenCloseAndDeleteKeepCanvasesNumberedAndTheCurrentOneValid) {
  OpenSample();
  g_pDoc->Project().MakeCurrent(1);
  // The project's index and the frame's canvas are set separately, and ExpectCurrentValid requires
  // the two to agree.
  Frame()->AttachGraph(View()->GetCanvas(1));
  CViewWnd* sample1 = View()->GetCanvas(0);
  auto* rect = new CRectObj(FRECT{-7000, -7000, -6990, -6990});
  ASSERT_TRUE(CViewWndTestPeer::AddNewObject(*sample1, rect));
  CViewWndTestPeer::PushAddRmCommand(*sample1);
  // Counted after the rectangle was added, so finding the same number once the window is reopened
  // shows that the save wrote it. The count is taken now because sample1 must not be used after
  // its canvas is closed.
  const int withRect = sample1->GetWndMap()->GetWorkLayer()->GetObjects()->GetListLen();
  RunDialog([&](CWindowManageDlg& d) {
    // Yes: saved, closed; the current canvas (Sample_2) is renumbered to 0 and stays current.
    ASSERT_TRUE(d.SelectWindowItem("Sample_1.SVM"));
    compat::modal::QueueAnswer(IDYES);
    d.OnCloseWindow();
    EXPECT_EQ(CanvasNames(), std::vector<std::string>{"Sample_2"});
    EXPECT_EQ(g_pDoc->Project().CurrentIndex(), 0);
    EXPECT_EQ(Frame()->CurrentCanvas(), View()->GetCanvas(0));
    EXPECT_EQ(d.m_bClosed, 1);
    // Opened again: the saved edit is there.
    d.OnOpenWindow();
    ASSERT_EQ(CanvasNames(), (std::vector<std::string>{"Sample_2", "Sample_1"}));
    EXPECT_EQ(View()->GetCanvas(1)->GetWndMap()->GetWorkLayer()->GetObjects()->GetListLen(), withRect);
    EXPECT_EQ(d.m_nCurCanvas, 1);
    EXPECT_TRUE(ModifyEnabled(d));
    // No: closed without saving.
    compat::modal::QueueAnswer(IDNO);
    d.OnCloseWindow();
    EXPECT_EQ(CanvasNames(), std::vector<std::string>{"Sample_2"});
    d.OnOpenWindow();
    ASSERT_EQ(View()->CanvasCount(), 2);
    // Yes without the edit right (the log-in is cancelled): the window stays open.
    RBAC_Logout(0);
    Boxes();
    // Answers are taken in the order they are queued: Yes goes to the save prompt, Cancel to the
    // log-in that follows it.
    compat::modal::QueueAnswer(IDYES);
    compat::modal::QueueAnswer(IDCANCEL);
    d.OnCloseWindow();
    EXPECT_EQ(View()->CanvasCount(), 2);
    EXPECT_EQ(d.m_bClosed, 0);
    const std::vector<std::string> boxes = Boxes();
    EXPECT_NE(std::find(boxes.begin(), boxes.end(), "您无权限保存编辑过的图形画面!"), boxes.end());
    // Deleting the open Sample_2 (canvas 0): Sample_1 becomes canvas 0, the record goes, the
    // project is marked.
    g_pDoc->SetModifiedFlag(FALSE);
    // The record list and the project's own record count are noted separately, since a deletion
    // must lower both by one.
    const int records = static_cast<int>(g_pDoc->Project().Records().size());
    const int windows = g_pDoc->Project().RecordCount();
    ASSERT_TRUE(d.SelectWindowItem("Sample_2.SVM"));
    compat::modal::QueueAnswer(IDNO);
    d.OnDelete();
    EXPECT_EQ(View()->CanvasCount(), 2);
    compat::modal::QueueAnswer(IDYES);
    d.OnDelete();
    EXPECT_EQ(CanvasNames(), std::vector<std::string>{"Sample_1"});
    EXPECT_EQ(static_cast<int>(g_pDoc->Project().Records().size()), records - 1);
    EXPECT_EQ(g_pDoc->Project().RecordCount(), windows - 1);
    EXPECT_FALSE(d.SelectWindowItem("Sample_2.SVM"));
    EXPECT_TRUE(g_pDoc->IsModified());
    // Deleting takes the window out of the project but leaves its file on disk.
    EXPECT_TRUE(fs::exists(root_->Join("graph/Sample/Sample_2.SVM")));
  });
  ExpectCurrentValid();
}

// Tries the refused names first, checking that the record keeps its name, then renames and follows
// the result through the record, the disk and a saved and reopened project.
TEST_F(WindowManageTest, RenamingChecksTheNameAndTheSavedProjectFollows) {
  OpenSample();
  // This file belongs to no record, so its name can be refused only by looking at the disk.
  root_->WriteFile("graph/Sample/exists.svm", "other");
  // Closes Sample_2, so the rename below works on a window that has no canvas.
  View()->RemoveWindow(1);
  ExpectCurrentValid();
  RunDialog([&](CWindowManageDlg& d) {
    ASSERT_TRUE(d.SelectWindowItem("Sample_2.SVM"));
    const struct {
      const char* name;
      const char* box;
    } refused[] = {
        {"x.txt", "文件扩展名不对"},
        {"..\\x.svm", "文件名不对"},
        {"exists.svm", "文件名已存在!"},
        {"sample_1.svm", "文件名已存在!"},  // another record's base name in other letters
    };
    for (const auto& c : refused) {
      Boxes();
      EXPECT_FALSE(d.RenameSelected(c.name)) << c.name;
      EXPECT_EQ(Boxes(), std::vector<std::string>{c.box}) << c.name;
      EXPECT_STREQ(g_pDoc->Project().Records()[1]->szName, "Sample_2");
    }
    EXPECT_TRUE(d.RenameSelected("Renamed.SVM"));
    EXPECT_NE(d.FindItem(d.m_Tree.GetRootItem(), "Renamed.SVM"), nullptr);
  });
  EXPECT_STREQ(g_pDoc->Project().Records()[1]->szPath, "\\graph\\Sample\\Renamed.SVM");
  EXPECT_TRUE(fs::exists(root_->Join("graph/Sample/Renamed.SVM")));
  EXPECT_FALSE(fs::exists(root_->Join("graph/Sample/Sample_2.SVM")));
  EXPECT_TRUE(g_pDoc->IsModified());
  ASSERT_EQ(1, app_->DoSaveProject());
  Command(IDM_CLOSE_PROJECT);
  // The list must be empty here; otherwise the records checked after reopening might be left over
  // from memory and not read from the saved project.
  ASSERT_EQ(g_pDoc->Project().Records().size(), 0u);
  Command(IDM_OPEN_PROJECT, "answer 1 " + root_->Path() + "\\graph\\Sample.Prj\n");
  ASSERT_EQ(g_pDoc->Project().Records().size(), 2u);
  EXPECT_STREQ(g_pDoc->Project().Records()[1]->szName, "Renamed");
}

TEST_F(WindowManageTest, TheWindowCommandAndTheCanvasKeysOpenTheirDialogs) {
  OpenSample();
  // Route 0 sends the menu command, route 1 presses F8 with the focus on a canvas; both must bring
  // up the same dialog.
  for (int route = 0; route < 2; ++route) {
    bool opened = false;
    // Queued before the trigger, because the dialog blocks. The action recognises the dialog by
    // its caption and ends it; if none appears, opened stays false and the check below fails.
    compat::modal::QueueAction([&](HWND window) {
      CWnd* dialog = CWnd::FromHandle(window);
      CString caption;
      if (dialog) dialog->GetWindowText(caption);
      opened = caption == "窗口管理";
      ::EndDialog(window, IDCANCEL);
    });
    if (route == 0) {
      Command(IDM_WINDOW_MANAGE);
    } else {
      View()->GetCanvas(0)->SetFocus();
      Pump();
      compat::input::PressKey(VK_F8);
      Pump();
    }
    EXPECT_TRUE(opened) << route;
  }
  // The canvas's find key opens the batch replace dialog on that canvas.
  bool replace = false;
  compat::modal::QueueAction([&](HWND window) {
    // The dialog is recognised by two of its controls, not by its caption.
    replace = ::GetDlgItem(window, IDC_BR_BEFORE) != nullptr && ::GetDlgItem(window, IDC_BR_SCRIPT) != nullptr;
    ::EndDialog(window, IDCANCEL);
  });
  View()->GetCanvas(0)->SetFocus();
  Pump();
  compat::input::PressKey('F');
  Pump();
  EXPECT_TRUE(replace);
}

}  // namespace
}  // namespace editortest
