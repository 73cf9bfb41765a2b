// Train overview, track edges and nodes in display files and data blocks: round trips, what
// reading resets, a crafted connection count, clones, and the overview's settings clamping.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "LiveDataFixtures.h"
#include "RecordFiles.h"
#include "graph/AtsEdge.h"
#include "graph/AtsObj.h"
#include "graph/ObjFactory.h"

using namespace livedata_test;

namespace {

// Writes overviews, edges and nodes to files and data blocks or clones them, then compares what
// comes back with what went in. EdgeInfo and EdgeWithLinks fill an edge with recognisable values,
// and the round-trip helpers return a new object that the test owns. What is kept depends on the
// route: a file carries an edge's connections, while a clone does not. Some settings, such as the
// draw type and a node's brush, are expected to come back at fixed values.
STRUCT_ATSEDGEINFO EdgeInfo(int id, float length, BYTE key, const char* name) {
  STRUCT_ATSEDGEINFO info{};
  info.nEdgeId = id;
  info.fLength = length;
  info.nKey = key;
  info.nDir = 2;
  info.nSegFlag = 9;
  std::strncpy(info.szName, name, sizeof info.szName - 1);
  return info;
}

// EdgeInfo leaves nLinkNum at 0 and the links are added afterwards through Link(), so the count of
// 3 found after reading is not one the test stored itself. Object ids run from 1000, which makes a
// lost or swapped entry visible.
std::unique_ptr<CAtsEdge> EdgeWithLinks(int count) {
  auto edge = std::make_unique<CAtsEdge>(CFRect(0, 0, 100, 10));
  edge->AddPoint(CFPoint(0, 5), 0);
  edge->AddPoint(CFPoint(100, 5), 1);
  edge->SetObjectInfo(EdgeInfo(7, 100.5f, 2, "上行1"));
  for (int i = 0; i < count; ++i) {
    STRUCT_LINKINFO link{};
    link.nPointIndex = static_cast<WORD>(i);
    link.nFeatureType = static_cast<WORD>(25);
    link.nObjectID = static_cast<DWORD>(1000 + i);
    edge->Link()->Add(link);
  }
  return edge;
}

}  // namespace

TEST(TrainsStore, OverviewKeepsItsSettingsInFileAndBlock) {
  CAtsObj overview(CFRect(10, 20, 42, 52));
  STRUCT_ATSINFO info = overview.GetAtsInfo();
  info.crRun = RGB(1, 2, 3);
  info.crFrameSelect = RGB(4, 5, 6);
  info.nHeight = 20;
  info.nWidth = 40;
  std::strcpy(info.szHeadFile, "ats.ini");
  overview.SetAtsInfo(&info);

  std::unique_ptr<CAtsObj> read = FileRoundTrip(overview);
  ASSERT_NE(read, nullptr);
  const STRUCT_ATSINFO written = overview.GetAtsInfo();
  const STRUCT_ATSINFO back = read->GetAtsInfo();
  // Compares the records byte for byte, so a field that the test does not name is covered too.
  EXPECT_EQ(std::memcmp(&back, &written, sizeof info), 0);
  EXPECT_EQ(read->GetObjectRect(), CFRect(10, 20, 42, 52));
  std::unique_ptr<CAtsObj> copy = BlockRoundTrip(overview);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetObjectRect(), CFRect(10, 20, 42, 52));
  // Clone returns a base pointer that the caller has to free, hence the unique_ptr around the
  // cast.
  std::unique_ptr<CAtsObj> clone(dynamic_cast<CAtsObj*>(overview.Clone()));
  ASSERT_NE(clone, nullptr);
  const STRUCT_ATSINFO cloned = clone->GetAtsInfo();
  EXPECT_EQ(std::memcmp(&cloned, &written, sizeof info), 0);
}

// Zero is replaced by the largest size, 150 high and 250 wide, and larger values are cut to the
// same limits. The limits are separate: 151 becomes 150 as a height but stays 151 as a width.
TEST(TrainsStore, SetAtsInfoClampsTheSizeAndCutsTheHeadFile) {
  struct Case {
    int given;
    int height;
    int width;
  };
  const Case cases[] = {{0, 150, 250}, {151, 150, 151}, {200, 150, 200}, {255, 150, 250}, {20, 20, 20}};
  for (const Case& c : cases) {
    CAtsObj overview;
    STRUCT_ATSINFO info = overview.GetAtsInfo();
    info.nHeight = static_cast<BYTE>(c.given);
    info.nWidth = static_cast<BYTE>(c.given);
    overview.SetAtsInfo(&info);
    EXPECT_EQ(overview.GetAtsInfo().nHeight, c.height) << c.given;
    EXPECT_EQ(overview.GetAtsInfo().nWidth, c.width) << c.given;
  }
  CAtsObj overview;
  STRUCT_ATSINFO info = overview.GetAtsInfo();
  std::memset(info.szHeadFile, 'h', sizeof info.szHeadFile);  // 24 bytes, no terminator: 30 given
  overview.SetAtsInfo(&info);
  // The last of the 24 bytes is given up for the terminator, which leaves 23 characters.
  EXPECT_EQ(std::string(overview.GetAtsInfo().szHeadFile), std::string(23, 'h'));
}

TEST(TrainsStore, EdgeWritesItsConnectionsAfterItsRecordAndReadsThemBack) {
  std::unique_ptr<CAtsEdge> edge = EdgeWithLinks(3);
  // Set to something other than 1, so that the 1 found after reading shows a reset.
  edge->SetDrawType(2);
  std::unique_ptr<CAtsEdge> read = FileRoundTrip(*edge);
  ASSERT_NE(read, nullptr);
  const STRUCT_ATSEDGEINFO info = read->GetObjectInfo();
  EXPECT_EQ(info.nLinkNum, 3);
  EXPECT_EQ(info.nEdgeId, 7);
  EXPECT_FLOAT_EQ(info.fLength, 100.5f);
  EXPECT_EQ(info.nKey, 2);
  EXPECT_EQ(info.nDir, 2);
  EXPECT_EQ(info.nSegFlag, 9);
  EXPECT_EQ(std::string(info.szName), "上行1");
  ASSERT_EQ(read->Link()->GetSize(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(read->Link()->GetAt(i).nPointIndex, i);
    EXPECT_EQ(read->Link()->GetAt(i).nObjectID, 1000u + i);
  }
  EXPECT_EQ(read->GetDrawType(), 1) << "the draw type is not stored";
  EXPECT_EQ(read->GetPointCount(), 2u);
}

// The connections are the last thing written, so cutting LINKINFO_SIZE bytes off the end removes
// exactly the third one. Reading then reports failure but still hands back an edge, with no
// connections at all instead of the two that are complete, and with its count set to 0 to agree
// with the empty list.
TEST(TrainsStore, EdgeRefusesACountBeyondTheFile) {
  std::unique_ptr<CAtsEdge> edge = EdgeWithLinks(3);
  File file(std::tmpfile());
  WriteWithBlock(file.get(), edge.get());
  // Drop the last entry: the stored count 3 now promises more than the file holds.
  const long size = FileSize(file.get());
  Bytes bytes(static_cast<size_t>(size));
  ASSERT_EQ(std::fread(bytes.data(), 1, bytes.size(), file.get()), bytes.size());
  bytes.resize(bytes.size() - LINKINFO_SIZE);
  File cut = FileWith(bytes);
  // Starts at neither success nor failure, so the 0 checked below must have been written by the
  // read.
  int ok = -1;
  std::unique_ptr<CBaseObj> read = ReadWithBlock(cut.get(), SHAPE_ATSEDGE, &ok);
  EXPECT_EQ(ok, 0);
  auto* readEdge = dynamic_cast<CAtsEdge*>(read.get());
  ASSERT_NE(readEdge, nullptr);
  EXPECT_EQ(readEdge->Link()->GetSize(), 0);
  EXPECT_EQ(readEdge->GetObjectInfo().nLinkNum, 0);
}

// The count is reset along with the list. A clone that kept the 3 would claim connections it does
// not have.
TEST(TrainsStore, EdgeCloneAndBlockCarryTheLineButNoConnections) {
  std::unique_ptr<CAtsEdge> edge = EdgeWithLinks(3);
  std::unique_ptr<CAtsEdge> clone(dynamic_cast<CAtsEdge*>(edge->Clone()));
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->GetObjectInfo().nLinkNum, 0);
  EXPECT_EQ(clone->Link()->GetSize(), 0);
  EXPECT_EQ(clone->GetObjectInfo().nEdgeId, 7);
  EXPECT_FLOAT_EQ(clone->GetObjectInfo().fLength, 100.5f);
  EXPECT_EQ(clone->GetObjectInfo().nKey, 2);
  EXPECT_EQ(std::string(clone->GetObjectInfo().szName), "上行1");
  EXPECT_EQ(clone->GetPointCount(), 2u);

  std::unique_ptr<CAtsEdge> copy = BlockRoundTrip(*edge);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetPointCount(), 2u);
  EXPECT_EQ(copy->GetPointPos(1), CFPoint(100, 5));
}

TEST(TrainsStore, NodeKeepsItsRecordAndTakesTheNodeBrush) {
  CAtsNode node(CFRect(0, 0, 12, 12));
  node.SetObjectInfo(STRUCT_ATSNODEINFO{42, 123.25f});
  // Red and not hollow, the opposite of what a node is expected to have, so the blue hollow brush
  // seen after reading and cloning cannot come from here.
  CBrushStyle brush;
  brush.m_color = RGB(255, 0, 0);
  brush.m_hollowFlag = 0;
  node.SetBrushStyle(brush);
  std::unique_ptr<CAtsNode> read = FileRoundTrip(node);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->GetObjectInfo().nNodeId, 42);
  EXPECT_FLOAT_EQ(read->GetObjectInfo().fChainage, 123.25f);
  EXPECT_EQ(read->GetBrushStyle().m_color, RGB(0, 0, 255));
  EXPECT_EQ(read->GetBrushStyle().m_hollowFlag, 1);
  std::unique_ptr<CAtsNode> clone(dynamic_cast<CAtsNode*>(node.Clone()));
  EXPECT_EQ(clone->GetObjectInfo().nNodeId, 42);
  EXPECT_EQ(clone->GetBrushStyle().m_color, RGB(0, 0, 255));
}

// An edge and a null pointer are mixed in and have to be passed over without upsetting the order,
// by which an edge tells its first node from its second.
TEST(TrainsStore, WndNodesKeepsTheNodesInListOrder) {
  CAtsNode first, second;
  CAtsEdge other;
  CEasyList objects;
  objects.AddLast(&first);
  objects.AddLast(&other);
  objects.AddLast(nullptr);
  objects.AddLast(&second);
  CAtsEdge edge;
  edge.WndNodes(objects);
  ASSERT_EQ(edge.GetWndNodes()->GetListLen(), 2);
  EXPECT_EQ(edge.GetWndNodes()->GetNth(0), &first);
  EXPECT_EQ(edge.GetWndNodes()->GetNth(1), &second);
}
