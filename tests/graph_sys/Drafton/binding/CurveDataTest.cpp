// Curve and pie items: adding through the point chooser (the first point fixes the kind), changing
// and deleting, and OK writing every selected curve or the given pie in one undo step.
#include "BindingModel.h"
#include "CanvasFixture.h"
#include "Drafton/EditorDefaults.h"
#include "Drafton/binding/Binders.h"
#include "Drafton/binding/CurveDataDlg.h"
#include "Picks.h"
#include "binding_ids.h"
#include "graph/CurverObj.h"
#include "graph/PieGrp.h"
#include "ViewWndTestPeer.h"

namespace {

using namespace dlgtest;

// Codes come back in stored order, so a comparison with a list also checks the order of the items.
std::vector<std::string> CurveCodes(CCurverObj* curve) {
  std::vector<std::string> out;
  for (int i = 0; i < curve->GetCurveNum(); ++i) out.push_back(curve->GetOneCurveInfo(i)->szPointCode);
  return out;
}
std::vector<std::string> PieCodes(CPieGrp* pie) {
  std::vector<std::string> out;
  for (int i = 0; i < pie->GetPieNum(); ++i) out.push_back(pie->GetOnePieInfo(i)->szPointCode);
  return out;
}

// Each test gets a canvas from the base class, a model database and a point selector over it.
// dialog_ outlives Run(), so a test can still query the dialog object after its window has closed.
class CurveDataTest : public CanvasTest {
 protected:
  // The database has to exist before the selector is initialised, and the selector is handed to
  // the binding code only once Init has returned 1.
  void SetUp() override {
    CanvasTest::SetUp();
    model_.Build();
    ASSERT_EQ(1, select_.Init(1));
    drafton::binding::SetPointSelector(&select_);
  }
  void TearDown() override {
    // A leftover answer means that an expected message box never appeared. The queue is then
    // cleared so that the leftover cannot answer a box in the next test.
    EXPECT_EQ(0u, compat::modal::PendingAnswers());
    compat::modal::ClearAnswers();
    // The binding code holds a plain pointer to select_, which is destroyed with the fixture, so
    // the pointer is withdrawn here.
    drafton::binding::SetPointSelector(nullptr);
    CanvasTest::TearDown();
  }
  template <class T>
  T* Add(T* obj) {
    obj->SetObjectStatus(OBJECT_STATUS_NORMAL);
    EXPECT_TRUE(graph_->AddAObject(obj));
    return obj;
  }
  // Runs the dialog; act works inside it before button.
  int Run(BYTE mode, CBaseObj* obj, const std::function<void(HWND)>& act, int button = IDOK) {
    // The action is queued first because DoModal does not return until the dialog ends. It presses
    // the closing button last, so act can still read and drive the controls.
    compat::modal::QueueAction([=](HWND dialog) {
      if (act) act(dialog);
      Press(dialog, button);
    });
    // dialog_ is assigned before DoModal, which lets act call methods on the running dialog. The
    // dialog of an earlier Run() is destroyed here.
    dialog_ = std::make_unique<CCurveDataLinkDlg>(mode, obj, nullptr, -1, canvas_.get());
    return static_cast<int>(dialog_->DoModal());
  }
  // The index of the top step plus one serves as a count; tests compare it only with an earlier
  // value.
  int Steps() { return CViewWndTestPeer::History(*canvas_).GetTop() + 1; }

  BindingModel model_;
  CSelect select_;
  std::unique_ptr<CCurveDataLinkDlg> dialog_;
};

// Mode 0 without an object makes the dialog work on the selected curves. The first is empty and
// the second holds YC0008, so the test can tell which one fills the list and whether OK replaces
// or appends.
TEST_F(CurveDataTest, OkWritesEverySelectedCurveInOneStepThatUndoReverts) {
  auto* first = Add(new CCurverObj(CFRect(20, 220, 120, 290)));
  auto* second = Add(new CCurverObj(CFRect(140, 220, 240, 290)));
  STRUCT_ONECUR_INFO old{};
  std::snprintf(old.szPointCode, sizeof old.szPointCode, "YC0008");
  second->AddOneCurverInfo(&old);
  CViewWndTestPeer::SelectSingleObject(*canvas_, first);
  CViewWndTestPeer::AddToSelection(*canvas_, second);
  const int before = Steps();
  std::vector<std::shared_ptr<picks::Offer>> offers;
  ASSERT_EQ(IDOK, Run(0, nullptr, [&](HWND dialog) {
    EXPECT_TRUE(ListItems(dialog, IDC_CD_LIST).empty()) << "the first curve's items are shown";
    offers.push_back(picks::Pick("YC0001"));
    Press(dialog, IDC_CD_ADD);
    offers.push_back(picks::Pick("YC0003"));
    Press(dialog, IDC_CD_ADD);
    // The choice applies to the row added last, YC0003, whose nKind is expected to be 2 after OK.
    ChooseCombo(dialog, IDC_CD_VALTYPE, 2);
    EXPECT_EQ((std::vector<std::string>{"YC0001", "YC0003"}), ListItems(dialog, IDC_CD_LIST));
  }));
  EXPECT_EQ((std::vector<std::string>{"YC0001", "YC0003"}), CurveCodes(first));
  // YC0008 is gone from the second curve: its list was replaced, not extended.
  EXPECT_EQ(CurveCodes(first), CurveCodes(second)) << "both get the same list";
  EXPECT_EQ(2, first->GetOneCurveInfo(1)->nKind) << "昨日值";
  EXPECT_EQ(0, first->GetCurType());
  // Two curves changed but the history grew by one, so the single Undo below must bring back both
  // the empty list and YC0008.
  ASSERT_EQ(before + 1, Steps());
  EXPECT_EQ("曲线数据", std::string(CViewWndTestPeer::History(*canvas_).GetCurrent()->GetName()));
  ASSERT_EQ(1, CViewWndTestPeer::History(*canvas_).Undo());
  EXPECT_TRUE(CurveCodes(first).empty());
  EXPECT_EQ((std::vector<std::string>{"YC0008"}), CurveCodes(second));
}

// Items added as the dialog offers them show on the display the chart is drawn on, dark or light,
// the first as well as one added after a deletion; a chosen colour is kept.
TEST_F(CurveDataTest, ItemsAddedAsOfferedShowOnTheirDisplay) {
  struct Case {
    const char* name;
    BYTE mode;
    COLORREF background;
    COLORREF added;
  } cases[] = {
      {"curveOnDarkDisplay", 0, RGB(0, 0, 0), RGB(255, 255, 255)},
      {"pieOnDarkDisplay", 1, RGB(0, 0, 32), RGB(255, 255, 255)},
      {"curveOnLightDisplay", 0, RGB(255, 255, 255), RGB(0, 0, 0)},
  };
  const COLORREF savedLine = g_EditorDefaults.m_LineStyle.m_color;
  const COLORREF savedBack = canvas_->GetGraphGUI()->GetBKColor();
  // Black as the default line colour would vanish on the black display. The white expected there
  // shows that the offered colour follows the background and not this default alone.
  g_EditorDefaults.m_LineStyle.m_color = RGB(0, 0, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    canvas_->GetGraphGUI()->SetBKColor(c.background);
    CBaseObj* chart = c.mode == 0 ? static_cast<CBaseObj*>(Add(new CCurverObj(CFRect(20, 220, 120, 290))))
                                  : Add(new CPieGrp(CFRect(20, 220, 120, 290)));
    CViewWndTestPeer::SelectSingleObject(*canvas_, chart);
    ASSERT_EQ(IDOK, Run(c.mode, nullptr, [&](HWND dialog) {
      picks::Pick("YC0001");
      Press(dialog, IDC_CD_ADD);
      // Deleting asks for confirmation inside Press, so the answer has to be waiting beforehand.
      compat::modal::QueueAnswer(IDOK);
      Press(dialog, IDC_CD_DELETE);
      // YC0001 has just been deleted, so YC0002 becomes the first row and keeps the offered
      // colour, while YC0003 is the current row when red is chosen.
      picks::Pick("YC0002");
      Press(dialog, IDC_CD_ADD);
      picks::Pick("YC0003");
      Press(dialog, IDC_CD_ADD);
      HWND colour = GetDlgItem(dialog, IDC_CD_COLOUR);
      const int entries = static_cast<int>(SendMessage(colour, CB_GETCOUNT, 0, 0));
      for (int i = 0; i < entries; ++i) {
        // Red is found by the colour stored with the entry, so the test does not depend on the
        // order of the combo box.
        const auto data = static_cast<COLORREF>(SendMessage(colour, CB_GETITEMDATA, i, 0));
        if (data == RGB(255, 0, 0)) ChooseCombo(dialog, IDC_CD_COLOUR, i);
      }
    }));
    std::vector<COLORREF> colours;
    if (auto* curve = dynamic_cast<CCurverObj*>(chart)) {
      for (int i = 0; i < curve->GetCurveNum(); ++i) colours.push_back(curve->GetOneCurveInfo(i)->crColor);
    } else {
      auto* pie = static_cast<CPieGrp*>(chart);
      for (int i = 0; i < pie->GetPieNum(); ++i) colours.push_back(pie->GetOnePieInfo(i)->crColor);
    }
    // Two items remain: YC0002 in the offered colour and YC0003 in red.
    EXPECT_EQ((std::vector<COLORREF>{c.added, RGB(255, 0, 0)}), colours);
  }
  g_EditorDefaults.m_LineStyle.m_color = savedLine;
  canvas_->GetGraphGUI()->SetBKColor(savedBack);
}

// A first pick of a DD point gives kind 1 and a YC point kind 0. When nothing is added the kind
// stays -1.
TEST_F(CurveDataTest, FirstPickFixesTheKindAndOtherClassesOrCancelsAddNothing) {
  struct Case {
    std::vector<std::string> picks;  // "" cancels
    std::vector<std::string> codes;
    int kind;
    size_t messages;
  } cases[] = {
      {{"DD0002", "DD0003"}, {"DD0002", "DD0003"}, 1, 0},
      {{"YC0002"}, {"YC0002"}, 0, 0},
      {{"YX0001"}, {}, -1, 1},  // a status point cannot be charted
      {{""}, {}, -1, 0},        // a cancelled pick adds nothing
  };
  for (const Case& c : cases) {
    auto* curve = Add(new CCurverObj(CFRect(20, 220, 120, 290)));
    CViewWndTestPeer::SelectSingleObject(*canvas_, curve);
    compat::modal::ClearShownMessageBoxes();
    std::vector<std::string> shown;
    Run(0, nullptr, [&](HWND dialog) {
      for (const std::string& code : c.picks) {
        picks::Pick(code);
        // An answer is queued only where a refusal is expected; TearDown would report it if no box
        // used it up.
        if (c.messages) compat::modal::QueueAnswer(IDOK);
        Press(dialog, IDC_CD_ADD);
      }
      // The list is read while the window still exists; after Cancel only the dialog object is
      // left.
      shown = ListItems(dialog, IDC_CD_LIST);
    }, IDCANCEL);
    EXPECT_EQ(c.codes, shown);
    EXPECT_EQ(c.kind, dialog_->Kind());
    EXPECT_EQ(c.messages, compat::modal::ShownMessageBoxes().size());
    EXPECT_TRUE(CurveCodes(curve).empty()) << "cancel writes nothing";
  }
}

TEST_F(CurveDataTest, ChangeAndDeleteRows) {
  auto* pie = Add(new CPieGrp(CFRect(20, 220, 120, 290)));
  for (const char* code : {"YC0001", "YC0002", "YC0003"}) {
    STRUCT_ONEPIE_INFO info{};
    std::snprintf(info.szPointCode, sizeof info.szPointCode, "%s", code);
    pie->AddOnePieInfo(&info);
  }
  CViewWndTestPeer::SelectSingleObject(*canvas_, pie);
  const int before = Steps();
  // Relinking to the same code is no change: OK writes nothing.
  Run(1, nullptr, [&](HWND dialog) {
    // YC0001 is already the code of the first row, which is the current row when the dialog opens.
    picks::Pick("YC0001");
    Press(dialog, IDC_CD_CHANGE);
    EXPECT_FALSE(dialog_->IsModified());
  });
  EXPECT_EQ(before, Steps());
  // Delete the first row (answered OK), relink the new first row.
  Run(1, nullptr, [&](HWND dialog) {
    compat::modal::QueueAnswer(IDOK);
    Press(dialog, IDC_CD_DELETE);
    EXPECT_EQ("<none>", ListSelection(dialog, IDC_CD_LIST));
    // No row is selected after a deletion, so one must be chosen before Change. Row 0 is now
    // YC0002, and relinking it to YC0005 leaves YC0005 and YC0003.
    ChooseList(dialog, IDC_CD_LIST, 0);
    EXPECT_EQ("YC0002", Text(dialog, IDC_CD_CODE));
    picks::Pick("YC0005");
    Press(dialog, IDC_CD_CHANGE);
  });
  EXPECT_EQ((std::vector<std::string>{"YC0005", "YC0003"}), PieCodes(pie));
  // The deletion and the relink were made in one dialog run and count as one undo step.
  EXPECT_EQ(before + 1, Steps());
}

// Mode 2 gets its pie as an argument, so nothing is selected here, unlike in the tests above.
TEST_F(CurveDataTest, GivenPieIsWrittenInOneStepAndMarksTheProject) {
  auto* pie = Add(new CPieGrp(CFRect(20, 220, 120, 290)));
  auto* stale = Work(0);
  // This leaves a change pending in the canvas that belongs to no undo step. OK must not merge it
  // into the pie's step.
  CViewWndTestPeer::NoteAttrChange(*canvas_, stale);  // an earlier action's change, never recorded
  const int before = Steps();
  Run(2, pie, [&](HWND dialog) {
    picks::Pick("DD0001");
    Press(dialog, IDC_CD_ADD);
  });
  EXPECT_EQ((std::vector<std::string>{"DD0001"}), PieCodes(pie));
  // The earlier change is its own step first; the pie's is one step holding the pie alone.
  ASSERT_EQ(before + 2, Steps());
  EXPECT_EQ("曲线数据", std::string(CViewWndTestPeer::History(*canvas_).GetCurrent()->GetName()));
  // Nothing is left pending, as both changes now have their own steps, and one Undo takes back the
  // pie's step alone.
  EXPECT_EQ(0, CViewWndTestPeer::ChangedList(*canvas_).GetListLen());
  ASSERT_EQ(1, CViewWndTestPeer::History(*canvas_).Undo());
  EXPECT_TRUE(PieCodes(pie).empty());
}

}  // namespace
