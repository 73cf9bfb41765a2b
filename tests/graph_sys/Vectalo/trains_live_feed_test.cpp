// The train view fed as the runtime feeds it: a train record written into the real-time table
// "ats" the way the train-position process writes it, its "ATS" descriptor field read back through
// the database client and handed to the marker, and the overview, track and marker drawn before and
// after the train moves on to the next piece and reaches a platform.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AtsRecord.h"
#include "Kestane/RdbAdmin.h"
#include "Kestane/RdbCltAccess.h"
#include "Kestane/RdbTable.h"
#include "TempRoot.h"
#include "WorldCanvas.h"
#include "graph/AtsEdge.h"
#include "graph/AtsObj.h"
#include "graph/AtsTrain.h"
#include "graph/RectObj.h"
#include "graph/ClassVersion.h"
#include "graph/ObjFactory.h"
#include "RecordFiles.h"
#include "LiveDataFixtures.h"

namespace {

constexpr int kTrainsLiveFeedSize = 400;
constexpr long kTrainBase = 1300;
constexpr COLORREF kStandingColour = RGB(200, 0, 200);

// The sample tree's settings and data in a temporary KVROOT, with its real-time database made.
class SampleRoot : public TempRoot {
 public:
  SampleRoot() {
    for (const char* folder : {"cfg", "data"}) {
      std::filesystem::copy(std::string(PROJECT_SAMPLE_DIR) + "/" + folder, Join(folder),
                            std::filesystem::copy_options::recursive);
    }
    ready_ = rdb::CreateDatabase(true, message_) == 0;
  }
  bool Ready() const { return ready_; }
  const std::string& Message() const { return message_; }

 private:
  std::string message_;
  bool ready_ = false;
};

// Writes one train item into its "ats" record as the train-position process does: the record
// copied out, filled from the item, written back whole under its lock.
bool WriteTrain(const S_TRAIN& item) {
  std::string password;
  if (!rdb::GetClientPassword("sa", password)) return false;
  CRdbKeyTable table;
  if (table.Login("sa", password.c_str()) != RDB_OK || table.OpenTableByName("ats", 0) != RDB_OK) return false;
  char key[24];
  FormatAtsKey(item.index, key);
  AtsTableRecord record;
  void* address = table.GetRcdByKey(key, &record);
  if (!address) return false;
  ApplyTrainItem(record, item, kTrainBase);
  return table.WriteRcd(address, &record) == RDB_OK;
}

// The record's "ATS" field as the runtime's subscription hands it over.
bool ReadDescriptor(const char* key, SREALDB_VAR& value) {
  std::string password;
  if (!rdb::GetClientPassword("sa", password)) return false;
  CRdbCltAccess access;
  access.SetUserPwd("sa", password.c_str());
  SRDB_PARAINFO unit{};
  std::strcpy(unit.TableName, "ats");
  std::strcpy(unit.PointCode, key);
  std::strcpy(unit.FieldName, "ATS");
  return access.SendGetDataPara(1, &unit, 0) == 1 && access.GetVal(0, &value) == RDB_OK;
}

S_TRAIN Train(DWORD centimetres) {
  S_TRAIN item{};
  item.index = 1;
  item.direction = 1;
  item.parentEdge = 101;
  item.offset = centimetres;
  item.headCode = 1;
  item.state = 4;
  item.tdn = 321;
  return item;
}

int Count(WorldCanvas& canvas, int cx, int cy, int half, COLORREF colour) {
  int count = 0;
  for (int y = cy - half; y <= cy + half; ++y) {
    for (int x = cx - half; x <= cx + half; ++x) count += canvas.dc.GetPixel(x, y) == colour ? 1 : 0;
  }
  return count;
}

// A display's train view: overview (settings and ini from its record), a platform symbol, and
// edge 101 drawn as two pieces through three nodes: key 1 from world (50, 200) to (250, 200) over
// chainage 0..200, key 2 from (250, 200) to (330, 260) over 200..300.
class TrainView {
 public:
  TrainView() {
    CAtsObj stored(CFRect(10, 360, 42, 392));
    STRUCT_ATSINFO info = stored.GetAtsInfo();
    info.nHeight = 20;
    info.nWidth = 40;
    info.crStop = kStandingColour;
    std::strcpy(info.szHeadFile, "ats_view.ini");
    stored.SetAtsInfo(&info);
    overview = livedata_test::FileRoundTrip(stored);

    platform.SetObjectRect(CFRect(300, 100, 360, 120));
    platform.SetObjectName("东站台");
    platform.SetLineStyle(CLineStyle(0, RGB(0, 0, 0), 2));

    const CFPoint at[3] = {CFPoint(50, 200), CFPoint(250, 200), CFPoint(330, 260)};
    const float chainage[3] = {0, 200, 300};
    for (int i = 0; i < 3; ++i) {
      nodes.push_back(std::make_unique<CAtsNode>(CFRect(at[i].x - 6, at[i].y - 6, at[i].x + 6, at[i].y + 6)));
      nodes.back()->SetObjectInfo(STRUCT_ATSNODEINFO{i + 1, chainage[i]});
    }
    for (int i = 0; i < 2; ++i) {
      auto edge = std::make_unique<CAtsEdge>(CFRect(at[i].x, at[i].y, at[i + 1].x, at[i + 1].y));
      edge->AddPoint(at[i], 0);
      edge->AddPoint(at[i + 1], 1);
      STRUCT_ATSEDGEINFO record{};
      record.nEdgeId = 101;
      record.nKey = static_cast<BYTE>(i + 1);
      record.fLength = chainage[i + 1] - chainage[i];
      edge->SetObjectInfo(record);
      CEasyList ends;
      ends.AddLast(nodes[static_cast<size_t>(i)].get());
      ends.AddLast(nodes[static_cast<size_t>(i) + 1].get());
      edge->WndNodes(ends);
      edges.push_back(std::move(edge));
    }
    // The runtime hands the overview the display's objects in layer order.
    CEasyList objects;
    for (auto& edge : edges) objects.AddLast(edge.get());
    for (auto& node : nodes) objects.AddLast(node.get());
    objects.AddLast(&platform);
    overview->WndEdges(objects);
    overview->WndPlatForms(objects);
  }

  void Draw(WorldCanvas& canvas, CAtsTrain& train) {
    overview->Draw(&canvas.dc, &canvas.driver);
    for (auto& edge : edges) edge->Draw(&canvas.dc, &canvas.driver);
    for (auto& node : nodes) node->Draw(&canvas.dc, &canvas.driver);
    platform.Draw(&canvas.dc, &canvas.driver);
    train.Draw(&canvas.dc, &canvas.driver);
  }

  std::unique_ptr<CAtsObj> overview;
  CRectObj platform;
  std::vector<std::unique_ptr<CAtsNode>> nodes;
  std::vector<std::unique_ptr<CAtsEdge>> edges;
};

}  // namespace

TEST(TrainsLiveFeed, DescriptorFromTheRealTimeTablePlacesTheMarkerAndReportsThePlatform) {
  SampleRoot root;
  ASSERT_TRUE(root.Ready()) << root.Message();
  root.WriteFile("cfg/ats_view.ini",
                 "[CAtsObj]\r\nCOUNT=2\r\n0=普通\r\n1=快车\r\n"
                 "[PlatForm]\r\nARRIVAL=0,160,255\r\nDISARRIVAL=90,90,90\r\nCOUNT=1\r\n"
                 "[PlatForm#0]\r\nId=4\r\nName=东站台\r\nEdge=101\r\nStart=21000\r\nEnd=25000\r\n");
  TrainView view;
  ASSERT_NE(view.overview, nullptr);
  ASSERT_EQ(view.overview->GetPlatFormCount(), 1);

  // The runtime makes the marker from the record's key, then feeds it the descriptor field only.
  STRUCT_ATSDATA data{};
  std::strcpy(data.TrainNo, "01");
  CAtsTrain train(view.overview.get(), data);

  ASSERT_TRUE(WriteTrain(Train(12000)));  // 120 m along edge 101
  SREALDB_VAR value{};
  ASSERT_TRUE(ReadDescriptor("01", value));
  EXPECT_EQ(value.type, RDB_TYPE_STRING);
  EXPECT_STREQ(value.value.strVal, "TrainID=1301\nDir=1\nParentEdge=101\nOffset=120.000\nState=4\nHeadCode=1\nTDN=321\n");
  train.SetValue(TRAIN_DESCRIPTOR, value);
  EXPECT_EQ(std::string(train.GetHeadCode()), "快车(1301)");
  EXPECT_EQ(train.GetData().TDN, 321u);
  unsigned long colour = 1;
  EXPECT_EQ(train.CheckArrivalPlatForm(colour), nullptr) << "not yet at the platform";
  EXPECT_EQ(colour, 1u);

  // Piece 1 runs from client (50, 200) to (250, 200): the head at 120 of 200 is at (170, 200), and
  // a Dir 1 body of length 40 trails from x 120 to 160.
  WorldCanvas before(kTrainsLiveFeedSize, 0);
  ASSERT_TRUE(before.Ready());
  view.Draw(before, train);
  EXPECT_TRUE(before.surface.WritePng(::testing::TempDir() + "vectalo-trains-live-before.png"));
  EXPECT_FLOAT_EQ(train.GetAnchorX(), 170);
  EXPECT_FLOAT_EQ(train.GetAnchorY(), 200);
  EXPECT_EQ(train.GetRotateAngle(), 0);
  EXPECT_GT(Count(before, 125, 197, 3, kStandingColour), 40) << "the body behind the head";
  EXPECT_EQ(before.dc.GetPixel(117, 195), RGB(255, 255, 255)) << "nothing before the body's tail";
  EXPECT_EQ(Count(before, 266, 188, 4, kStandingColour), 0) << "nothing yet on the second piece";
  EXPECT_EQ(before.dc.GetPixel(300, 290), RGB(0, 0, 0)) << "the platform in its own colour";

  // The train moves on to 250 m: 50 m along piece 2, which runs from client (250, 200) to
  // (330, 140), 100 pixels at -36.87 degrees. Head at (250 + 40, 200 - 29); the body turned by
  // -36 degrees (324) trails down to the left, its middle near (266, 188).
  ASSERT_TRUE(WriteTrain(Train(25000)));
  ASSERT_TRUE(ReadDescriptor("01", value));
  train.SetValue(TRAIN_DESCRIPTOR, value);
  CBaseObj* reached = train.CheckArrivalPlatForm(colour);
  ASSERT_EQ(reached, &view.platform) << "the train's head is at the platform's end";
  EXPECT_EQ(colour, RGB(0, 160, 255));
  reached->SetLineStyle(CLineStyle(0, static_cast<COLORREF>(colour), 2));

  WorldCanvas after(kTrainsLiveFeedSize, 0);
  ASSERT_TRUE(after.Ready());
  view.Draw(after, train);
  EXPECT_TRUE(after.surface.WritePng(::testing::TempDir() + "vectalo-trains-live-after.png"));
  EXPECT_FLOAT_EQ(train.GetAnchorX(), 290);
  EXPECT_FLOAT_EQ(train.GetAnchorY(), 171);
  EXPECT_EQ(train.GetRotateAngle(), 324);
  EXPECT_GT(Count(after, 254, 197, 2, kStandingColour), 15) << "the turned body on piece 2";
  EXPECT_EQ(Count(after, 125, 197, 3, kStandingColour), 0) << "gone from piece 1";
  EXPECT_EQ(after.dc.GetPixel(300, 290), RGB(0, 160, 255)) << "the platform in the arrival colour";
  EXPECT_TRUE(train.GetObjectRect().PtInRect(CFPoint(266, 212))) << "the hit rectangle follows the body";

  // Leaving the platform gives the departure colour once.
  ASSERT_TRUE(WriteTrain(Train(28000)));
  ASSERT_TRUE(ReadDescriptor("01", value));
  train.SetValue(TRAIN_DESCRIPTOR, value);
  EXPECT_EQ(train.CheckArrivalPlatForm(colour), &view.platform);
  EXPECT_EQ(colour, RGB(90, 90, 90));
  EXPECT_EQ(train.CheckArrivalPlatForm(colour), nullptr);
}
