// The operator commands on a window and a host of the test's own: what the commands read of the
// window they run for (its value cache, its point descriptions, its view marks) and which host they
// ask, with no display window, main frame or database behind them.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "Dravel/PropertyDlg.h"
#include "Kestane/RdbTypes.h"
#include "command/OperatorCommands.h"
#include "command/OperatorWindow.h"
#include "host/DisplayHost.h"
#include "host/LiveData.h"
#include "graph/RectObj.h"

namespace {

class CountingHost : public CDisplayHost {
 public:
  CQMPropertyDlg* PropertyDialog() override {
    ++propertyQuestions;
    return nullptr;
  }
  int propertyQuestions = 0;
};

// A window whose value cache is a list the test fills; it notes what the commands ask of it.
class ListedWindow : public COperatorWindow {
 public:
  struct Entry {
    STRUCT_LIVEVALUE record{};
    SRDB_PARAINFO unit{};
    bool hasUnit = true;
  };
  void Add(CBaseObj* object, const char* table, const char* code, bool hasUnit = true) {
    Entry entry;
    entry.record.object = object;
    entry.record.subIndex = -1;
    std::snprintf(entry.unit.TableName, sizeof entry.unit.TableName, "%s", table);
    std::snprintf(entry.unit.PointCode, sizeof entry.unit.PointCode, "%s", code);
    entry.hasUnit = hasUnit;
    entries.push_back(entry);
  }

  CWnd* CommandOwner() override { return nullptr; }
  CPoint LastClickPoint() override { return CPoint(0, 0); }
  void NoteClickPoint(CPoint) override {}
  void ForEachLiveRecord(const std::function<void(const STRUCT_LIVEVALUE&, const SRDB_PARAINFO*)>& visit) override {
    for (const Entry& entry : entries) visit(entry.record, entry.hasUnit ? &entry.unit : nullptr);
  }
  void ForEachFlashingPoint(const std::function<void(const FlashingPoint&)>&) override {}
  BYTE DescribePoint(const char* code, char* desc, int digital) override {
    described.emplace_back(code, digital);
    std::snprintf(desc, 40, "%s-%s", digital ? "digital" : "analog", code);
    return 1;
  }
  void ShowLinkMenu(const HotRecord&, CPoint) override {}
  int ShowViewMark(const char* name) override {
    marks.push_back(name);
    return 1;
  }
  // A window of no view.
  bool HasView() override { return false; }
  int PickMode() override { return -1; }
  void SelectNextOperation(int) override {}
  void RouteCommand(UINT) override {}
  bool ClearBaseFlashing() override { return false; }
  void OpenDisplay(const char*, POINT*, const char*) override {}
  void PublishBigScreen() override {}

  std::vector<Entry> entries;
  std::vector<std::pair<std::string, int>> described;
  std::vector<std::string> marks;
};

TEST(OperatorCommandUnit, TheHotDevicesPointsComeFromTheWindowsCacheOncePerPoint) {
  CRectObj device(FRECT{0, 0, 10, 10});
  CRectObj other(FRECT{20, 0, 30, 10});
  ListedWindow window;
  window.Add(&device, "digital", "YX1");
  window.Add(&other, "digital", "YX9");
  window.Add(&device, "digital", "YX1");  // another field of the same point
  window.Add(&device, "analog", "YC1");
  window.Add(&device, "analog", "YC2", false);  // a record whose point the table lacks
  window.Add(&device, "energy", "EC1");
  CountingHost host;
  COperatorCommands commands(host, window);

  HotRecord hot;
  hot.hotDevice = &device;
  hot.dllType = 1;
  CArray<tagPOINTITEM, tagPOINTITEM&> list;
  EXPECT_EQ(commands.ListHotDevicePoints(hot, list), 1);
  ASSERT_EQ(list.GetSize(), 3);
  EXPECT_STREQ(list[0].szCode, "YX1");
  EXPECT_EQ(list[0].nKind, 102);
  EXPECT_STREQ(list[0].szDesc, "digital-YX1");
  EXPECT_STREQ(list[1].szCode, "YC1");
  EXPECT_EQ(list[1].nKind, 101);
  EXPECT_STREQ(list[1].szDesc, "analog-YC1");
  EXPECT_STREQ(list[2].szCode, "EC1");
  EXPECT_STREQ(list[2].szDesc, "");
  EXPECT_EQ(window.described, (std::vector<std::pair<std::string, int>>{{"YX1", 1}, {"YC1", 0}}));

  // A record of no device symbol, or of a symbol without points, lists nothing.
  hot.dllType = 0;
  CArray<tagPOINTITEM, tagPOINTITEM&> none;
  EXPECT_EQ(commands.ListHotDevicePoints(hot, none), 0);
  EXPECT_EQ(none.GetSize(), 0);
}

TEST(OperatorCommandUnit, CommandsAskTheHostTheyAreBoundTo) {
  ListedWindow window;
  CountingHost first;
  CountingHost second;
  COperatorCommands commands(first, window);
  commands.QueryDeviceParams("DEV1");
  EXPECT_EQ(first.propertyQuestions, 1);
  commands.BindHost(second);
  commands.QueryDeviceParams("DEV1");
  EXPECT_EQ(first.propertyQuestions, 1);
  EXPECT_EQ(second.propertyQuestions, 1);
}

TEST(OperatorCommandUnit, AViewMarkLinkAsksTheWindowItRunsFor) {
  ListedWindow window;
  CountingHost host;
  COperatorCommands commands(host, window);
  HotRecord hit;
  hit.linkType = 7;
  hit.linkTarget = "变电所";
  commands.RunReleaseAction(hit, CPoint(5, 5));
  EXPECT_EQ(window.marks, (std::vector<std::string>{"变电所"}));
  // Without a view, a display link opens nothing and asks nothing more of the window.
  hit.linkType = 1;
  hit.linkTarget = "OCC/总图.svm";
  commands.RunReleaseAction(hit, CPoint(5, 5));
  EXPECT_EQ(window.marks.size(), 1u);
}

}  // namespace
