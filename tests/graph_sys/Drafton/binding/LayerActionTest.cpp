// The new-layer dialog (kinds offered, the checks of "确定") and the action dialog (duplicates,
// variables renumbered, what OK leaves in the display).
#include "BindingModel.h"
#include "CanvasFixture.h"
#include "Drafton/binding/LayerActionDlgs.h"
#include "binding_ids.h"
#include "graph/FeatureManage.h"

namespace {

using namespace dlgtest;

// These dialogs work on a display without a canvas window, so the fixture builds only the sample
// display. The kinds of layer live in the global g_FeatureMan and outlast a test.
class LayerActionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The queue of answers and the log of message boxes are shared by all tests in the process, so
    // both start empty here.
    compat::modal::ClearAnswers();
    compat::modal::ClearShownMessageBoxes();
    graph_ = BuildCanvasSample();
    for (auto [fid, name] : {std::pair<short, const char*>{0, "一般类"}, {kSecondFeature, "设备类"}, {301, "新类"}}) {
      // A kind that already exists is left alone and not noted in added_, so TearDown removes just
      // what this fixture registered.
      if (g_FeatureMan.GetFeatureInfo(fid)) continue;
      _featureinfo info{};
      info.nFID = fid;
      std::snprintf(info.szName, sizeof info.szName, "%s", name);
      g_FeatureMan.AddNewFeature(info);
      added_.push_back(fid);
    }
  }
  void TearDown() override {
    EXPECT_EQ(0u, compat::modal::PendingAnswers());
    for (short fid : added_) g_FeatureMan.RemoveOneFeature(fid);
  }
  // Each box becomes "caption:text", and the log is emptied after reading, so a second call
  // reports only newer boxes.
  std::vector<std::string> Shown() {
    std::vector<std::string> out;
    for (const auto& box : compat::modal::ShownMessageBoxes()) out.push_back(box.caption + ":" + box.text);
    compat::modal::ClearShownMessageBoxes();
    return out;
  }

  std::unique_ptr<CVGGraph> graph_;
  std::vector<short> added_;
};

// One dialog run goes through the refusals first and then an accepted name. Results are collected
// inside the action and mostly compared after DoModal has returned.
TEST_F(LayerActionTest, NewLayerOffersFreeKindsAndChecksNameAndKind) {
  std::vector<std::string> kinds;
  std::vector<std::string> refusals;
  bool kindsEnabledForGroup = true;
  compat::modal::QueueAction([&](HWND dialog) {
    kinds = ComboItems(dialog, IDC_NL_KINDS);
    EXPECT_TRUE(Checked(dialog, IDC_NL_LAYER));
    // The dialog's own button is IDC_NL_OK, while Enter arrives as IDOK. If IDOK closed the
    // dialog, the steps below would have no window to work on.
    SendMessage(dialog, WM_COMMAND, IDOK, 0);  // Enter does not end it
    // Empty and blank names are both refused as missing. "  设备层 " is refused as a duplicate, so
    // surrounding blanks do not make a name new.
    for (const char* name : {"", "   ", "  设备层 "}) {
      SetDlgItemText(dialog, IDC_NL_NAME, name);
      compat::modal::QueueAnswer(IDOK);
      Press(dialog, IDC_NL_OK);
    }
    // This name is free, so the check moves on to the kind, and the fourth refusal is about the
    // kind.
    SetDlgItemText(dialog, IDC_NL_NAME, "新层");
    compat::modal::QueueAnswer(IDOK);
    Press(dialog, IDC_NL_OK);  // no kind chosen
    refusals = Shown();
    // Choosing a group disables the list of kinds; switching back to a layer must make it usable
    // again for the choice below.
    Click(dialog, IDC_NL_GROUP, true);
    kindsEnabledForGroup = Enabled(dialog, IDC_NL_KINDS);
    Click(dialog, IDC_NL_LAYER, true);
    const auto items = ComboItems(dialog, IDC_NL_KINDS);
    for (size_t i = 0; i < items.size(); ++i) {
      // The position depends on which kinds are offered, so the entry is looked up by its text.
      if (items[i] == "新类") ChooseCombo(dialog, IDC_NL_KINDS, static_cast<int>(i));
    }
    EXPECT_EQ("新类", Text(dialog, IDC_NL_NAME)) << "a kind names the layer";
    SetDlgItemText(dialog, IDC_NL_NAME, " 新类层 ");
    Press(dialog, IDC_NL_OK);
  });
  CDlgNewLayer dialog(graph_.get());
  ASSERT_EQ(IDOK, dialog.DoModal());
  EXPECT_NE(kinds.end(), std::find(kinds.begin(), kinds.end(), "新类"));
  EXPECT_NE(kinds.end(), std::find(kinds.begin(), kinds.end(), "一般类")) << "code 0 is always offered";
  // The sample display already has a layer of this kind, so the kind is left out, while code 0 may
  // be used by several layers.
  EXPECT_EQ(kinds.end(), std::find(kinds.begin(), kinds.end(), "设备类")) << "the display has that layer";
  EXPECT_EQ((std::vector<std::string>{"提示:请输入图层名！", "提示:请输入图层名！", "提示:已有此图层名，请更换图层名！",
                                      "提示:请选择图层关联类型！"}),
            refusals);
  EXPECT_FALSE(kindsEnabledForGroup);
  EXPECT_EQ(" 新类层 ", std::string(dialog.m_strName)) << "the name as typed";
  EXPECT_EQ(1, dialog.m_nLayerType);
  // 301 is the number under which SetUp registered 新类; the dialog returns the kind's code, not its
  // position in the list.
  EXPECT_EQ(301, dialog.m_nKindCode);

  // A group asks for no kind.
  compat::modal::QueueAction([](HWND d) {
    Click(d, IDC_NL_GROUP, true);
    SetDlgItemText(d, IDC_NL_NAME, "新组");
    Press(d, IDC_NL_OK);
  });
  CDlgNewLayer group(graph_.get());
  ASSERT_EQ(IDOK, group.DoModal());
  EXPECT_EQ(0, group.m_nLayerType);
  // -1 stands for no kind, since 0 is a real one.
  EXPECT_EQ(-1, group.m_nKindCode);
}

// The object in third place of the work layer comes with a script link holding one variable and no
// action, and the tests below start from that.
CBaseObj* Middle(CVGGraph* graph) { return static_cast<CBaseObj*>(graph->GetWorkLayer()->GetObjects()->GetNth(2)); }

std::vector<std::string> VariableNames(HWND dialog) {
  std::vector<std::string> out;
  HWND list = GetDlgItem(dialog, IDC_SA_VARS);
  const int n = static_cast<int>(SendMessage(list, LVM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    char text[64] = {};
    // The zeroed item asks for column 0. The row goes in the message's first parameter, and the
    // buffer and its size must be filled in for the text to be copied.
    LVITEM item{};
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessage(list, LVM_GETITEMTEXT, i, reinterpret_cast<LPARAM>(&item));
    out.push_back(text);
  }
  return out;
}
void SelectVariable(HWND dialog, int row) {
  LVITEM item{};
  // stateMask names the bits that may change and state gives their new values, so both are needed
  // to select and focus the row.
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  item.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessage(GetDlgItem(dialog, IDC_SA_VARS), LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
}

TEST_F(LayerActionTest, ActionsRefuseDuplicatesAndVariablesAreRenumbered) {
  CBaseObj* obj = Middle(graph_.get());
  CScriptLink* link = graph_->GetOneScriptLink(static_cast<short>(obj->GetFeatureType()), obj->GetObjectID());
  ASSERT_NE(nullptr, link);
  // With the variable already in the link this makes three, shown as X0, X1 and X2; P002 is X1 and
  // P003 is X2.
  for (const char* code : {"P002", "P003"}) {
    STRUCT_RTPINFO point{};
    std::snprintf(point.szTable, sizeof point.szTable, "yc");
    std::snprintf(point.szField, sizeof point.szField, "value");
    std::snprintf(point.szCode, sizeof point.szCode, "%s", code);
    link->AppendRTPoint(point);
  }
  std::vector<std::string> actions, before, after, messages;
  compat::modal::QueueAction([&](HWND dialog) {
    before = VariableNames(dialog);
    Press(dialog, IDC_SA_ADDACT);  // 颜色变化 前景变化
    // The answer is for the refusal of the second, identical action. Adds and changes that should
    // succeed have no answer queued.
    compat::modal::QueueAnswer(IDOK);
    Press(dialog, IDC_SA_ADDACT);  // the same again: refused
    ChooseCombo(dialog, IDC_SA_SUBTYPE, 1);
    Press(dialog, IDC_SA_ADDACT);  // 颜色变化 背景变化
    ChooseCombo(dialog, IDC_SA_TYPE, 3);
    EXPECT_FALSE(Enabled(dialog, IDC_SA_START)) << "colours only for colour changes";
    // Type 3 with subtype 5 and the expression X0*2 replaces the background colour action, which
    // is still the selected one.
    ChooseCombo(dialog, IDC_SA_SUBTYPE, 5);
    SetDlgItemText(dialog, IDC_SA_EXPR, "X0*2");
    Press(dialog, IDC_SA_CHANGEACT);  // the selected (second) becomes 尺寸变化 以水平中心线为基准
    // The duplicate check must leave out the row being changed, or saving an action unchanged
    // would be refused. A message here would make a third entry in messages, where two are
    // expected.
    Press(dialog, IDC_SA_CHANGEACT);  // the same again: it skips itself
    ChooseList(dialog, IDC_SA_ACTIONS, 1);
    // Type 0 with subtype 0 is what the first action already has, so the second cannot take it and
    // keeps its size change.
    ChooseCombo(dialog, IDC_SA_TYPE, 0);
    ChooseCombo(dialog, IDC_SA_SUBTYPE, 0);
    compat::modal::QueueAnswer(IDOK);
    Press(dialog, IDC_SA_CHANGEACT);  // would duplicate the first: refused
    actions = ListItems(dialog, IDC_SA_ACTIONS);
    // Removing X1 takes away P002. The names are then dealt out again by position, so P003 moves
    // from X2 to X1, and after OK it is found at index 1 of the link.
    SelectVariable(dialog, 1);
    Press(dialog, IDC_SA_DELVAR);
    after = VariableNames(dialog);
    messages = Shown();
    Press(dialog, IDOK);
  });
  CDlgSetScript dialog;
  ASSERT_EQ(1, dialog.SetData(obj, graph_.get()));
  ASSERT_EQ(IDOK, dialog.DoModal());
  EXPECT_EQ((std::vector<std::string>{"X0", "X1", "X2"}), before);
  EXPECT_EQ((std::vector<std::string>{"X0", "X1"}), after);
  EXPECT_EQ((std::vector<std::string>{"颜色变化 前景变化", "尺寸变化 以水平中心线为基准"}), actions);
  EXPECT_EQ((std::vector<std::string>{":这种类型的动画已经定义!!!", ":这种类型的动画已经定义!!!"}), messages);
  // The link is fetched again because OK may have stored a different one; the earlier pointer is
  // not relied on.
  link = graph_->GetOneScriptLink(static_cast<short>(obj->GetFeatureType()), obj->GetObjectID());
  ASSERT_NE(nullptr, link);
  ASSERT_EQ(2, link->GetActCount());
  EXPECT_EQ(3, link->GetOneActInfo(1)->nKind);
  EXPECT_EQ("X0*2", std::string(link->GetOneActInfo(1)->szExpression));
  ASSERT_EQ(2, link->GetRPTCount());
  EXPECT_EQ("P003", std::string(link->GetOneRTPoint(1)->szCode));
  CDlgSetScript empty;
  // SetData returns 0 when the object or the display is missing, and 1 when it can be edited.
  EXPECT_EQ(0, empty.SetData(nullptr, graph_.get()));
  EXPECT_EQ(0, empty.SetData(obj, nullptr));
}

// The three dialog runs build on one another: the first keeps the link, the second removes it, and
// the third needs it to be gone.
TEST_F(LayerActionTest, OkKeepsTheLinkWhileVariablesExist) {
  CBaseObj* obj = Middle(graph_.get());
  const short feature = static_cast<short>(obj->GetFeatureType());
  // Variables and no action: the link stays with its variables.
  compat::modal::QueueAction([](HWND dialog) { Press(dialog, IDOK); });
  CDlgSetScript keep;
  keep.SetData(obj, graph_.get());
  ASSERT_EQ(IDOK, keep.DoModal());
  CScriptLink* link = graph_->GetOneScriptLink(feature, obj->GetObjectID());
  ASSERT_NE(nullptr, link);
  // The sample's own variable survives although there is no action to use it.
  EXPECT_EQ(1, link->GetRPTCount());
  EXPECT_EQ(0, link->GetActCount());
  // Neither: the link goes.
  compat::modal::QueueAction([](HWND dialog) {
    // The row must be selected before the delete button is pressed, as the button works on the
    // selection.
    SelectVariable(dialog, 0);
    Press(dialog, IDC_SA_DELVAR);
    Press(dialog, IDOK);
  });
  CDlgSetScript drop;
  drop.SetData(obj, graph_.get());
  ASSERT_EQ(IDOK, drop.DoModal());
  EXPECT_EQ(nullptr, graph_->GetOneScriptLink(feature, obj->GetObjectID()));
  // An object without a link gets a new one for its first action.
  compat::modal::QueueAction([](HWND dialog) {
    // The type and subtype are left as the dialog offers them, which is enough for a first action.
    Press(dialog, IDC_SA_ADDACT);
    Press(dialog, IDOK);
  });
  CDlgSetScript fresh;
  fresh.SetData(obj, graph_.get());
  ASSERT_EQ(IDOK, fresh.DoModal());
  // The dialog had no link to edit, so this one was created on OK and holds just the new action.
  link = graph_->GetOneScriptLink(feature, obj->GetObjectID());
  ASSERT_NE(nullptr, link);
  EXPECT_EQ(1, link->GetActCount());
}

}  // namespace
