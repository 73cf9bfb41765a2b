// "查找和定位" in the running editor on the sample display: Ctrl+L opens the find dialog on the
// current canvas, a search lists the text objects, a double click on a row brings its object to
// the middle of the view and selects it, and "开始替换" replaces in every listed object as one
// undo step that marks the project modified; a cancelled replace changes nothing.
#include <cmath>
#include <string>
#include <vector>

#include "DialogSteps.h"
#include "Drafton/FindLocate.h"
#include "LayerFixture.h"
#include "graph/TextObj.h"
#include "scripting_ids.h"
#include "ViewWndTestPeer.h"

namespace editortest {
namespace {

class FindLocateTest : public LayerTest {
 protected:
  void PressCtrlL() {
    canvas_->SetFocus();
    Pump();
    compat::input::KeyDown(VK_CONTROL);
    compat::input::PressKey('L');
    compat::input::KeyUp(VK_CONTROL);
    Pump();
  }
  // The texts of every text object of the display, in layer order.
  std::vector<std::string> Texts() {
    std::vector<std::string> out;
    const CEasyList* objects = graph_->GetWorkLayer()->GetObjects();
    for (int i = 0; i < objects->GetListLen(); ++i) {
      if (auto* text = dynamic_cast<CTextObj*>(static_cast<CBaseObj*>(objects->GetNth(i)))) {
        out.push_back(static_cast<LPCSTR>(text->GetText()));
      }
    }
    return out;
  }
  CTextObj* TextObject(const char* text) {
    const CEasyList* objects = graph_->GetWorkLayer()->GetObjects();
    for (int i = 0; i < objects->GetListLen(); ++i) {
      auto* obj = dynamic_cast<CTextObj*>(static_cast<CBaseObj*>(objects->GetNth(i)));
      if (obj != nullptr && std::string(obj->GetText()) == text) return obj;
    }
    return nullptr;
  }
  static std::vector<std::string> Column(HWND dialog, int column) {
    HWND list = ::GetDlgItem(dialog, IDC_FIND_RESULTS);
    std::vector<std::string> out;
    const int rows = static_cast<int>(::SendMessage(list, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < rows; ++row) {
      char text[128] = {};
      LVITEM item{};
      item.iSubItem = column;
      item.pszText = text;
      item.cchTextMax = sizeof text;
      ::SendMessage(list, LVM_GETITEMTEXT, row, reinterpret_cast<LPARAM>(&item));
      out.push_back(text);
    }
    return out;
  }
  static void Search(HWND dialog, const char* kind) {
    HWND kinds = ::GetDlgItem(dialog, IDC_FIND_KIND);
    const int at = static_cast<int>(::SendMessage(kinds, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                  reinterpret_cast<LPARAM>(kind)));
    ASSERT_GE(at, 0) << kind;
    ::SendMessage(kinds, CB_SETCURSEL, at, 0);
    ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDC_FIND_KIND, CBN_SELCHANGE), reinterpret_cast<LPARAM>(kinds));
    ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDC_FIND_START, BN_CLICKED), 0);
  }
  // "开始替换" with the replace dialog's answer: the texts, all rows, OK or Cancel.
  static void Replace(HWND dialog, const char* find, const char* replace, int button) {
    compat::modal::QueueAction([find, replace, button](HWND asked) {
      ::SetDlgItemText(asked, IDC_RT_FIND, find);
      ::SetDlgItemText(asked, IDC_RT_REPLACE, replace);
      ::SendMessage(asked, WM_COMMAND, MAKEWPARAM(IDC_RT_ALL, BN_CLICKED), 0);
      ::SendMessage(asked, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
    });
    ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDC_FIND_REPLACE, BN_CLICKED), 0);
  }
};

TEST_F(FindLocateTest, CtrlLListsLocatesAndReplacesAsOneStep) {
  ASSERT_NO_FATAL_FAILURE(OpenSample());
  const std::vector<std::string> before = Texts();
  ASSERT_NE(TextObject("312A"), nullptr);
  g_pDoc->CDocument::SetModifiedFlag(FALSE);

  std::vector<std::string> names, codes, after;
  std::string count, kind;
  CFPoint centreAfterDoubleClick, middleBeforeReplace;
  CBaseObj* selected = nullptr;
  dialogsteps::Step([&](HWND dialog) {
    Search(dialog, "文本");
    names = Column(dialog, 0);
    codes = Column(dialog, 1);
    count = dialogsteps::Text(dialog, IDC_FIND_COUNT);
    kind = dialogsteps::Text(dialog, IDC_FIND_KIND_NAME);
    // A double click on the row of "312A".
    int row = 0;
    while (row < static_cast<int>(codes.size()) && codes[static_cast<size_t>(row)] != "312A") ++row;
    ASSERT_LT(row, static_cast<int>(codes.size()));
    HWND list = ::GetDlgItem(dialog, IDC_FIND_RESULTS);
    ::SendMessage(list, LVM_ENSUREVISIBLE, row, FALSE);  // scrolled to, as the user does
    RECT cell{};
    cell.left = LVIR_BOUNDS;
    ::SendMessage(list, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&cell));
    POINT at{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
    ::ClientToScreen(list, &at);
    compat::AdvanceMessageClock(GetDoubleClickTime() + 1);
    compat::input::DoubleClick(at);
  });
  dialogsteps::Step([&](HWND dialog) {
    // The double click has been handled by now (the dialog's loop ran idle).
    centreAfterDoubleClick = canvas_->GetGraphGUI()->GetMapExtent().CenterPoint();
    selected = canvas_->GetSelection() != nullptr ? static_cast<CBaseObj*>(canvas_->GetSelection()->GetNth(0)) : nullptr;
    if (selected != nullptr) middleBeforeReplace = selected->GetPosition(0).CenterPoint();
    Replace(dialog, "A", "安", IDOK);
    after = Column(dialog, 1);
    ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  PressCtrlL();
  EXPECT_EQ(compat::modal::PendingAnswers(), 0u);

  EXPECT_EQ(codes, before) << "one row per text object, its text as the code";
  EXPECT_EQ(names.size(), before.size());
  EXPECT_EQ(count, std::to_string(before.size()));
  EXPECT_EQ(kind, "文本");
  CTextObj* located = TextObject("312安");
  ASSERT_NE(located, nullptr);
  EXPECT_EQ(selected, located);
  // Its middle (before the replace widened its text) is the middle of the view.
  EXPECT_NEAR(centreAfterDoubleClick.x, middleBeforeReplace.x, 1.0);
  EXPECT_NEAR(centreAfterDoubleClick.y, middleBeforeReplace.y, 1.0);

  std::vector<std::string> replaced = before;
  for (std::string& text : replaced) {
    for (size_t at = text.find('A'); at != std::string::npos; at = text.find('A')) text.replace(at, 1, "安");
  }
  EXPECT_EQ(Texts(), replaced);
  EXPECT_EQ(after, replaced) << "the list shows the replaced codes";
  EXPECT_TRUE(g_pDoc->IsModified());
  EXPECT_EQ(TopUndoName(), "替换");
  ASSERT_EQ(CViewWndTestPeer::History(*canvas_).Undo(), 1);
  EXPECT_EQ(Texts(), before);
  ASSERT_EQ(CViewWndTestPeer::History(*canvas_).Redo(), 1);
  EXPECT_EQ(Texts(), replaced);
}

TEST_F(FindLocateTest, ACancelledReplaceChangesNothingAndTheMenuItemOpensTheDialog) {
  ASSERT_NO_FATAL_FAILURE(OpenSample());
  const std::vector<std::string> before = Texts();
  const int steps = CViewWndTestPeer::History(*canvas_).GetCount();
  g_pDoc->CDocument::SetModifiedFlag(FALSE);
  bool shown = false;
  dialogsteps::Step([&](HWND dialog) {
    shown = true;
    Search(dialog, "文本");
    Replace(dialog, "A", "安", IDCANCEL);
    ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  // The 编辑 menu's item, as the frame routes it to the current canvas.
  Command(drafton::kFindLocateCmd);
  EXPECT_TRUE(shown);
  EXPECT_EQ(Texts(), before);
  EXPECT_EQ(CViewWndTestPeer::History(*canvas_).GetCount(), steps);
  EXPECT_FALSE(g_pDoc->IsModified());
  // The menu item and its key are the resource's.
  CString label;
  Frame()->GetMenu()->GetMenuString(IDM_FIND_LOCATE, label, MF_BYCOMMAND);
  EXPECT_EQ(std::string(label), "查找和定位...\tCtrl+L");
}

}  // namespace
}  // namespace editortest
