// Link nodes, link lines and road sections: files, data blocks, copies, the toward code, the road
// label along the visible runs; the factory's table for these classes; picture device records.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "RecordFiles.h"
#include "SymbolFixtures.h"
#include "TempRoot.h"
#include "WorldCanvas.h"
#include "gif_test_builder.h"
#include "graph/ClassVersion.h"
#include "graph/ImageObj.h"
#include "graph/LinkLine.h"
#include "graph/ObjFactory.h"
#include "graph/PointDevice.h"
#include "graph/PolyLine.h"
#include "graph/RunPath.h"

using namespace symbol_test;

namespace {

// For a count of 3 the point indexes run 3, 2, 1, the feature types 0, 7, 14 and the ids 1000,
// 1001, 1002. Indexes falling while ids rise would expose a reader that sorts the entries or mixes
// up the fields.
void AddEntries(CBaseObj& obj, int count) {
  for (int i = 0; i < count; ++i) {
    STRUCT_LINKINFO link{static_cast<WORD>(count - i), static_cast<WORD>(7 * i), static_cast<DWORD>(1000 + i)};
    obj.Link()->Add(link);
  }
}

// Returns the object ids in list order, so that comparing two vectors checks order and count
// together.
std::vector<DWORD> Ids(CBaseObj& obj) {
  std::vector<DWORD> ids;
  for (INT_PTR i = 0; i < obj.Link()->GetSize(); ++i) ids.push_back((*obj.Link())[i].nObjectID);
  return ids;
}

// A display's worth of objects written after a class-version block, read back through the factory.
std::vector<std::unique_ptr<CBaseObj>> RoundTrip(const std::vector<CBaseObj*>& objects) {
  File file(std::tmpfile());
  // The class-version block must come first in the file and be written before an object is. The
  // same holds on reading, where it is loaded ahead of the first shape number.
  EXPECT_EQ(RWClassVersionInfo(file.get(), 1), 1);
  for (CBaseObj* obj : objects) {
    const int shape = obj->GetObjectShape();
    // The shape number precedes the object's own data because the reader needs it to choose the
    // class to create.
    std::fwrite(&shape, 4, 1, file.get());
    EXPECT_EQ(obj->RWPicFile(file.get(), 1), 1);
  }
  // The version tables are shared state. Releasing them between writing and reading makes the
  // second half work from the block in the file.
  FreeClassVersionInfo();
  // The C library requires a repositioning call between writing to a stream and reading from it,
  // so this does more than go back to the start.
  std::rewind(file.get());
  EXPECT_EQ(RWClassVersionInfo(file.get(), 0), 1);
  std::vector<std::unique_ptr<CBaseObj>> read;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    int shape = 0;
    EXPECT_EQ(std::fread(&shape, 4, 1, file.get()), 1u);
    // The vector takes ownership at once. A shape the factory does not know leaves a null entry,
    // which keeps the positions in step with the input. The checks are EXPECT because ASSERT
    // cannot be used in a function that returns a value.
    read.emplace_back(NewPlenwickShape(shape));
    EXPECT_NE(read.back(), nullptr);
    if (read.back()) {
      EXPECT_EQ(read.back()->RWPicFile(file.get(), 0), 1);
    }
  }
  FreeClassVersionInfo();
  return read;
}

// Points are added at their own index, so they keep the order of the vector, and the layout is
// worked out once all are in. The pointer passed in is handed back; ownership does not change.
CLinkLine* Line(CLinkLine* line, std::vector<CFPoint> points) {
  for (std::size_t i = 0; i < points.size(); ++i) line->AddPoint(points[i], static_cast<int>(i));
  line->CalcLayout();
  line->SetObjectStatus(OBJECT_STATUS_NORMAL);
  return line;
}

// Exposes the label switch of a road section.
class RoadProbe : public CRoadSect {
 public:
  int LabelOn() const { return m_bDrawLabel; }
};

}  // namespace

TEST(LinkObjectTest, FilesKeepEntriesInOrderAndDropTheArrows) {
  CLinkNode node(CFRect(0, 0, 10, 10));
  AddEntries(node, 3);
  CLinkLine line;
  Line(&line, {CFPoint(0, 0), CFPoint(50, 0), CFPoint(50, 50)});
  AddEntries(line, 2);
  // These four settings are changed from their defaults so that the checks after reading can tell
  // a lost value from a stored one.
  line.SetFrontArrowType(ARROW_SWALLOW);
  line.SetRearLength(77);
  line.SetTowardCode("NORTH");
  line.SetTowardType(4);
  RoadProbe road;
  Line(&road, {CFPoint(0, 0), CFPoint(100, 0)});
  road.SetRoadName("中山路");
  road.SetDrawLabelFlag(0);
  AddEntries(road, 1);
  // A node without entries goes last. It has to be found exactly where the road's record ends, so
  // a road reader that takes too many or too few bytes would fail here.
  CLinkNode bare(CFRect(5, 5, 6, 6));

  auto read = RoundTrip({&node, &line, &road, &bare});
  ASSERT_EQ(read.size(), 4u);
  EXPECT_EQ(read[0]->GetObjectShape(), SHAPE_LINKNODE);
  EXPECT_EQ(Ids(*read[0]), (std::vector<DWORD>{1000, 1001, 1002}));
  // The first of three entries got point index 3 - 0, and the second got feature type 7 x 1.
  EXPECT_EQ((*read[0]->Link())[0].nPointIndex, 3);
  EXPECT_EQ((*read[0]->Link())[1].nFeatureType, 7);
  EXPECT_EQ(read[0]->GetObjectRect(), CFRect(0, 0, 10, 10));

  auto* lineRead = dynamic_cast<CLinkLine*>(read[1].get());
  ASSERT_NE(lineRead, nullptr);
  EXPECT_EQ(Ids(*lineRead), (std::vector<DWORD>{1000, 1001}));
  EXPECT_EQ(lineRead->GetPointCount(), 3u);
  // An untouched line supplies the expected defaults, so the test does not repeat their values.
  CLinkLine fresh;
  EXPECT_EQ(lineRead->GetFrontArrowType(), fresh.GetFrontArrowType()) << "arrows are not stored";
  EXPECT_EQ(lineRead->GetRearLength(), fresh.GetRearLength());
  EXPECT_EQ(lineRead->GetTowardCode(), nullptr);
  EXPECT_EQ(lineRead->GetTowardType(), -1);

  auto* roadRead = dynamic_cast<CRoadSect*>(read[2].get());
  ASSERT_NE(roadRead, nullptr);
  EXPECT_STREQ(roadRead->GetRoadName(), "中山路");
  EXPECT_STREQ(roadRead->GetLabelContent(), "中山路");
  EXPECT_EQ(Ids(*roadRead), (std::vector<DWORD>{1000}));
  EXPECT_EQ(read[3]->Link()->GetSize(), 0) << "a count of 0 is followed by the next object at once";
  EXPECT_EQ(read[3]->GetObjectRect(), CFRect(5, 5, 6, 6));

  // The label is on after reading even though it was off when written.
  File file(std::tmpfile());
  // This repeats the round trip by hand because the factory creates a plain CRoadSect, which does
  // not expose the label switch; the probe has to do the reading itself.
  ASSERT_EQ(RWClassVersionInfo(file.get(), 1), 1);
  ASSERT_EQ(road.RWPicFile(file.get(), 1), 1);
  FreeClassVersionInfo();
  std::rewind(file.get());
  ASSERT_EQ(RWClassVersionInfo(file.get(), 0), 1);
  RoadProbe probe;
  ASSERT_EQ(probe.RWPicFile(file.get(), 0), 1);
  FreeClassVersionInfo();
  EXPECT_EQ(probe.LabelOn(), 1);
  EXPECT_EQ(road.LabelOn(), 0);
}

TEST(LinkObjectTest, ACountBeyondTheFileGivesNoEntries) {
  CLinkNode node(CFRect(0, 0, 10, 10));
  AddEntries(node, 2);
  File file(std::tmpfile());
  ASSERT_EQ(RWClassVersionInfo(file.get(), 1), 1);
  ASSERT_EQ(node.RWPicFile(file.get(), 1), 1);
  FreeClassVersionInfo();
  const long size = FileSize(file.get());
  Bytes bytes(static_cast<std::size_t>(size));
  std::rewind(file.get());
  ASSERT_EQ(std::fread(bytes.data(), 1, bytes.size(), file.get()), bytes.size());
  // Three bytes are cut from the end, so the stored count still says 2 while the last entry is
  // incomplete.
  bytes.resize(bytes.size() - 3);
  File cut = FileWith(bytes);
  ASSERT_EQ(RWClassVersionInfo(cut.get(), 0), 1);
  CLinkNode read;
  // The target starts with an entry of its own, so the empty list afterwards shows that a failed
  // read drops old entries as well as partly read ones.
  AddEntries(read, 1);
  EXPECT_EQ(read.RWPicFile(cut.get(), 0), 0);
  EXPECT_EQ(read.Link()->GetSize(), 0);
  FreeClassVersionInfo();
}

TEST(LinkObjectTest, DataBlocksAndCopies) {
  CLinkNode node(CFRect(0, 0, 10, 10));
  AddEntries(node, 2);
  STRUCT_LINKINFO late{9, 9, 99};
  // Added by hand after the first two, this makes three entries with the ids 1000, 1001 and 99.
  node.Link()->Add(late);
  CLinkLine line;
  Line(&line, {CFPoint(0, 0), CFPoint(10, 10)});
  AddEntries(line, 1);
  line.SetTowardType(12);
  line.SetTowardCode("EAST");
  CRoadSect road;
  Line(&road, {CFPoint(0, 0), CFPoint(10, 0), CFPoint(20, 5)});
  road.SetRoadName("长江路");
  AddEntries(road, 2);

  struct Case {
    CBaseObj* source;
    CBaseObj* target;
    int entries;
  };
  CLinkNode nodeTarget;
  CLinkLine lineTarget;
  CRoadSect roadTarget;
  // The target has a toward code before loading. Since the block carries none, the old one must
  // not survive: it becomes an empty string, not null as in a line that never had a code.
  lineTarget.SetTowardCode("OLD");
  const Case cases[] = {{&node, &nodeTarget, 3}, {&line, &lineTarget, 1}, {&road, &roadTarget, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source->GetObjectShape());
    // GetObjLength sizes the buffer that GetObjectData then fills, so the two must agree to the
    // byte. SetObjectData reports how much it consumed, and the same length is expected there and
    // from the loaded target.
    const int length = c.source->GetObjLength();
    std::vector<char> block(static_cast<std::size_t>(length));
    char* at = block.data();
    ASSERT_EQ(c.source->GetObjectData(&at), 1);
    int used = 0;
    ASSERT_EQ(c.target->SetObjectData(block.data(), used), 1);
    EXPECT_EQ(used, length);
    EXPECT_EQ(c.target->GetObjLength(), length);
    EXPECT_EQ(Ids(*c.target), Ids(*c.source));
    EXPECT_EQ(c.target->Link()->GetSize(), c.entries);
  }
  EXPECT_EQ(lineTarget.GetTowardType(), 12);
  ASSERT_NE(lineTarget.GetTowardCode(), nullptr);
  EXPECT_STREQ(lineTarget.GetTowardCode(), "") << "the block carries no toward code";
  // The source still holds "EAST" and the target an empty code, yet their lengths match: the
  // toward code does not count towards the block length.
  EXPECT_EQ(line.GetObjLength(), lineTarget.GetObjLength());

  // A clone takes over rectangle, points and shape but starts without link entries, toward code or
  // road name. Code that needs those on the copy has to set them itself.
  std::unique_ptr<CBaseObj> nodeClone(node.Clone());
  std::unique_ptr<CBaseObj> lineClone(line.Clone());
  std::unique_ptr<CBaseObj> roadClone(road.Clone());
  EXPECT_EQ(nodeClone->Link()->GetSize(), 0);
  EXPECT_EQ(nodeClone->GetObjectRect(), node.GetObjectRect());
  EXPECT_EQ(lineClone->Link()->GetSize(), 0);
  EXPECT_EQ(static_cast<CLinkLine*>(lineClone.get())->GetPointCount(), 2u);
  EXPECT_EQ(static_cast<CLinkLine*>(lineClone.get())->GetTowardCode(), nullptr);
  auto* roadCopy = static_cast<CRoadSect*>(roadClone.get());
  EXPECT_EQ(roadCopy->GetObjectShape(), SHAPE_ROADSECT);
  EXPECT_EQ(roadCopy->Link()->GetSize(), 0);
  EXPECT_STREQ(roadCopy->GetRoadName(), "");
  EXPECT_EQ(roadCopy->GetPointCount(), 3u);

  EXPECT_EQ(node.GetHandleCount(), 4u);
  EXPECT_EQ(node.IsTopu(), 1);
  EXPECT_EQ(line.IsTopu(), 1);
  EXPECT_EQ(road.IsDevice(), 0);
}

TEST(LinkObjectTest, TowardCodesAndRoadNames) {
  CLinkLine line;
  EXPECT_EQ(line.GetTowardCode(), nullptr);
  // Null on a line without a code leaves it without one; no empty string is created.
  line.SetTowardCode(nullptr);
  EXPECT_EQ(line.GetTowardCode(), nullptr);
  line.SetTowardCode("up-Line");
  // The pointer is kept to compare addresses later, once a different code has been written.
  char* held = line.GetTowardCode();
  ASSERT_NE(held, nullptr);
  line.SetTowardCode("UP-LINE");
  EXPECT_STREQ(line.GetTowardCode(), "up-Line") << "the same code in other letter case changes nothing";
  line.SetTowardCode("down");
  EXPECT_STREQ(line.GetTowardCode(), "down");
  EXPECT_EQ(line.GetTowardCode(), held) << "the buffer is reused";
  // 22 letters and a two-byte character make 24 bytes, one more than the code holds, so the
  // character is left out whole.
  const std::string cut = std::string(22, 'T') + "向";
  line.SetTowardCode(cut.c_str());
  EXPECT_EQ(std::string(line.GetTowardCode()), std::string(22, 'T'));

  CRoadSect road;
  // Of the 25 bytes 23 fit: 21 letters and the first two-byte character. The second character is
  // dropped whole.
  const std::string name = std::string(21, 'R') + "路口";  // 25 bytes
  road.SetRoadName(name.c_str());
  EXPECT_EQ(std::string(road.GetRoadName()), std::string(21, 'R') + "路");
  EXPECT_STREQ(road.GetLabelContent(), road.GetRoadName());
  // Null is ignored and the name stays, so it cannot be used to clear a road name.
  road.SetRoadName(nullptr);
  EXPECT_EQ(std::string(road.GetRoadName()), std::string(21, 'R') + "路");

  CPolyLine poly(FRECT{0, 0, 0, 0});
  poly.AddPoint(CFPoint(1, 2), 0);
  poly.AddPoint(CFPoint(30, 40), 1);
  poly.CalcLayout();
  // Init takes the points and rectangle of the polyline and clears the road name set above.
  road.Init(&poly);
  EXPECT_STREQ(road.GetRoadName(), "");
  EXPECT_EQ(road.GetObjectRect(), poly.GetObjectRect());
  ASSERT_EQ(road.GetPointCount(), 2u);
  EXPECT_EQ(road.GetPointPos(1), CFPoint(30, 40));
}

TEST(LinkObjectTest, TheRoadLabelIsDrawnOncePerVisibleRun) {
  WorldCanvas canvas(200, 1);
  ASSERT_TRUE(canvas.Ready());
  // Out of the window to the right at world y 150 (client 50), back in at world y 60 (client 140).
  CRoadSect road;
  // World y grows upwards on this 200-high canvas, so client y is 200 minus world y. The stretch
  // at x = 300 lies outside the window and splits the path into two visible runs.
  Line(&road, {CFPoint(20, 150), CFPoint(300, 150), CFPoint(300, 60), CFPoint(20, 60)});
  road.SetRoadName("解放路");
  // The label gets a colour of its own, so that counting red pixels finds the text and nothing
  // else.
  road.SetLabelColor(kRed);
  road.DrawDynaLabel(&canvas.dc, &canvas.driver, 1);
  Snapshot(canvas.surface, "roadsect-label");
  // The bands follow the two runs: rows 20 to 60 take in the first at client y 50, and rows 110 to
  // 150 the second at 140. The gap between them must hold no red at all.
  const int upper = CountColour(canvas.surface, RECT{0, 20, 200, 60}, kRed);
  const int lower = CountColour(canvas.surface, RECT{0, 110, 200, 150}, kRed);
  EXPECT_GT(upper, 20) << "the first run";
  EXPECT_GT(lower, 20) << "the second run";
  EXPECT_EQ(CountColour(canvas.surface, RECT{0, 62, 200, 108}, kRed), 0) << "nothing between the runs";

  // Limited to its own rectangle the section is one run along the whole path, inside and outside
  // the window; switched off or without text, nothing.
  canvas.surface.Fill(0xFFFFFF);
  // The surface has just been refilled with white, so red found now could come only from this
  // second drawing.
  road.SetDrawLabelFlag(0);
  road.DrawDynaLabel(&canvas.dc, &canvas.driver, 1);
  EXPECT_EQ(CountColour(canvas.surface, RECT{0, 0, 200, 200}, kRed), 0);
}

TEST(LinkObjectTest, TheNewClassesStoreTheirColumnTables) {
  for (const char* name : {"CPointObj", "CPowerBase", "CLinkNode", "CLinkLine"}) {
    // A name missing from the table leaves this false. A name that is present also needs both
    // functions, the one that reads and writes the column table and the one that frees it.
    bool registered = false;
    for (const CLASS_VERSION_ENTRY& entry : g_ClassVersionTable) {
      if (std::strcmp(entry.szClassName, name) == 0) registered = entry.pfnRWPicColInfo && entry.pfnFreeColInfo;
    }
    EXPECT_TRUE(registered) << name;
  }
}

TEST(LinkObjectTest, APictureGivesItsDeviceRecordWhenAnimated) {
  TempRoot root;
  // The run path must be set before SetImageFile: the picture is given as a bare "spin.gif" while
  // the file lies in the bmp folder below this root.
  SetRunPath(root.Path().c_str());
  gif_test::GifBuilder gif(16, 16, {0x00FF00, 0x000000});
  gif_test::GifBuilder::Image box;
  box.width = 16;
  box.height = 16;
  gif.GraphicControl(1, false, 0, 5).ImageFromPixels(box, gif_test::Bytes(16 * 16, 0)).Trailer();
  root.WriteFile("bmp/spin.gif", gif.Text());

  CImageObj animated(CFRect(0, 0, 10, 10));
  animated.SetImageFile("spin.gif");
  char code[] = "DEV-9";
  char point[] = "YX-9";
  animated.SetGifDevCode(code);
  animated.SetGifYxCode(point);
  animated.SetGifDevType(-4);
  STRUCT_DEVBASEINFO info;
  // The fill pattern makes untouched fields recognisable: a two-byte field that is left alone
  // reads 0x1111.
  std::memset(&info, 0x11, sizeof info);
  ASSERT_EQ(animated.GetDevInfo(info), 1);
  EXPECT_EQ(info.nDevType, -4);
  EXPECT_STREQ(info.szDevCode, "DEV-9");
  EXPECT_STREQ(info.szYxCode, "YX-9");
  EXPECT_EQ(info.nUGrade, 0x1111) << "other fields are left as they are";
  EXPECT_EQ(static_cast<unsigned char>(info.szAttchCode[0]), 0x11);

  // No such picture exists, so the object is not animated and has no device record. A different
  // fill, 0x22, tells this check apart from what the first record left behind.
  CImageObj still(CFRect(0, 0, 10, 10));
  still.SetImageFile("none.bmp");
  std::memset(&info, 0x22, sizeof info);
  EXPECT_EQ(still.GetDevInfo(info), 0);
  EXPECT_EQ(info.nDevType, 0x2222) << "nothing written";
  // The run path is global, so it is cleared again for the tests that follow.
  SetRunPath("");
}
