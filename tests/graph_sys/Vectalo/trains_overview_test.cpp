// The train overview's configuration ini and the lookups the train markers make of it: head-code
// texts, platforms and their colours, edges by id in key order, platforms at a train.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "LiveDataFixtures.h"
#include "compat/wnd/cursor_api.h"
#include "graph/ObjCursors.h"
#include "graph/AtsEdge.h"
#include "graph/AtsObj.h"
#include "graph/RectObj.h"

using namespace livedata_test;

namespace {

// Checks what an overview reads from its ini and how it answers lookups by index, name, edge id
// and train position, then its corner handles and cursors. The ini tests first create a temporary
// root and put the file under cfg, then call OverviewNaming, since the file is loaded while the
// record is read back. The edge and handle tests need no ini and build their overviews directly.
// Edges and platform objects are handed over in mixed lists, from which the overview has to pick
// the fitting ones.
const char kOverviewConfig[] =
    "[CAtsObj]\r\nCOUNT=3\r\n0=普通\r\n1=快车\r\n2=回库\r\n"
    "[PlatForm]\r\nARRIVAL=10,20,30\r\nDISARRIVAL=40,50,60\r\nCOUNT=3\r\n"
    "[PlatForm#0]\r\nId=1\r\nName=西站台\r\nEdge=5\r\nStart=5000\r\nEnd=10150\r\n"
    "[PlatForm#1]\r\nId=0\r\nName=跳过\r\nEdge=5\r\nStart=0\r\nEnd=0\r\n"
    "[PlatForm#2]\r\nId=3\r\nName=东站台\r\nEdge=6\r\nStart=200\r\nEnd=900\r\n";

// An overview whose record names file, read from its record so that the ini is loaded.
std::unique_ptr<CAtsObj> OverviewNaming(const char* file) {
  CAtsObj overview;
  STRUCT_ATSINFO info = overview.GetAtsInfo();
  // At most one byte less than the field is copied, so a longer name is cut and the last byte is
  // left as it was.
  std::strncpy(info.szHeadFile, file, sizeof info.szHeadFile - 1);
  overview.SetAtsInfo(&info);
  return FileRoundTrip(overview);
}

}  // namespace

// Entries 0 to 2 are listed, so 3 gives an empty text and not an error.
TEST(TrainsOverview, ReadsHeadCodesPlatformsAndColoursFromItsIni) {
  TempKvRoot root("ats-config");
  root.Put("cfg/ats.ini", kOverviewConfig);
  std::unique_ptr<CAtsObj> overview = OverviewNaming("ats.ini");
  ASSERT_NE(overview, nullptr);
  EXPECT_EQ(std::string(overview->GetItemDesc(1)), "快车");
  EXPECT_EQ(std::string(overview->GetItemDesc(2)), "回库");
  EXPECT_EQ(std::string(overview->GetItemDesc(3)), "") << "an index the file does not list";
  EXPECT_EQ(overview->GetArrivalColor(), RGB(10, 20, 30));
  EXPECT_EQ(overview->GetDisArrivalColor(), RGB(40, 50, 60));
  ASSERT_EQ(overview->GetPlatFormCount(), 2) << "the section with Id 0 is skipped";
  EXPECT_EQ(std::string(overview->GetPlatFormItem(0)->szName), "西站台");
  // Positions in the ini are a hundred times the offsets used for trains: 5000 becomes 50 and
  // 10150 becomes 101.5.
  EXPECT_FLOAT_EQ(overview->GetPlatFormItem(0)->fStart, 50.0f);
  EXPECT_FLOAT_EQ(overview->GetPlatFormItem(0)->fEnd, 101.5f);
  // Skipped sections leave no gap, so item 1 comes from section 2, with Id 3.
  EXPECT_EQ(overview->GetPlatFormItem(1)->nId, 3);
}

// The file outside cfg is a complete configuration, so if one of the paths leading out of the
// folder were followed, two platforms and other colours would show. The huge counts have no
// sections behind them and also have to end in zero platforms.
TEST(TrainsOverview, MissingRefusedOrDamagedConfigurationsGiveTheDefaults) {
  TempKvRoot root("ats-defaults");
  root.Put("secret.ini", kOverviewConfig);
  root.Put("cfg/huge.ini", "[CAtsObj]\r\nCOUNT=4000000000\r\n[PlatForm]\r\nCOUNT=99999999\r\nARRIVAL=1,2\r\n"
                           "DISARRIVAL=red\r\n");
  for (const char* name : {"missing.ini", "../secret.ini", "/etc/passwd", "..\\secret.ini", "", "huge.ini"}) {
    std::unique_ptr<CAtsObj> overview = OverviewNaming(name);
    ASSERT_NE(overview, nullptr) << name;
    EXPECT_EQ(overview->GetPlatFormCount(), 0) << name;
    EXPECT_EQ(overview->GetArrivalColor(), RGB(255, 0, 0)) << name;
    EXPECT_EQ(overview->GetDisArrivalColor(), RGB(0, 0, 255)) << name;
    EXPECT_EQ(std::string(overview->GetItemDesc(0)), "") << name;
  }
}

TEST(TrainsOverview, EdgesOfOneIdComeInKeyOrder) {
  CAtsEdge a, b, c, other;
  STRUCT_ATSEDGEINFO info{};
  info.nEdgeId = 7;
  info.nKey = 3;
  a.SetObjectInfo(info);
  info.nKey = 1;
  b.SetObjectInfo(info);
  info.nKey = 2;
  c.SetObjectInfo(info);
  // Only the id changes, so this edge has the same key 2 as c and must be left out for its id
  // alone.
  info.nEdgeId = 8;
  other.SetObjectInfo(info);
  CRectObj notAnEdge;
  CEasyList objects;
  for (CBaseObj* obj : std::vector<CBaseObj*>{&a, &notAnEdge, &other, &b, &c}) objects.AddLast(obj);
  CAtsObj overview;
  overview.WndEdges(objects);
  CEasyList found;
  overview.GetWndEdges(found, 7);
  ASSERT_EQ(found.GetListLen(), 3);
  EXPECT_EQ(found.GetNth(0), &b);
  EXPECT_EQ(found.GetNth(1), &c);
  EXPECT_EQ(found.GetNth(2), &a);
  // The list still holds the three edges from the call before, so a length of 0 shows that it is
  // emptied first.
  overview.GetWndEdges(found, 9);
  EXPECT_EQ(found.GetListLen(), 0);
}

// Dir 1 is compared with the end of the platform and Dir 2 with its start, other directions with
// neither. A distance of exactly 1 still counts: against 101.5, both 100.5 and 102.5 match and
// 102.6 does not. The second platform runs from 2 to 9 on edge 6.
TEST(TrainsOverview, PlatformAtATrainComparesEndOrStartWithinOne) {
  TempKvRoot root("ats-platforms");
  root.Put("cfg/ats.ini", kOverviewConfig);
  std::unique_ptr<CAtsObj> overview = OverviewNaming("ats.ini");
  ASSERT_NE(overview, nullptr);
  CRectObj west, east, stranger;
  west.SetObjectName("西站台");
  east.SetObjectName("东站台");
  stranger.SetObjectName("其他");
  CEasyList objects;
  for (CBaseObj* obj : std::vector<CBaseObj*>{&stranger, &west, &east, &west}) objects.AddLast(obj);
  overview->WndPlatForms(objects);
  EXPECT_EQ(overview->GetPlatForm("东站台"), &east);
  // The object was handed over, but the ini has no platform of that name.
  EXPECT_EQ(overview->GetPlatForm("其他"), nullptr);
  EXPECT_EQ(overview->GetPlatForm(""), nullptr);

  struct Case {
    int dir;
    int edge;
    float offset;
    CBaseObj* expected;
  };
  const Case cases[] = {
      {1, 5, 100.0f, nullptr},  // the end, 101.5, lies 1.5 away
      {1, 5, 100.5f, &west},  {1, 5, 102.5f, &west}, {1, 5, 102.6f, nullptr}, {2, 5, 50.0f, &west},
      {2, 5, 49.0f, &west},   {2, 5, 101.5f, nullptr}, {1, 5, 50.0f, nullptr}, {0, 5, 101.5f, nullptr},
      {1, 0, 101.5f, nullptr}, {2, 6, 2.0f, &east},   {1, 6, 9.0f, &east},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(overview->GetPlatFormObj(c.dir, c.edge, c.offset), c.expected)
        << "dir " << c.dir << " edge " << c.edge << " offset " << c.offset;
  }
}

// Three numbers are needed, and an empty part as in "7,,9" does not count as one. Numbers outside
// a byte keep their low 8 bits: 300 - 256 = 44, -1 gives 255 and 256 gives 0.
TEST(TrainsOverview, ColourTextsWithoutThreeNumbersKeepTheKeysDefault) {
  struct Case {
    const char* text;
    COLORREF arrival;
  };
  const Case cases[] = {
      {"1,2,3", RGB(1, 2, 3)},          {"300,-1,256", RGB(44, 255, 0)},  // each part cut to 8 bits
      {"1,2", RGB(255, 0, 0)},          {"red", RGB(255, 0, 0)},
      {"", RGB(255, 0, 0)},             {"7,,9", RGB(255, 0, 0)},
  };
  for (const Case& c : cases) {
    TempKvRoot root("ats-colours");
    root.Put("cfg/ats.ini", std::string("[PlatForm]\r\nARRIVAL=") + c.text + "\r\nDISARRIVAL=" + c.text + "\r\n");
    std::unique_ptr<CAtsObj> overview = OverviewNaming("ats.ini");
    ASSERT_NE(overview, nullptr);
    EXPECT_EQ(overview->GetArrivalColor(), c.arrival) << c.text;
    // The two keys have different defaults, red and blue. No valid text in the table spells red,
    // so red for the arrival means that the default was taken.
    const COLORREF departure = c.arrival == RGB(255, 0, 0) ? RGB(0, 0, 255) : c.arrival;
    EXPECT_EQ(overview->GetDisArrivalColor(), departure) << c.text;
  }
}

TEST(TrainsOverview, FourCornerHandlesWithTheirCursorsAndNoRotationHandle) {
  // The cursors are loaded first because the checks below compare the current cursor with entries
  // of _objCursors.
  LoadObjectCursors();
  PaintFlag editor(1);
  CAtsObj overview(CFRect(0, 0, 100, 100));
  CRectObj rect(CFRect(0, 0, 100, 100));
  EXPECT_EQ(overview.GetHandleCount(), 4u);
  for (UINT i = 0; i < 4; ++i) EXPECT_EQ(overview.HitTestHandles(overview.GetHandlePos(i), nullptr), static_cast<int>(i));
  ASSERT_EQ(rect.HitTestHandles(rect.GetHandlePos(4), nullptr), 4) << "a rectangle has a rotation handle";
  // Handle 4 is asked of the rectangle, which has the same bounds, to get the point where a
  // rotation handle would be.
  EXPECT_EQ(overview.HitTestHandles(rect.GetHandlePos(4), nullptr), -1) << "the overview has none";
  CAtsObj tiny(CFRect(0, 0, 5, 5));
  EXPECT_EQ(tiny.HitTestHandles(tiny.GetHandlePos(0), nullptr), -1) << "no handles on an object smaller than one";

  ::SetCursor(nullptr);
  overview.SetObjectStatus(OBJECT_STATUS_NORMAL);
  EXPECT_EQ(overview.SetCursor(CFPoint(50, 50), nullptr), 0) << "status 1 changes no cursor";
  EXPECT_EQ(::GetCursor(), nullptr);
  overview.SetObjectStatus(OBJECT_STATUS_SELECTED);
  for (UINT i = 0; i < 4; ++i) {
    EXPECT_EQ(overview.SetCursor(overview.GetHandlePos(i), nullptr), 1) << i;
    EXPECT_EQ(::GetCursor(), _objCursors[i]) << i;
  }
  EXPECT_EQ(overview.SetCursor(CFPoint(50, 50), nullptr), 1);
  EXPECT_EQ(::GetCursor(), _objCursors[4]) << "the move cursor inside";
}
