// The object property dialog on a canvas of the canvas tests' sample: the dialog is run the way
// the canvas runs it, and each step inside it is a queued modal action that finds the dialog and
// its pages and works their controls as a user would (text set, boxes ticked, list entries chosen
// with the notification a user's choice sends). Message boxes take the answer queued after the
// step that raises them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CanvasInputFixture.h"
#include "Drafton/pages/CommonPage.h"
#include "Drafton/pages/PropertyDialog.h"
#include "afxcmn.h"
#include "afxcontrols.h"
#include "compat/gdi/surface.h"
#include "compat/sys/library.h"
#include "graph/FeatureLayer.h"
#include "graph/VGGraph.h"
#include "pages_ids.h"
#include "ViewWndTestPeer.h"

// The object of that shape and id, over every feature layer of the display (a reopened one too).
inline CBaseObj* FindObjectById(CVGGraph& graph, int shape, unsigned id) {
  CEasyList* layers = graph.GetAllFeatureLayers();
  for (int i = 0; layers && i < layers->GetListLen(); ++i) {
    const CEasyList* objects = static_cast<CFeatureLayer*>(layers->GetNth(i))->GetObjects();
    for (int j = 0; objects && j < objects->GetListLen(); ++j) {
      auto* obj = static_cast<CBaseObj*>(objects->GetNth(j));
      if (obj->GetObjectShape() == shape && obj->GetObjectID() == id) return obj;
    }
  }
  return nullptr;
}

// Where the pages tests keep their pictures: DRAFTON_TEST_PNG_DIR, else beside the test program.
inline std::string PngPath(const std::string& name) {
  const char* dir = std::getenv("DRAFTON_TEST_PNG_DIR");
  return (dir && *dir ? std::string(dir) : compat::ProgramFolder()) + "/" + name;
}

// A fixed-size text field of a record, up to its first NUL.
inline std::string Field(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

// A colour as the surface's 0xRRGGBB.
inline std::uint32_t Pixel(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

// A control's rectangle in dialog window coordinates.
inline RECT InDialog(HWND dialog, HWND control) {
  RECT r{}, d{};
  ::GetWindowRect(control, &r);
  ::GetWindowRect(dialog, &d);
  ::OffsetRect(&r, -d.left, -d.top);
  return r;
}

// Pixels of a control (dialog window coordinates) in the colour, given as the surface's 0xRRGGBB.
inline int ColouredIn(const compat::PixelSurface& shot, HWND dialog, HWND control, std::uint32_t rgb) {
  RECT r{}, d{};
  ::GetWindowRect(control, &r);
  ::GetWindowRect(dialog, &d);
  ::OffsetRect(&r, -d.left, -d.top);
  int n = 0;
  for (int y = std::max<LONG>(r.top, 0); y < std::min<LONG>(r.bottom, shot.Height()); ++y) {
    for (int x = std::max<LONG>(r.left, 0); x < std::min<LONG>(r.right, shot.Width()); ++x) {
      n += (shot.GetPixel(x, y) & 0xFFFFFF) == rgb;
    }
  }
  return n;
}

class PagesTest : public CanvasInputTest {
 protected:
  void SetUp() override {
    CanvasInputTest::SetUp();
    InstallObjectPropertyDialog();
  }

  using CanvasInputTest::Click;
  using Step = std::function<void(CObjectPropertyDlg&)>;
  static void Do(Step step) {
    compat::modal::QueueAction([step](HWND window) {
      auto* dialog = dynamic_cast<CObjectPropertyDlg*>(CWnd::FromHandlePermanent(window));
      ASSERT_NE(dialog, nullptr) << "the step did not run inside the property dialog";
      step(*dialog);
    });
  }
  // The answer of the message box the previous step raises.
  static void AnswerBox() { compat::modal::QueueAnswer(IDOK); }
  static void PressOk() {
    Do([](CObjectPropertyDlg& d) { ::SendMessage(d.m_hWnd, WM_COMMAND, IDOK, 0); });
  }
  static void PressCancel() {
    Do([](CObjectPropertyDlg& d) { ::SendMessage(d.m_hWnd, WM_COMMAND, IDCANCEL, 0); });
  }

  int Run(CBaseObj* first, const std::vector<CBaseObj*>& list = {}) {
    CEasyList objects;
    for (CBaseObj* obj : list) objects.AddLast(obj);
    const int result = RunObjectPropertyDialog(canvas_.get(), first, list.empty() ? nullptr : &objects);
    objects.DelAll(nullptr);
    Pump();
    return result;
  }

  template <class Page>
  static Page* Find(CObjectPropertyDlg& d) {
    for (int i = 0; i < d.PageCount(); ++i) {
      if (auto* page = dynamic_cast<Page*>(d.Page(i))) return page;
    }
    ADD_FAILURE() << "page missing";
    return nullptr;
  }
  static int IndexOf(CObjectPropertyDlg& d, CObjectPage* page) {
    for (int i = 0; i < d.PageCount(); ++i) {
      if (d.Page(i) == page) return i;
    }
    return -1;
  }

  static HWND Ctl(CWnd* page, int id) { return ::GetDlgItem(page->m_hWnd, id); }
  static std::string Text(CWnd* page, int id) {
    char buffer[512] = {};
    ::GetWindowText(Ctl(page, id), buffer, sizeof buffer);
    return buffer;
  }
  static void SetText(CWnd* page, int id, const std::string& text) { ::SetWindowText(Ctl(page, id), text.c_str()); }
  static bool Checked(CWnd* page, int id) { return ::SendMessage(Ctl(page, id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
  // A click on a check box or button, with the notification it sends.
  static void Click(CWnd* page, int id) {
    HWND control = Ctl(page, id);
    const LRESULT style = ::GetWindowLong(control, GWL_STYLE) & 0x0F;
    if (style == BS_AUTOCHECKBOX) {
      ::SendMessage(control, BM_SETCHECK, ::SendMessage(control, BM_GETCHECK, 0, 0) ? BST_UNCHECKED : BST_CHECKED, 0);
    }
    ::SendMessage(page->m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(control));
  }
  static bool Enabled(CWnd* page, int id) { return ::IsWindowEnabled(Ctl(page, id)) != FALSE; }
  static int SelectedIndex(CWnd* page, int id) { return static_cast<int>(::SendMessage(Ctl(page, id), CB_GETCURSEL, 0, 0)); }
  static std::string SelectedText(CWnd* page, int id) {
    const int at = SelectedIndex(page, id);
    if (at < 0) return "";
    char buffer[256] = {};
    ::SendMessage(Ctl(page, id), CB_GETLBTEXT, at, reinterpret_cast<LPARAM>(buffer));
    return buffer;
  }
  // Chooses the entry with that text as a user does: the selection, then its notification.
  static void Choose(CWnd* page, int id, const std::string& text) {
    HWND control = Ctl(page, id);
    const LRESULT at = ::SendMessage(control, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str()));
    ASSERT_GE(at, 0) << text;
    ::SendMessage(control, CB_SETCURSEL, at, 0);
    ::SendMessage(page->m_hWnd, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(control));
  }
  // Chooses the entry carrying the value; a value the list lacks is added first, as a colour list
  // adds one chosen through its colour dialog.
  static void ChooseData(CWnd* page, int id, DWORD_PTR data) {
    HWND control = Ctl(page, id);
    int at = -1;
    const int count = static_cast<int>(::SendMessage(control, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count && at < 0; ++i) {
      if (static_cast<DWORD_PTR>(::SendMessage(control, CB_GETITEMDATA, i, 0)) == data) at = i;
    }
    if (at < 0) {
      at = static_cast<int>(::SendMessage(control, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(std::to_string(data).c_str())));
      ::SendMessage(control, CB_SETITEMDATA, at, static_cast<LPARAM>(data));
    }
    ::SendMessage(control, CB_SETCURSEL, at, 0);
    ::SendMessage(page->m_hWnd, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(control));
  }
  static DWORD_PTR SelectedData(CWnd* page, int id) {
    const int at = SelectedIndex(page, id);
    return at < 0 ? static_cast<DWORD_PTR>(-1) : static_cast<DWORD_PTR>(::SendMessage(Ctl(page, id), CB_GETITEMDATA, at, 0));
  }

  // An edit as an engineer makes it: `set` runs in the dialog that a click and a double click at
  // `at` open (then OK, then each answer for a dialog a control opens), and the display is saved and
  // opened afresh. The object as reopened, found by shape and id; null when a step failed.
  CBaseObj* EditAndReopen(CBaseObj* obj, CPoint at, const Step& set, const std::vector<std::string>& answers = {}) {
    const int shape = obj->GetObjectShape();
    const unsigned id = obj->GetObjectID();
    Do(set);
    for (const std::string& answer : answers) compat::modal::QueueAnswer(IDOK, answer);
    PressOk();
    Click(at);
    DoubleClick(at);
    const bool opened = compat::modal::PendingAnswers() == 0;
    EXPECT_TRUE(opened) << "the dialog did not open on the double click";
    compat::modal::ClearAnswers();
    const std::string path = root_.Join("reopened.svm");
    reopened_ = std::make_unique<CVGGraph>();
    if (!opened || graph_->SavePic(path.c_str()) != 1 || reopened_->OpenPic(path.c_str()) != 1) return nullptr;
    return FindObjectById(*reopened_, shape, id);
  }

  // Adds an object to the work layer as the canvas adds one.
  template <class T>
  T* Add(T* obj) {
    obj->SetObjectStatus(OBJECT_STATUS_NORMAL);
    obj->SetDispMode(1);
    EXPECT_TRUE(CViewWndTestPeer::AddNewObject(*canvas_, obj));
    return obj;
  }

  std::unique_ptr<CVGGraph> reopened_;  // the display EditAndReopen opened last
};
