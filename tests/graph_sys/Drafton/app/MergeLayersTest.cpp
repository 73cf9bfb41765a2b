// The merge dialog on a display with feature layers at the top and inside a group: what it offers,
// what "选择全部" does to hand choices, and what OK hands back.
#include <string>
#include <vector>

#include "DialogSteps.h"
#include "Drafton/MergeLayers.h"
#include "app_ids.h"
#include "graph/FeatureLayer.h"
#include "graph/GroupLayer.h"
#include "graph/VGGraph.h"
#include "gtest/gtest.h"

namespace {

using namespace dialogsteps;

// Builds a display with four feature layers, two at the top and two in a group, and queues the
// input that the merge dialog consumes once it is modal. Steps run in the order they are queued,
// so a test queues everything, ending with a closing button, before it calls DoModal, and checks
// results afterwards.
class MergeLayersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The queue of modal steps outlives a test, so it is emptied here and in TearDown; a step left
    // by a failed test would otherwise act on the next dialog.
    compat::modal::ClearAnswers();
    for (const char* name : {"母线", "开关"}) graph_.AddLayer(name, LAYER_TYPE_FEATURE, Next(), 0);
    // The display refuses a second top-level layer of one name; a group takes one.
    const int at = graph_.AddLayer("组", LAYER_TYPE_GROUP, 0, 0);
    auto* group = static_cast<CGroupLayer*>(graph_.GetAllLayers()->GetNth(at));
    for (const char* name : {"母线", "组内"}) {
      auto* inner = new CFeatureLayer(name, static_cast<FT_TYPE>(Next()));
      inner->AttachMap(&graph_);
      group->AddLayer(inner);
    }
    // The list the display itself returns is the reference: index i in layers_ stands for entry i
    // of the dialog's list box, which lets the tests name layers by entry number.
    CEasyList* features = graph_.GetAllFeatureLayers();
    for (int i = 0; i < features->GetListLen(); ++i) layers_.push_back(features->GetNth(i));
  }
  void TearDown() override { compat::modal::ClearAnswers(); }
  int Next() { return type_++; }

  // Clicks list entries as the pointer does, in the given order.
  static void ClickEntries(std::vector<int> entries) {
    // The entries are captured by value because the step runs inside DoModal, after this function
    // has returned.
    Step([entries](HWND dialog) {
      HWND list = Ctl(dialog, IDC_MM_LIST);
      for (int entry : entries) {
        RECT r;
        ::SendMessage(list, LB_GETITEMRECT, entry, reinterpret_cast<LPARAM>(&r));
        // A point 4 pixels in from the left and halfway down the entry, turned into screen
        // coordinates because the click is made on the screen.
        POINT at{r.left + 4, (r.top + r.bottom) / 2};
        ::ClientToScreen(list, &at);
        compat::input::Click(at);
      }
    });
  }
  static void ClickBox(int id) {
    Step([id](HWND dialog) { Click(dialog, id); });
  }
  static std::vector<int> Selected(HWND dialog) {
    std::vector<int> chosen;
    HWND list = Ctl(dialog, IDC_MM_LIST);
    const int count = static_cast<int>(::SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
      if (::SendMessage(list, LB_GETSEL, i, 0) > 0) chosen.push_back(i);
    return chosen;
  }
  std::vector<void*> Chosen(CMergeMapDlg& dialog) {
    std::vector<void*> chosen;
    for (int i = 0; i < dialog.m_SelLayers.GetListLen(); ++i) chosen.push_back(dialog.m_SelLayers.GetNth(i));
    return chosen;
  }

  CVGGraph graph_;
  std::vector<void*> layers_;
  // Gives the feature layers the types 1 to 4 in order of creation, so the two layers named 母线
  // differ in type.
  int type_ = 1;
};

TEST_F(MergeLayersTest, OffersEveryFeatureLayerOnceEachWithItsOwnLayer) {
  std::vector<std::string> texts;
  std::vector<void*> data;
  Step([&](HWND dialog) {
    HWND list = Ctl(dialog, IDC_MM_LIST);
    for (int i = 0; i < static_cast<int>(::SendMessage(list, LB_GETCOUNT, 0, 0)); ++i) {
      // LB_GETTEXT takes no buffer size, so layer names used in this fixture must stay below 64
      // bytes.
      char text[64] = {};
      ::SendMessage(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
      texts.push_back(text);
      data.push_back(reinterpret_cast<void*>(::SendMessage(list, LB_GETITEMDATA, i, 0)));
    }
    EXPECT_TRUE(Selected(dialog).empty());
  });
  Press(IDCANCEL);
  CMergeMapDlg dialog(&graph_);
  EXPECT_EQ(IDCANCEL, dialog.DoModal());
  EXPECT_EQ((std::vector<std::string>{"母线", "开关", "母线", "组内"}), texts);
  EXPECT_EQ(layers_, data);
  EXPECT_EQ(0, dialog.m_SelLayers.GetListLen());
}

TEST_F(MergeLayersTest, OkHandsBackTheChoiceInListOrderAndTheFlag) {
  struct Case {
    const char* what;
    std::vector<int> clicks;  // list entries in click order; -1 toggles "选择全部"
    bool createLayers;
    std::vector<int> expected;
  } cases[] = {
      {"nothing chosen", {}, true, {}},
      {"clicked backwards", {3, 0, 2}, false, {0, 2, 3}},
      {"a second click clears", {1, 3, 1}, false, {3}},
      {"select all", {-1}, true, {0, 1, 2, 3}},
      {"select all, then clear, hand choices too", {1, -1, -1}, false, {}},
      {"hand choices after clearing", {-1, -1, 2}, false, {2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int click : c.clicks) {
      if (click < 0) {
        ClickBox(IDC_MM_SELECT_ALL);
      } else {
        ClickEntries({click});
      }
    }
    if (c.createLayers) ClickBox(IDC_MM_CREATE_LAYERS);
    std::vector<int> shown;
    // Read before IDOK is pressed, while the list box still exists; capturing by reference works
    // because DoModal runs the step within this iteration.
    Step([&](HWND dialog) { shown = Selected(dialog); });
    Press(IDOK);
    CMergeMapDlg dialog(&graph_);
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_EQ(c.expected, shown);
    std::vector<void*> expected;
    for (int entry : c.expected) expected.push_back(layers_[static_cast<size_t>(entry)]);
    EXPECT_EQ(expected, Chosen(dialog));
    EXPECT_EQ(c.createLayers ? 1 : 0, dialog.m_bCreateLayers);
    // Each queued step must have been used, or the rest would run in the next case's dialog.
    EXPECT_EQ(0u, compat::modal::PendingAnswers());
  }
}

TEST_F(MergeLayersTest, CancelKeepsNothingAndADisplayWithoutLayersGivesAnEmptyChoice) {
  ClickEntries({0, 1});
  Press(IDCANCEL);
  CMergeMapDlg cancelled(&graph_);
  EXPECT_EQ(IDCANCEL, cancelled.DoModal());
  EXPECT_EQ(0, cancelled.m_SelLayers.GetListLen());

  // With no entries to select, 选择全部 and OK must still close the dialog normally with an empty
  // choice.
  CVGGraph empty;
  ClickBox(IDC_MM_SELECT_ALL);
  Press(IDOK);
  CMergeMapDlg none(&empty);
  EXPECT_EQ(IDOK, none.DoModal());
  EXPECT_EQ(0, none.m_SelLayers.GetListLen());
}

}  // namespace
