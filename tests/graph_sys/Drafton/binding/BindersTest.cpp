// The canvas binders on a real canvas and the model built by the test: dispatch by shape, what
// each binder asks the selector for and stores, cancels, the creation option, and one undo step
// "数据链接" per binding.
#include "BindingModel.h"
#include "CanvasFixture.h"
#include "Drafton/CanvasDialogs.h"
#include "Drafton/PublicEdit.h"
#include "Drafton/binding/Binders.h"
#include "Picks.h"
#include "binding_ids.h"
#include "graph/BarObj.h"
#include "graph/CurverObj.h"
#include "graph/DevPowerLine.h"
#include "graph/FeatureManage.h"
#include "graph/PieGrp.h"
#include "graph/PowerBase.h"
#include "graph/StatusObj.h"
#include "graph/YaoCeObj.h"
#include "ViewWndTestPeer.h"

namespace {

using namespace drafton::binding;

constexpr short kSwitchFeature = 90;   // device type 4: bound through its position point
constexpr short kOtherFeature = 91;    // device type 7
constexpr short kModelDevFeature = 150;  // bound to a device of the model

// Fixture for the binder tests: the canvas of CanvasTest, a model built on the spot and a selector
// over it. A test queues the answer to a dialog first and then runs the command that opens it,
// because the command does not return until the dialog is closed.
class BindersTest : public CanvasTest {
 protected:
  // The model is built before the selector is initialised from it, and the selector must have
  // started before the binding dialogs get its address. A failed Init ends the setup through the
  // ASSERT, so no feature is registered then.
  void SetUp() override {
    CanvasTest::SetUp();
    model_.Build();
    ASSERT_EQ(1, select_.Init(1));
    InstallBindingDialogs(&select_);
    // kOtherFeature and kModelDevFeature share device type 7 on purpose: the device test expects a
    // point chooser for one and a device chooser for the other, so the type alone cannot decide
    // which opens.
    for (auto [fid, type] : {std::pair<short, short>{kSwitchFeature, 4}, {kOtherFeature, 7}, {kModelDevFeature, 7}}) {
      _featureinfo info{};
      info.nFID = fid;
      std::snprintf(info.szName, sizeof info.szName, "kind%d", fid);
      info.nDevType = type;
      info.nOType = 1;
      info.nPower = 1;
      g_FeatureMan.AddNewFeature(info);
    }
  }
  // An answer still queued here means that a dialog a test counted on never opened. The queue, the
  // features and the dialog hooks outlive the fixture, so they are cleared for the next test; the
  // selector pointer in particular would otherwise point to the destroyed select_.
  void TearDown() override {
    EXPECT_EQ(0u, compat::modal::PendingAnswers());
    compat::modal::ClearAnswers();
    for (short fid : {kSwitchFeature, kOtherFeature, kModelDevFeature}) g_FeatureMan.RemoveOneFeature(fid);
    SetCanvasDialogs(CCanvasDialogs());
    SetTerminalDialogRunner(nullptr);
    SetPointSelector(nullptr);
    CanvasTest::TearDown();
  }

  // Sets the feature and status before the graph receives the object, and returns the same pointer
  // with its concrete type so that a test can go on reading it. A refused add is reported but does
  // not stop the test.
  template <class T>
  T* Add(T* obj, short feature = 0) {
    obj->SetFeatureType(feature);
    obj->SetObjectStatus(OBJECT_STATUS_NORMAL);
    EXPECT_TRUE(graph_->AddAObject(obj));
    return obj;
  }
  // GetTop is the index of the newest step that can be undone, hence the plus one: a top of 0
  // means one step, and -1 means none.
  int Steps() { return CViewWndTestPeer::History(*canvas_).GetTop() + 1; }  // steps that undo would take back
  // A left click on the canvas (client point), as the mouse gives it.
  void Click(int x, int y) {
    canvas_->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    canvas_->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
  }
  // With no current step the name is empty, so a comparison with the expected name fails instead
  // of reading through a null pointer.
  std::string LastStep() {
    CURCommand* cmd = CViewWndTestPeer::History(*canvas_).GetCurrent();
    return cmd ? static_cast<const char*>(cmd->GetName()) : "";
  }
  // Binds through the link command with obj the one selected object.
  void LinkCommand(CBaseObj* obj) {
    CViewWndTestPeer::SelectSingleObject(*canvas_, obj);
    LinkSelectedObject(canvas_.get());
  }

  // Declared before select_, so it is destroyed after it: the selector never outlives the model it
  // was initialised on.
  BindingModel model_;
  CSelect select_;
};

// Runs one object per shape through the link command and identifies the chooser by its window
// caption. The dialogs are cancelled, so the step count must stay the same for the whole table.
TEST_F(BindersTest, EachShapeOpensItsChooser) {
  // The two line objects are made ahead of the table because they need their points set as well as
  // a rectangle, which does not fit in an initializer.
  auto* bus = new CDevBusLine(CFRect(20, 250, 120, 252));
  FPOINT busPoints[2] = {{20, 251}, {120, 251}};
  bus->SetLineData(busPoints, 2);
  auto* line = new CDevPowerLine(CFRect(20, 260, 120, 262), LAYMODE_MARKER);
  FPOINT linePoints[2] = {{20, 261}, {120, 261}};
  line->SetLineData(linePoints, 2);
  const struct {
    CBaseObj* obj;
    short feature;
    std::string caption;  // empty: nothing opens
  } cases[] = {
      {new CYaoCeObj(CFRect(20, 220, 80, 240)), 0, "选择测点"},
      {new CRealStringObj(CFRect(20, 220, 80, 240)), 0, "状态量设置"},
      {new CStatusObj(CFRect(20, 220, 40, 240)), 0, "状态量设置"},
      {new CCurverObj(CFRect(20, 220, 80, 280)), 0, "对象数据设置"},
      {new CPieGrp(CFRect(20, 220, 80, 280)), 0, "对象数据设置"},
      {new CBarObj(CFRect(20, 220, 40, 280)), 0, "选择测点"},
      {new CPointDevice(CFRect(250, 220, 280, 250)), kOtherFeature, "选择测点"},
      {bus, 2, "选择测点"},
      {line, 21, "选择测点"},
      {new CRectObj(FRECT{20, 220, 40, 240}), 0, ""},
  };
  // Earlier objects stay on the canvas and several share a rectangle. That does no harm, since
  // LinkCommand selects the object by pointer and not by position.
  for (const auto& c : cases) {
    Add(c.obj, c.feature);
    std::string caption;
    // The action runs inside LinkCommand, while caption is still in scope. If no dialog opens it
    // never runs and caption stays empty, which is what the rectangle's row expects.
    compat::modal::QueueAction([&caption](HWND dialog) {
      char text[64] = {};
      GetWindowText(dialog, text, sizeof text);
      caption = text;
      dlgtest::Press(dialog, IDCANCEL);
    });
    const int before = Steps();
    LinkCommand(c.obj);
    EXPECT_EQ(c.caption, caption) << "shape " << c.obj->GetObjectShape();
    EXPECT_EQ(before, Steps()) << "a cancel records nothing";
    // The unused action must go now: it refers to this round's caption, and TearDown would report
    // it as pending.
    if (c.caption.empty()) compat::modal::ClearAnswers();
  }
}

// The type the value has beforehand decides which codes are offered: type 1 gets the DD codes,
// type 0 the YC codes. The table is then stored from the pick, "acc" for DD0002 and "analog" for
// YC0003.
TEST_F(BindersTest, MeasuredValueIsOfferedItsClassAndStoresTheTableOfThePick) {
  struct Case {
    short type;
    std::string pick, table;
    short newType, kwh;
    std::vector<std::string> offered;
  } cases[] = {
      {1, "DD0002", "acc", 1, 1, {"DD0001", "DD0002", "DD0003", "DD0004"}},
      {0, "YC0003", "analog", 0, 5, {"YC0001", "YC0002", "YC0003", "YC0004", "YC0005", "YC0006", "YC0007", "YC0008",
                                        "YC0009"}},
  };
  for (const Case& c : cases) {
    auto* value = Add(new CYaoCeObj(CFRect(20, 220, 80, 240)));
    value->SetDataLink(c.type, "", "", "");
    // 5 differs from the 1 that the "acc" pick stores, so both outcomes show: DD0002 turns 5 into
    // 1, YC0003 leaves 5.
    value->SetKWHType(5);
    const int before = Steps();
    // Pick queues the answer and returns a record of what the chooser showed, so it has to come
    // before LinkCommand and be read after it.
    auto offer = picks::Pick(c.pick);
    LinkCommand(value);
    ASSERT_TRUE(offer->shown);
    EXPECT_EQ("选择测点", offer->caption);
    // Sorted because the check is on which codes are offered, not on their order in the list.
    std::sort(offer->codes.begin(), offer->codes.end());
    EXPECT_EQ(c.offered, offer->codes) << "type " << c.type;
    EXPECT_EQ(c.table, static_cast<const char*>(value->GetTableID()));
    EXPECT_EQ(c.pick, static_cast<const char*>(value->GetYCCode()));
    EXPECT_EQ("Value", std::string(value->GetFieldID()));
    EXPECT_EQ(c.newType, value->GetTypeID());
    EXPECT_EQ(c.kwh, value->GetKWHType()) << "an analog pick leaves the energy type";
    EXPECT_EQ("99.99", std::string(value->GetText()));
    ASSERT_EQ(before + 1, Steps());
    EXPECT_EQ("数据链接", LastStep());
    // One undo must restore the empty code and the former type together, which shows that the
    // fields were recorded as a single step.
    ASSERT_EQ(1, CViewWndTestPeer::History(*canvas_).Undo());
    EXPECT_EQ("", std::string(value->GetYCCode())) << "undo takes the binding back";
    EXPECT_EQ(c.type, value->GetTypeID());
  }
}

// The chooser opens in both rounds; what differs is the pick. YC0002 over YC0002 leaves the step
// count alone, YC0004 over YC0002 adds one.
TEST_F(BindersTest, BarGivenItsOwnCodeChangesNothing) {
  auto* bar = Add(new CBarObj(CFRect(20, 220, 40, 280)));
  bar->SetBarCode("YC0002");
  const int before = Steps();
  auto same = picks::Pick("YC0002");
  LinkCommand(bar);
  EXPECT_TRUE(same->shown);
  EXPECT_EQ(before, Steps()) << "no step for the same point";
  auto other = picks::Pick("YC0004");
  LinkCommand(bar);
  EXPECT_EQ("YC0004", std::string(bar->GetBarCode()));
  EXPECT_EQ(before + 1, Steps());
}

// The switch is offered 8 codes, all of them among the 15 offered to the other feature. Picking a
// point also stores the device it belongs to: YX0003 gives DEV0002. Picking a device stores its
// own code and no point.
TEST_F(BindersTest, DevicesAreFilteredByTheirKindAndBoundToPointOrDevice) {
  struct Case {
    short feature;
    std::string pick;
    std::string caption;
    std::vector<std::string> offered;  // empty: not checked
    std::string devCode, yxCode;
    // A devType of 0 means that the type is not compared; the voltage is compared in all three
    // cases.
    short devType, voltage;
  } cases[] = {
      // A switch binds to a device's switch position; the virtual positions have a type of their own.
      {kSwitchFeature, "YX0003", "选择测点",
       {"YX0001", "YX0003", "YX0005", "YX0006", "YX0015", "YX0021", "YX0022", "YX0023"}, "DEV0002", "YX0003", 4, 1},
      {kOtherFeature, "YX0002", "选择测点",
       {"VP0001", "VP0002", "VP0003", "VP0004", "YX0001", "YX0002", "YX0003", "YX0004", "YX0005", "YX0006", "YX0007",
        "YX0015", "YX0021", "YX0022", "YX0023"},
       "DEV0001", "YX0002", 7, 1},
      {kModelDevFeature, "DEV0004", "选择设备", {}, "DEV0004", "", 0, 2},
  };
  for (const Case& c : cases) {
    auto* device = Add(new CPointDevice(CFRect(250, 220, 280, 250)), c.feature);
    // The record is filled before binding so that both effects can be seen: OLDYX has to be
    // replaced or emptied, while the attachment name has to survive. A binder that wrote a fresh
    // record would lose the attachment.
    STRUCT_DEVBASEINFO info{};
    std::snprintf(info.szYxCode, sizeof info.szYxCode, "OLDYX");
    std::snprintf(info.szAttchCode, sizeof info.szAttchCode, "附图.svm");
    GetPowerBase(device)->SetDevInfo(info);
    auto offer = picks::Pick(c.pick);
    LinkCommand(device);
    EXPECT_EQ(c.caption, offer->caption);
    if (!c.offered.empty()) {
      std::sort(offer->codes.begin(), offer->codes.end());
      EXPECT_EQ(c.offered, offer->codes) << "feature " << c.feature;
    }
    STRUCT_DEVBASEINFO out{};
    GetPowerBase(device)->GetDevInfo(out);
    EXPECT_EQ(c.devCode, out.szDevCode);
    EXPECT_EQ(c.yxCode, out.szYxCode) << "a model device empties the status code";
    if (c.devType) {
      EXPECT_EQ(c.devType, out.nDevType);
    }
    EXPECT_EQ(c.voltage, out.nUGrade) << "the voltage level of the pick";
    EXPECT_EQ("附图.svm", std::string(out.szAttchCode)) << "the rest of the record stays";
    EXPECT_EQ("数据链接", LastStep());
  }
}

// Both objects start out bound, so a cancel that cleared or rewrote a code would show up as well
// as one that recorded a step.
TEST_F(BindersTest, CancelAndShapesOutsideTheTableChangeNothing) {
  auto* value = Add(new CYaoCeObj(CFRect(20, 220, 80, 240)));
  value->SetDataLink(0, "analog", "YC0001", "Value");
  auto* status = Add(new CStatusObj(CFRect(100, 220, 120, 240)));
  status->SetStatusCode("P001");
  const int before = Steps();
  auto offer = picks::Pick("");
  LinkCommand(value);
  EXPECT_TRUE(offer->shown);
  compat::modal::QueueAction([](HWND dialog) { dlgtest::Press(dialog, IDCANCEL); });
  LinkCommand(status);
  EXPECT_EQ("YC0001", std::string(value->GetYCCode()));
  EXPECT_EQ("P001", std::string(status->GetStatusCode()));
  EXPECT_EQ(before, Steps());
  // A rectangle is not bound: nothing opens.
  LinkCommand(Work(0));
  EXPECT_EQ(before, Steps());
  // Creation binds only with the option on.
  g_EditorDefaults.m_bLinkDataDirect = 0;
  // Called directly with the creation flag set and no answer queued: with the option off the call
  // has to return without adding a step.
  LinkObjectData(canvas_.get(), value, TRUE);
  EXPECT_EQ(before, Steps());
}

// The status symbol keeps its table and code through a plain OK and gains the field "Value", which
// it did not have set. The text starts unbound and gets all its data from the lists.
TEST_F(BindersTest, StatusAndRealTimeTextTakeTableFieldAndCodeFromTheSelector) {
  auto* status = Add(new CStatusObj(CFRect(100, 220, 120, 240)));
  status->SetTableID("param");
  status->SetStatusCode("D'1");
  auto* text = Add(new CRealStringObj(CFRect(140, 220, 200, 240)));
  std::string preselected;
  // The selection is read before OK is pressed, while the dialog and its list still exist.
  compat::modal::QueueAction([&](HWND dialog) {
    preselected = dlgtest::ListSelection(dialog, IDC_SS_CODES);
    dlgtest::Press(dialog, IDOK);
  });
  LinkCommand(status);
  EXPECT_EQ("D'1", preselected) << "a code with a quote is found";
  EXPECT_EQ("param", std::string(status->GetTableID()));
  EXPECT_EQ("Value", std::string(status->GetFieldID()));
  EXPECT_EQ("D'1", std::string(status->GetStatusCode()));
  EXPECT_EQ("数据链接", LastStep());

  compat::modal::QueueAction([](HWND dialog) {
    dlgtest::ChooseCombo(dialog, IDC_SS_TABLES, 3);  // 遥测表
    // List positions count from 0, so entry 4 is the fifth code, YC0005.
    dlgtest::ChooseList(dialog, IDC_SS_CODES, 4);
    dlgtest::Press(dialog, IDOK);
  });
  LinkCommand(text);
  EXPECT_EQ("analog", std::string(text->GetTableID()));
  EXPECT_EQ("YC0005", std::string(text->GetRealStringCode()));
  ASSERT_EQ(1, CViewWndTestPeer::History(*canvas_).Undo());
  EXPECT_EQ("", std::string(text->GetRealStringCode()));
}

TEST_F(BindersTest, LeftOverPendingEntriesDoNotRideOnTheBindingStep) {
  auto* value = Add(new CYaoCeObj(CFRect(20, 220, 80, 240)));
  CBaseObj* stale = Work(1);
  // Puts an unrelated object on the pending lists. After the binding both lists must be empty, so
  // that nothing is left over for a later step either.
  CViewWndTestPeer::NoteAttrChange(*canvas_, stale);  // pended by someone and never recorded
  auto offer = picks::Pick("YC0001");
  LinkCommand(value);
  EXPECT_EQ(0, CViewWndTestPeer::ChangedList(*canvas_).GetListLen());
  EXPECT_EQ(0, CViewWndTestPeer::AttrCopyList(*canvas_).GetListLen());
  EXPECT_EQ("数据链接", LastStep());
}

// Placing and binding must form one step: undo removes the object altogether, and redo brings it
// back with its code already in place.
TEST_F(BindersTest, CreationWithTheOptionBindsTheNewObjectInItsCreationStep) {
  g_EditorDefaults.m_bLinkDataDirect = 1;
  const int before = Steps();
  auto offer = picks::Pick("YC0007");
  canvas_->SetDrawTool(263);
  Click(200, 260);
  ASSERT_TRUE(offer->shown);
  auto* made = static_cast<CYaoCeObj*>(FirstOfShape(263));
  ASSERT_NE(nullptr, made);
  EXPECT_EQ("YC0007", std::string(made->GetYCCode()));
  EXPECT_EQ("analog", std::string(made->GetTableID()));
  ASSERT_EQ(before + 1, Steps()) << "one step: the object comes bound";
  ASSERT_EQ(1, CViewWndTestPeer::History(*canvas_).Undo());
  EXPECT_EQ(nullptr, FirstOfShape(263));
  ASSERT_EQ(1, CViewWndTestPeer::History(*canvas_).Redo());
  // Looked up again after the redo, because the pointer from before the undo need not be the
  // object now on the canvas.
  made = static_cast<CYaoCeObj*>(FirstOfShape(263));
  ASSERT_NE(nullptr, made);
  EXPECT_EQ("YC0007", std::string(made->GetYCCode()));

  g_EditorDefaults.m_bLinkDataDirect = 0;
  canvas_->SetDrawTool(263);
  Click(260, 260);  // nothing opens
  // The redone creation counts as one step and this unbound one as the second. No answer is queued
  // for the click, as no chooser may open.
  EXPECT_EQ(before + 2, Steps());
}

}  // namespace
