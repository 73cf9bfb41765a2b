// Point picks through the real selector on the sample model: DI/AI lines appended to the point box
// of the object script editor, and the point types of the hot-link dialog.
#include <string>

#include "Drafton/scripting/HotLinkDlg.h"
#include "Drafton/scripting/ScriptDlg.h"
#include "Drafton/scripting/Scripting.h"
#include "Havrel.h"
#include "ScriptingFixture.h"
#include "SorbinRoot.h"
#include "graph/FeatureLayer.h"
#include "graph/HotLink.h"
#include "graph/RectObj.h"
#include "graph/VGGraph.h"
#include "scripting_ids.h"

namespace scriptingtest {
namespace {

// Drives the object script editor and the hot-link dialog through point picks made in the real
// selector. The fixture creates a SQLite-backed root, initialises a selector and installs it for
// the dialogs. Each test then queues its clicks and picks before calling DoModal, which runs them
// in that order, so the pick must directly follow the click that opens the selector. Values read
// from controls are captured by reference and hold nothing useful until DoModal has returned.
std::string ListText(HWND list, int row, int column) {
  char text[256] = {};
  LVITEM item{};
  item.iSubItem = column;
  item.pszText = text;
  item.cchTextMax = sizeof text;
  SendMessage(list, LVM_GETITEMTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  return text;
}

// The selector's step: picks the first row with this code (and detail, column 2, when given);
// cancels when there is none.
void Pick(const std::string& code, const std::string& detail = "") {
  // The code and detail are captured by value because this action runs later, inside DoModal, when
  // the arguments of Pick are gone.
  compat::modal::QueueAction([code, detail](HWND chooser) {
    HWND list = GetDlgItem(chooser, havrel::kListId);
    const int rows = static_cast<int>(SendMessage(list, LVM_GETITEMCOUNT, 0, 0));
    // Stays IDCANCEL unless a row matches, which is how Pick("") backs out of the selector.
    int id = IDCANCEL;
    for (int row = 0; row < rows; ++row) {
      if (ListText(list, row, 0) != code) continue;
      if (!detail.empty() && ListText(list, row, 2) != detail) continue;
      LVITEM item{};
      // The mask names the state bits the message may change; without it the list would ignore the
      // state given below.
      item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
      item.state = LVIS_SELECTED | LVIS_FOCUSED;
      SendMessage(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
      id = IDOK;
      break;
    }
    SendMessage(chooser, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(chooser, id)));
  });
}

class PointPicks : public ::testing::Test {
 protected:
  void SetUp() override {
    compat::modal::ClearAnswers();
    compat::modal::ClearShownMessageBoxes();
    std::string message;
    ASSERT_TRUE(root_.Create(&message)) << message;
    ASSERT_EQ(1, select_.Init(1));
    drafton::SetScriptingPointSelector(&select_);
  }
  void TearDown() override {
    // Uninstalled before the members are destroyed, so the dialogs never hold a pointer to a dead
    // selector.
    drafton::SetScriptingPointSelector(nullptr);
    // A step still queued means a dialog closed early or never opened. Clearing afterwards keeps
    // it out of the next test.
    EXPECT_EQ(0u, compat::modal::PendingAnswers());
    compat::modal::ClearAnswers();
  }

  SorbinRoot root_{Backend::Sqlite};
  CSelect select_;
};

TEST_F(PointPicks, DiAndAiPicksAppendLinesAfterTypedText) {
  CScriptRunDlg dialog;
  Type(IDC_SCRIPT_POINTS, "typed");
  Click(IDC_SCRIPT_PICK_DI);
  Pick("YX0001");
  Click(IDC_SCRIPT_PICK_AI);
  Pick("YC0005");
  Click(IDC_SCRIPT_PICK_DI);
  Pick("");  // cancelled: nothing
  Snapshot("script_run_dialog_points.png");
  Command(ID_SCRIPT_EXIT);
  EXPECT_EQ(IDOK, dialog.DoModal());
  // "typed" has no line end and none is added, so the first pick joins it on the same line; each
  // pick brings its own CRLF.
  EXPECT_EQ(CString("typedD:YX0001;\r\nA:YC0005;\r\n"), dialog.m_strPoints);
}

TEST_F(PointPicks, HotLinkPointTypesTakeTheCodeAndTheControlValue) {
  CVGGraph graph;
  graph.NewPic(99, "picks");
  graph.AddLayer("基本层", LAYER_TYPE_FEATURE, 0, 0);
  graph.SetWorkLayer("基本层");
  auto* rect = new CRectObj(FRECT{0, 0, 10, 10});
  graph.AddAObject(rect);
  const struct {
    int type;
    const char* code;
    const char* detail;
    const char* note;
  } cases[] = {{4, "YX0001", "遥控 合", "1"}, {8, "YC0005", "", "0"}};
  for (const auto& c : cases) {
    CHotLinkDlg dialog;
    ASSERT_EQ(1, dialog.SetObject(rect, &graph));
    std::string target, note;
    Choose(IDC_HL_TYPE, c.type);
    Command(IDC_HL_BROWSE);
    Pick(c.code, c.detail);
    Look([&](HWND d) {
      target = TextOf(d, IDC_HL_TARGET);
      note = TextOf(d, IDC_HL_NOTE);
    });
    Click(IDOK);
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_EQ(c.code, target);
    EXPECT_EQ(c.note, note);
  }
}

}  // namespace
}  // namespace scriptingtest
