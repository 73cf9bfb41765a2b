// The layer bar (its caption names the page shown, "属性管理" or "图层管理"): its place in the
// frame, the tabs and the property page hook, and the commands of the tree's context menu (new
// layer, delete layer or group, current layer, the layer table), checked on the display, the tree,
// the status bar and the editor defaults.
#include <memory>
#include <regex>
#include <vector>

#include "Drafton/LayerAttDlg.h"
#include "Drafton/URCmdStack.h"
#include "LayerFixture.h"
#include "Drafton/binding/LayerActionDlgs.h"
#include "binding_ids.h"
#include "graph/FeatureManage.h"
#include "graph/LibGlobals.h"
#include "graph/RectObj.h"
#include "ViewWndTestPeer.h"

namespace editortest {
namespace {

class LayerBarTest : public LayerTest {
 protected:
  void OpenWithCatalogue() {
    ASSERT_NO_FATAL_FAILURE(OpenSample());
    // New layers need their feature kind in the catalogue.
    for (short type : {2, 32}) {
      if (g_FeatureMan.GetFeatureInfo(type) == nullptr) {
        char name[] = "测试类型";
        g_FeatureMan.AddNewFeature(type, name, 0);
      }
    }
  }
  CFeatureLayer* Work() { return graph_->GetWorkLayer(); }
  // Answers the running new-layer dialog: a layer of the kind with that code (or a group for -1)
  // named name, then "确定".
  static void AnswerNewLayer(HWND dialog, const char* name, int kind) {
    if (kind < 0) {
      SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDC_NL_GROUP, BN_CLICKED), 0);
    } else {
      HWND kinds = GetDlgItem(dialog, IDC_NL_KINDS);
      const int count = static_cast<int>(SendMessage(kinds, CB_GETCOUNT, 0, 0));
      for (int i = 0; i < count; ++i) {
        if (SendMessage(kinds, CB_GETITEMDATA, i, 0) != kind) continue;
        SendMessage(kinds, CB_SETCURSEL, i, 0);
        SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDC_NL_KINDS, CBN_SELCHANGE), reinterpret_cast<LPARAM>(kinds));
      }
    }
    SetDlgItemText(dialog, IDC_NL_NAME, name);
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDC_NL_OK, BN_CLICKED), 0);
  }
  static std::string Numbered(int count) {
    std::string layout;
    for (int i = 0; i < count; ++i) layout += (i ? ",L" : "L") + std::to_string(i) + ":" + std::to_string(i);
    return layout;
  }
};

TEST_F(LayerBarTest, TheFrameDocksTheBarRightAndFloatsTheOverviewHidden) {
  ASSERT_NO_FATAL_FAILURE(OpenSample());
  EXPECT_TRUE(Frame()->IsLayerBarVisible());
  EXPECT_EQ(Bar().GetDockBarID(), static_cast<UINT>(AFX_IDW_DOCKBAR_RIGHT));
  // The caption names the page shown: the fixture shows the layer tree.
  CString caption;
  Bar().GetWindowText(caption);
  EXPECT_EQ(std::string(caption), "图层管理");
  EXPECT_TRUE(Frame()->m_wndOverviewBar.IsFloating());
  EXPECT_FALSE(Frame()->IsOverviewBarVisible());
  // "鹰眼" shows the floating overview above the frame, where the mouse reaches it.
  Command(IDM_OVERVIEW_BAR);
  ASSERT_TRUE(Frame()->IsOverviewBarVisible());
  CRect shown;
  Frame()->GetOverview()->GetWindowRect(&shown);
  EXPECT_EQ(CWnd::WindowFromPoint(shown.CenterPoint()), Frame()->GetOverview());
  Frame()->BringWindowToTop();
  EXPECT_EQ(CWnd::WindowFromPoint(shown.CenterPoint()), Frame()->GetOverview());
  Command(IDM_OVERVIEW_BAR);
  EXPECT_FALSE(Frame()->IsOverviewBarVisible());

  Command(IDM_LAYER_BAR);
  EXPECT_FALSE(Frame()->IsLayerBarVisible());
  Command(IDM_LAYER_BAR);
  EXPECT_TRUE(Frame()->IsLayerBarVisible());
  Frame()->ToggleFullScreen();
  EXPECT_FALSE(Frame()->IsLayerBarVisible());
  Frame()->ToggleFullScreen();
  EXPECT_TRUE(Frame()->IsLayerBarVisible());

  // Closing the project unbinds the bar: the tree empties and commands do nothing.
  EXPECT_EQ(Bar().GetCanvas(), canvas_);
  Command(IDM_CLOSE_PROJECT, "answer 7\n");
  EXPECT_EQ(Bar().GetCanvas(), nullptr);
  EXPECT_FALSE(Tree().IsAttached());
  EXPECT_EQ(Tree().GetCount(), 0u);
  for (UINT command : {IDM_LAYER_NEW, IDM_LAYER_DELETE, IDM_LAYER_GROUP_DELETE, IDM_LAYER_CURRENT,
                       IDM_LAYER_VISIBLE, IDM_LAYER_TABLE}) {
    Bar().SendMessage(WM_COMMAND, command, 0);
  }
  Pump();
  EXPECT_TRUE(Boxes().empty());
}

// A property page that deletes itself with its window, as views do.
class TestPage : public CWnd {
 protected:
  void PostNcDestroy() override { delete this; }
};

TEST_F(LayerBarTest, TabsShowOnePageAndThePropertyPageFollowsTheBinding) {
  struct Seen {
    std::vector<CViewWnd*> attached;
    int detached = 0;
    CWnd* page = nullptr;
  };
  auto seen = std::make_shared<Seen>();
  drafton::PropertyViewFactory factory;
  factory.create = [seen](CWnd* parent, UINT id) -> CWnd* {
    auto* page = new TestPage;
    if (!page->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), parent, id)) {
      delete page;
      return nullptr;
    }
    return seen->page = page;
  };
  factory.attach = [seen](CWnd*, CViewWnd* canvas) { seen->attached.push_back(canvas); };
  factory.detach = [seen](CWnd*) { ++seen->detached; };
  factory.isAttached = [seen](CWnd*) { return seen->attached.size() > static_cast<size_t>(seen->detached); };
  drafton::SetPropertyViewFactory(factory);
  ASSERT_NO_FATAL_FAILURE(OpenSample());
  ASSERT_NE(seen->page, nullptr);
  EXPECT_EQ(Bar().GetPropertyView(), seen->page);
  EXPECT_EQ(Frame()->GetPropertyView(), seen->page);
  ASSERT_FALSE(seen->attached.empty());
  EXPECT_EQ(seen->attached.back(), canvas_);
  EXPECT_EQ(Bar().IsPropertyViewAttached(), 1);

  // A click on either tab shows exactly its page.
  for (int tab : {0, 1, 0}) {
    SCOPED_TRACE(tab);
    CRect rect;
    Bar().Tabs().GetItemRect(tab, &rect);
    CPoint at = rect.CenterPoint();
    Bar().Tabs().ClientToScreen(&at);
    compat::AdvanceMessageClock(GetDoubleClickTime() + 1);
    compat::input::Click(at);
    Pump();
    EXPECT_EQ(Bar().Tabs().GetCurSel(), tab);
    EXPECT_EQ(seen->page->IsWindowVisible() != FALSE, tab == 0);
    EXPECT_EQ(Tree().IsWindowVisible() != FALSE, tab == 1);
    CString caption;
    Bar().GetWindowText(caption);
    EXPECT_EQ(std::string(caption), tab == 0 ? "属性管理" : "图层管理");
  }
  // Both pages fill the tabs' display area.
  CRect page, tree;
  seen->page->GetWindowRect(&page);
  Tree().GetWindowRect(&tree);
  EXPECT_EQ(page, tree);
  EXPECT_FALSE(page.IsRectEmpty());

  Command(IDM_CLOSE_PROJECT, "answer 7\n");
  EXPECT_EQ(seen->detached, 1);
  EXPECT_EQ(Bar().IsPropertyViewAttached(), 0);
  Stop();
  drafton::SetPropertyViewFactory({});
}

TEST_F(LayerBarTest, NewLayerIsBuiltFromTheDialogsAnswersAndBecomesCurrent) {
  ASSERT_NO_FATAL_FAILURE(OpenWithCatalogue());
  struct Case {
    std::string layout;
    const char* on;            // "" the root
    const char* name;          // typed in the dialog; nullptr: the dialog is cancelled
    int kind;                  // the kind chosen, -1 for a group
    std::string after;         // the display afterwards
    const char* added;         // the new feature layer, nullptr when none
    std::vector<std::string> boxes;
    bool dialog;               // the dialog opened
  } cases[] = {
      {"A:0,B:1,C:3", "", "线路层", 2, "A,B,C,线路层", "线路层", {}, true},
      {"A:0,G{B:1}", "G", "组内层", 2, "A,G{B,组内层}", "组内层", {}, true},
      {"A:0,B:1", "", "新组", -1, "A,B,新组{}", nullptr, {}, true},
      {"A:0,G{B:1}", "G", "子组", -1, "A,G{B,子组{}}", nullptr, {}, true},
      {"A:0,B:1", "", nullptr, 2, "A,B", nullptr, {}, true},
      {Numbered(32), "", "第33层", 32, Numbered(32) + ",第33层", "第33层", {}, true},
      {Numbered(33), "", "多余", 2, Numbered(33), nullptr, {"图层最大不要超过32个!"}, false},
      {"A:0,B:1", "B", "无处", 2, "A,B", nullptr, {}, false},  // a feature layer is no place for one
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.after);
    Build(c.layout, c.layout.rfind("L0", 0) == 0 ? "L0" : "A");
    const std::string expected = std::regex_replace(c.after, std::regex(":[0-9]+"), "");
    Frame()->m_wndStatusBar.SetPaneText(8, "");
    g_pDoc->CDocument::SetModifiedFlag(FALSE);
    bool opened = false;
    const char* name = c.name;
    const int kind = c.kind;
    compat::modal::QueueAction([&opened, name, kind](HWND dialog) {
      if (GetDlgItem(dialog, IDC_NL_KINDS) == nullptr) return;  // a message box took the step
      opened = true;
      if (name == nullptr) {
        SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDC_NL_CANCEL, BN_CLICKED), 0);
        return;
      }
      AnswerNewLayer(dialog, name, kind);
    });
    OnItem(*c.on ? Item(c.on) : Root(), IDM_LAYER_NEW);
    EXPECT_EQ(opened, c.dialog);
    compat::modal::ClearAnswers();
    EXPECT_EQ(Boxes(), c.boxes);
    EXPECT_EQ(Display(), expected);
    EXPECT_EQ(TreeText(), expected);
    if (c.name != nullptr && c.kind < 0 && c.dialog) {
      CVGLayer* group = CDlgNewLayer::FindLayerNamed(graph_, c.name);
      ASSERT_NE(group, nullptr);
      EXPECT_EQ(group->GetLayerType(), LAYER_TYPE_GROUP);
      EXPECT_EQ(std::string(Tree().GetItemText(Item(c.name))), std::string("【") + c.name + "】");
      EXPECT_TRUE(g_pDoc->IsModified());
      continue;
    }
    if (c.added == nullptr) {
      EXPECT_FALSE(g_pDoc->IsModified());
      continue;
    }
    auto* layer = static_cast<CFeatureLayer*>(graph_->GetLayer(c.added));
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(static_cast<int>(layer->GetFeatureType()), c.kind);
    EXPECT_EQ(Work(), layer);
    EXPECT_EQ(Tree().GetWorkLayerItem(), Item(c.added));
    EXPECT_EQ(std::string(Tree().GetItemText(Item(c.added))), std::string("[") + c.added + "]");
    EXPECT_EQ(TreeText(true).find("[", TreeText(true).find("[") + 1), std::string::npos) << "one bracketed item";
    EXPECT_EQ(Pane(8), c.added);
    EXPECT_TRUE(Tree().GetCheck(Item(c.added)));
    const CLineStyle line = layer->GetLineStyle();
    EXPECT_EQ(line.m_style, 0);
    EXPECT_EQ(line.m_width, 1);
    EXPECT_EQ(layer->GetBrushStyle().m_color, line.m_color);
    EXPECT_EQ(line.m_color & 0xFF000000u, 0u);
    EXPECT_EQ(g_EditorDefaults.m_LineStyle.m_color, line.m_color) << "the next object takes the layer's colour";
    EXPECT_TRUE(g_pDoc->IsModified());
  }
}

// A name the display holds already, a group's too, is refused by the dialog, which stays open.
TEST_F(LayerBarTest, NewLayerNamesMustBeFreeAcrossGroups) {
  ASSERT_NO_FATAL_FAILURE(OpenWithCatalogue());
  Build("A:0,G{B:1}", "A");
  for (const char* taken : {"G", " B "}) {
    SCOPED_TRACE(taken);
    compat::modal::QueueAction([taken](HWND dialog) {
      compat::modal::QueueAnswer(IDOK);  // the refusal
      AnswerNewLayer(dialog, taken, -1);
      SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDC_NL_CANCEL, BN_CLICKED), 0);
    });
    OnItem(Root(), IDM_LAYER_NEW);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"已有此图层名，请更换图层名！"});
    EXPECT_EQ(Display(), "A,G{B}");
  }
}

TEST_F(LayerBarTest, DeletingLayersAndGroupsPicksTheNextCurrentLayer) {
  ASSERT_NO_FATAL_FAILURE(OpenSample());
  struct Case {
    const char* layout;
    const char* current;
    UINT command;
    const char* item;  // "" the root
    int answer;
    const char* tree;     // with brackets; the display is the same without them
    const char* work;     // the current layer afterwards
    const char* pane;     // status pane 8 afterwards
    std::vector<std::string> boxes;
  } cases[] = {
      {"A:1,B:2,C:3", "B", IDM_LAYER_DELETE, "B", IDYES, "A,C", "C", "C", {"是否真的要删除此图层？"}},
      {"A:1,B:2,C:3", "C", IDM_LAYER_DELETE, "C", IDYES, "A,B", "B", "B", {"是否真的要删除此图层？"}},
      {"A:1,B:2,C:3", "B", IDM_LAYER_DELETE, "A", IDYES, "[B],C", "B", "", {"是否真的要删除此图层？"}},
      {"A:1,B:2,C:3", "B", IDM_LAYER_DELETE, "B", IDNO, "A,[B],C", "B", "", {"是否真的要删除此图层？"}},
      {"A:1", "A", IDM_LAYER_DELETE, "A", IDYES, "[A]", "A", "", {"是否真的要删除此图层？", "最后一个图层不能删除!"}},
      {"A:1,G{B:2,C:3}", "A", IDM_LAYER_DELETE, "C", IDYES, "[A],【G】{B}", "A", "", {"是否真的要删除此图层？"}},
      {"A:1,G{B:2,C:3}", "C", IDM_LAYER_GROUP_DELETE, "G", IDYES, "A", "A", "A", {"是否真的要删除此图层组？"}},
      {"A:1,G{B:2,C:3}", "C", IDM_LAYER_GROUP_DELETE, "G", IDNO, "A,【G】{B,[C]}", "C", "", {"是否真的要删除此图层组？"}},
      {"G{B:2}", "B", IDM_LAYER_GROUP_DELETE, "G", IDYES, "【G】{[B]}", "B", "",
       {"是否真的要删除此图层组？", "最后一个图层不能删除!"}},
      {"A:1,G{B:2}", "A", IDM_LAYER_GROUP_DELETE, "", IDYES, "[A],【G】{B}", "A", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.layout << " " << (*c.item ? c.item : "root") << " " << c.answer);
    Build(c.layout, c.current);
    Frame()->m_wndStatusBar.SetPaneText(8, "");
    compat::modal::QueueAnswer(c.answer);
    OnItem(*c.item ? Item(c.item) : Root(), c.command);
    compat::modal::ClearAnswers();
    EXPECT_EQ(Boxes(), c.boxes);
    EXPECT_EQ(TreeText(true), c.tree);
    EXPECT_EQ(Display(), TreeText());
    ASSERT_NE(Work(), nullptr);
    EXPECT_EQ(std::string(Work()->GetLayerName()), c.work);
    EXPECT_EQ(Pane(8), c.pane);
  }
}

TEST_F(LayerBarTest, UndoAndRedoAfterDeletingALayerWhoseObjectsAStepHolds) {
  ASSERT_NO_FATAL_FAILURE(OpenSample());
  // B sits in a group, and the display's list of opened layers names it, as after reading a file.
  Build("A:1,G{B:2}", "B");
  graph_->GetOpenedLayerList()->AddList(graph_->GetAllFeatureLayers());
  auto* rect = new CRectObj(FRECT{-40, -30, 40, 30});
  ASSERT_TRUE(CViewWndTestPeer::AddNewObject(*canvas_, rect));
  CViewWndTestPeer::PushAddRmCommand(*canvas_);
  ASSERT_GE(static_cast<CFeatureLayer*>(graph_->GetLayer("B"))->GetObjects()->Find(rect), 0);
  CViewWndTestPeer::AddToSelection(*canvas_, rect);
  ASSERT_TRUE(CViewWndTestPeer::History(*canvas_).CanUndo());
  compat::modal::QueueAnswer(IDYES);
  OnItem(Item("B"), IDM_LAYER_DELETE);
  EXPECT_EQ(Display(), "A,G{}");
  EXPECT_EQ(graph_->GetOpenedLayerList()->GetListLen(), 1);
  EXPECT_EQ(graph_->GetObjectbyname("nothing"), nullptr);
  EXPECT_EQ(canvas_->GetSelection(), nullptr);
  EXPECT_FALSE(CViewWndTestPeer::History(*canvas_).CanUndo());
  // The steps that held the deleted objects are gone: undo and redo find nothing to do.
  EXPECT_EQ(CViewWndTestPeer::History(*canvas_).Undo(), 0);
  EXPECT_EQ(CViewWndTestPeer::History(*canvas_).Redo(), 0);
  canvas_->RedrawAll();
  Pump();
}

TEST_F(LayerBarTest, TheLayerTableAppliesAtOnceAndCloseRefillsTheTree) {
  ASSERT_NO_FATAL_FAILURE(OpenSample());
  struct Case {
    int button;
    const char* tree;  // after the dialog
    int defaultWidth;  // the editor's default line width afterwards
    // The table's changes stay whichever button closes it, so the tree shows them either way; only
    // OK makes the current layer's pen the default.
  } cases[] = {{IDOK, "Renamed,[B]", 5}, {IDCANCEL, "Renamed,[B]", 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    Build("A:1,B:2", "B");
    g_EditorDefaults.m_LineStyle.m_width = 9;
    const int button = c.button;
    compat::modal::QueueAction([button](HWND modal) {
      auto* table = static_cast<CDialogLayerAtt*>(CWnd::FromHandlePermanent(modal));
      table->SetCellValue(1, 6, 4, 0);  // B, the current layer: width 5
      table->SetCellValue(0, 2, 1, 0);  // A: hidden
      table->SetLayerName(0, "Renamed");
      SendMessage(modal, WM_COMMAND, MAKEWPARAM(button, 0), 0);
    });
    OnItem(Item("A"), IDM_LAYER_TABLE);
    EXPECT_EQ(compat::modal::PendingAnswers(), 0u);
    EXPECT_EQ(Display(), "Renamed,B");
    EXPECT_EQ(graph_->GetLayer("Renamed")->IsClosed(), 1);
    EXPECT_EQ(graph_->GetLayer("B")->GetLineStyle().m_width, 5);
    EXPECT_EQ(TreeText(true), c.tree);
    EXPECT_EQ(g_EditorDefaults.m_LineStyle.m_width, c.defaultWidth);
  }
  // Only a feature layer opens the table.
  compat::modal::QueueAnswer(IDOK);
  OnItem(Root(), IDM_LAYER_TABLE);
  EXPECT_EQ(compat::modal::PendingAnswers(), 1u);
  compat::modal::ClearAnswers();
}

TEST_F(LayerBarTest, TheContextMenuCarriesTheCommandsOfTheClickedItem) {
  ASSERT_NO_FATAL_FAILURE(OpenWithCatalogue());
  Build("A:0,B:1", "A");
  auto rightClick = [&](HTREEITEM item, UINT command) {
    compat::modal::QueueAnswer(static_cast<int>(command));
    compat::AdvanceMessageClock(GetDoubleClickTime() + 1);
    compat::input::Click(LabelPoint(item), VK_RBUTTON);
    Pump();
    compat::modal::ClearAnswers();
  };
  rightClick(Item("B"), IDM_LAYER_CURRENT);
  EXPECT_EQ(TreeText(true), "A,[B]");
  compat::modal::QueueAnswer(static_cast<int>(IDM_LAYER_NEW));
  compat::modal::QueueAction([](HWND dialog) { AnswerNewLayer(dialog, "新层", 2); });
  compat::AdvanceMessageClock(GetDoubleClickTime() + 1);
  compat::input::Click(LabelPoint(Root()), VK_RBUTTON);
  Pump();
  EXPECT_EQ(compat::modal::PendingAnswers(), 0u);
  EXPECT_EQ(TreeText(true), "A,B,[新层]");
  rightClick(Root(), IDM_LAYER_GROUP_DELETE);  // disabled on the root
  rightClick(Item("A"), IDM_LAYER_NEW);        // not on a feature layer's menu
  EXPECT_EQ(TreeText(true), "A,B,[新层]");
  EXPECT_TRUE(Boxes().empty());
  // The current layer may go: another one takes its place.
  EXPECT_EQ(Bar().CanDeleteLayer(graph_->GetLayer("新层")), 0);
  EXPECT_EQ(Bar().CanDeleteLayer(graph_->GetLayer("A")), 1);
}

}  // namespace
}  // namespace editortest
