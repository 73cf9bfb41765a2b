// "动作设置..." of the canvas's menu in the running editor: with one object selected, the right
// button on the canvas and the menu's entry open the action dialog on it; an action added there
// becomes the object's script link as one undo step, kept in the saved display, whatever the layer
// holding the object; Cancel changes nothing; without exactly one object selected the editor says
// so.
#include <functional>
#include <string>
#include <utility>

#include "DialogSteps.h"
#include "LayerFixture.h"
#include "binding_ids.h"
#include "canvas_ids.h"
#include "graph/FeatureLayer.h"
#include "graph/RectObj.h"
#include "graph/ScriptLink.h"
#include "graph/TextObj.h"
#include "ViewWndTestPeer.h"

namespace editortest {
namespace {

class ActionSettingsTest : public LayerTest {
 protected:
  CBaseObj* FirstText() {
    const CEasyList* objects = graph_->GetWorkLayer()->GetObjects();
    for (int i = 0; i < objects->GetListLen(); ++i) {
      auto* obj = static_cast<CBaseObj*>(objects->GetNth(i));
      if (dynamic_cast<CTextObj*>(obj) != nullptr) return obj;
    }
    return nullptr;
  }
  // The right button on an empty corner of the canvas, "动作设置..." from its menu, then what the
  // dialog (or the message) is to take.
  void ChooseActionSettings(std::function<void(HWND)> inDialog) {
    compat::modal::QueueAnswer(ID_CANVAS_ACTIONS);
    compat::modal::QueueAction(std::move(inDialog));
    compat::AdvanceMessageClock(GetDoubleClickTime() + 1);
    compat::input::Click(EmptyCanvasCorner(), VK_RBUTTON);
    Pump();
  }
  static void AddColourAction(HWND dialog, const char* expression) {
    ::SetDlgItemText(dialog, IDC_SA_EXPR, expression);
    ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDC_SA_ADDACT, BN_CLICKED), 0);
  }
};

TEST_F(ActionSettingsTest, AnActionAddedBecomesTheObjectsScriptLinkAsOneStep) {
  ASSERT_NO_FATAL_FAILURE(OpenSample());
  CBaseObj* text = FirstText();
  ASSERT_NE(text, nullptr);
  const short feature = static_cast<short>(text->GetFeatureType());
  const unsigned id = text->GetObjectID();
  ASSERT_EQ(graph_->GetOneScriptLink(feature, id), nullptr);
  CViewWndTestPeer::SelectSingleObject(*canvas_, text);
  g_pDoc->CDocument::SetModifiedFlag(FALSE);

  ChooseActionSettings([](HWND dialog) {
    AddColourAction(dialog, "X0*2");
    ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  EXPECT_EQ(compat::modal::PendingAnswers(), 0u);

  CScriptLink* link = graph_->GetOneScriptLink(feature, id);
  ASSERT_NE(link, nullptr);
  ASSERT_EQ(link->GetActCount(), 1);
  EXPECT_EQ(link->GetOneActInfo(0)->nKind, 0);
  EXPECT_STREQ(link->GetOneActInfo(0)->szExpression, "X0*2");
  EXPECT_TRUE(g_pDoc->IsModified());
  EXPECT_EQ(TopUndoName(), "动作设置");
  ASSERT_EQ(CViewWndTestPeer::History(*canvas_).Undo(), 1);
  EXPECT_EQ(graph_->GetOneScriptLink(feature, id), nullptr);
  ASSERT_EQ(CViewWndTestPeer::History(*canvas_).Redo(), 1);
  link = graph_->GetOneScriptLink(feature, id);
  ASSERT_NE(link, nullptr);
  EXPECT_STREQ(link->GetOneActInfo(0)->szExpression, "X0*2");

  // The saved display keeps the action with its object.
  Command(IDM_SAVE_PROJECT);
  CVGGraph reopened;
  ASSERT_EQ(reopened.OpenPic(root_->Join("graph/Sample/Sample_1.SVM").c_str()), 1);
  CScriptLink* saved = reopened.GetOneScriptLink(feature, id);
  ASSERT_NE(saved, nullptr);
  ASSERT_EQ(saved->GetActCount(), 1);
  EXPECT_STREQ(saved->GetOneActInfo(0)->szExpression, "X0*2");
}

TEST_F(ActionSettingsTest, CancelChangesNothingAndOneObjectMustBeSelected) {
  ASSERT_NO_FATAL_FAILURE(OpenSample());
  CBaseObj* text = FirstText();
  ASSERT_NE(text, nullptr);
  const int steps = CViewWndTestPeer::History(*canvas_).GetCount();
  CViewWndTestPeer::SelectSingleObject(*canvas_, text);
  g_pDoc->CDocument::SetModifiedFlag(FALSE);
  bool opened = false;
  ChooseActionSettings([&opened](HWND dialog) {
    opened = true;
    AddColourAction(dialog, "X0");
    ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  EXPECT_TRUE(opened);
  EXPECT_EQ(graph_->GetOneScriptLink(static_cast<short>(text->GetFeatureType()), text->GetObjectID()), nullptr);
  EXPECT_EQ(CViewWndTestPeer::History(*canvas_).GetCount(), steps);
  EXPECT_FALSE(g_pDoc->IsModified());

  canvas_->DeselectAll();
  ChooseActionSettings([](HWND box) { ::SendMessage(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); });
  EXPECT_EQ(Boxes(), std::vector<std::string>{"请先选中一个对象!"});
}

// The editor program itself, driven by an input script as a user drives it: a click selects the
// text "312A", the right button on an empty corner and "动作设置..." from the menu, an action typed
// and added in the dialog, OK, the project saved from the toolbar. The saved display holds the
// action with the object.
TEST_F(ActionSettingsTest, TheProgramAddsAnActionByInputScript) {
  ASSERT_NO_FATAL_FAILURE(OpenSample());
  CBaseObj* text = nullptr;
  const CEasyList* objects = graph_->GetWorkLayer()->GetObjects();
  for (int i = 0; i < objects->GetListLen() && text == nullptr; ++i) {
    auto* obj = dynamic_cast<CTextObj*>(static_cast<CBaseObj*>(objects->GetNth(i)));
    if (obj != nullptr && std::string(obj->GetText()) == "312A") text = obj;
  }
  ASSERT_NE(text, nullptr);
  const short feature = static_cast<short>(text->GetFeatureType());
  const unsigned id = text->GetObjectID();
  // Where the user clicks, as the program lays out its frame with the sample project open.
  CFPoint middle = text->GetPosition(0).CenterPoint();
  CPoint onText;
  canvas_->GetGraphGUI()->MapToClient(&middle, &onText);
  POINT select = onText;
  ::ClientToScreen(canvas_->m_hWnd, &select);
  const POINT corner = EmptyCanvasCorner();
  const POINT save = ToolbarButton(IDM_SAVE_PROJECT_TB);
  Stop();
  const std::string script = ScriptLine("click", select) + "wait 600\n" + "answer " + std::to_string(ID_CANVAS_ACTIONS) +
                             "\n" + "modal set " + std::to_string(IDC_SA_EXPR) + " X0*2\n" + "modal press " +
                             std::to_string(IDC_SA_ADDACT) + "\n" + "modal press 1\n" + ScriptLine("rclick", corner) +
                             "wait 600\n" + ScriptLine("click", save) + "quit 0\n";
  const ToolRun run = RunEditorWithScript("actions.script", script);
  ASSERT_EQ(0, run.exitCode) << run.out;
  CVGGraph saved;
  ASSERT_EQ(saved.OpenPic(root_->Join("graph/Sample/Sample_1.SVM").c_str()), 1);
  CScriptLink* link = saved.GetOneScriptLink(feature, id);
  ASSERT_NE(link, nullptr);
  ASSERT_EQ(link->GetActCount(), 1);
  EXPECT_STREQ(link->GetOneActInfo(0)->szExpression, "X0*2");
}

// A device drawn in the general layer and a box drawn in the devices' layer (each in a layer of
// another feature type than its own): actions set on them through the program's menu and dialog
// are in the saved display and come back when it is opened.
TEST_F(ActionSettingsTest, TheProgramKeepsActionsOfObjectsInLayersOfAnotherType) {
  ForeignLayerObjects made;
  ASSERT_NO_FATAL_FAILURE(OpenSampleWithObjectsInLayersOfAnotherType(made));
  CRectObj* device = made.device;
  CRectObj* box = made.box;
  ASSERT_NE(graph_->GetWorkLayer()->FindObject(device->GetObjectID()), nullptr);
  ASSERT_NE(static_cast<CFeatureLayer*>(graph_->GetLayer("开关层"))->FindObject(box->GetObjectID()), nullptr);
  canvas_->RedrawAll();
  Command(IDM_SAVE_PROJECT);
  struct Held {
    short type;
    unsigned id;
    POINT at;
    const char* expression;
  };
  const Held held[] = {{kBreakerType, device->GetObjectID(), OnObject(device), "X0*2"},
                       {0, box->GetObjectID(), OnObject(box), "X0+1"}};
  const POINT corner = EmptyCanvasCorner();
  const POINT save = ToolbarButton(IDM_SAVE_PROJECT_TB);
  Stop();
  std::string script;
  for (const Held& h : held) {
    script += ScriptLine("click", h.at) + "wait 600\n" + "answer " + std::to_string(ID_CANVAS_ACTIONS) + "\n" +
              "modal set " + std::to_string(IDC_SA_EXPR) + " " + h.expression + "\n" + "modal press " +
              std::to_string(IDC_SA_ADDACT) + "\n" + "modal press 1\n" + ScriptLine("rclick", corner) + "wait 600\n";
  }
  script += ScriptLine("click", save) + "quit 0\n";
  const ToolRun run = RunEditorWithScript("layer_actions.script", script);
  ASSERT_EQ(0, run.exitCode) << run.out;
  CVGGraph saved;
  ASSERT_EQ(saved.OpenPic(root_->Join("graph/Sample/Sample_1.SVM").c_str()), 1);
  for (const Held& h : held) {
    SCOPED_TRACE(h.expression);
    CScriptLink* link = saved.GetOneScriptLink(h.type, h.id);
    ASSERT_NE(link, nullptr) << "the action was kept";
    ASSERT_EQ(link->GetActCount(), 1);
    EXPECT_STREQ(link->GetOneActInfo(0)->szExpression, h.expression);
  }
}

}  // namespace
}  // namespace editortest
