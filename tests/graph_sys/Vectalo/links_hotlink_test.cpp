// Hot links: texts, comparison, the hit test, both stored layouts and the focus frame on pixels.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "LayerFixtures.h"
#include "WorldCanvas.h"
#include "graph/ClassVersion.h"
#include "graph/EllipseArc.h"
#include "graph/HotLink.h"
#include "graph/Polygon.h"
#include "graph/RecordReader.h"

namespace {

// Exercises CHotLink as a value holding ids and bounded texts, as a record in a file and as a
// frame drawn around an attached object. Hit tests and focus drawing go through that object, which
// the link does not own, and without one they report no hit and draw nothing. For files,
// RWClassVersionInfo has to run before RWPicFile, because the class versions it loads decide
// between the column record and the older fixed layout. That information is global, so the file
// fixture frees it after a test.
struct ConstructCase {
  std::string target;
  const char* note;  // null: none given
  std::string wantTarget;
  std::string wantNote;
};

TEST(HotLink, ConstructorBoundsTextsAndANoteDefaultsToTheTarget) {
  const std::string longTarget(300, 'a');
  // Cutting plainly at 255 bytes would keep only part of the last character, so the whole
  // character is dropped and 254 bytes remain.
  const std::string gbkTarget = std::string(254, 'b') + "站";  // the character would straddle byte 255
  const ConstructCase cases[] = {
      {"open.gpc", "a note", "open.gpc", "a note"},
      {"open.gpc", nullptr, "open.gpc", "open.gpc"},
      {longTarget, "n", std::string(255, 'a'), "n"},
      {gbkTarget, "n", std::string(254, 'b'), "n"},
  };
  for (const ConstructCase& c : cases) {
    CHotLink link(7, 42, 3, c.target.c_str(), c.note);
    EXPECT_EQ(std::string(link.LinkString()), c.wantTarget);
    EXPECT_EQ(std::string(link.LinkNote()), c.wantNote);
    EXPECT_EQ(link.GetFeatureID(), 7);
    EXPECT_EQ(link.GetObjectID(), 42u);
    EXPECT_EQ(link.LinkType(), 3);
    EXPECT_EQ(link.GetAttachObj(), nullptr);
  }
  CHotLink defaults;
  EXPECT_EQ(defaults.GetFeatureID(), 0);
  // All bits set is the id of a link without an object id; a failed read falls back to this value
  // too.
  EXPECT_EQ(defaults.GetObjectID(), 0xFFFFFFFFu);
  EXPECT_EQ(defaults.LinkType(), 0xFF);
  EXPECT_STREQ(defaults.LinkString(), "");
}

TEST(HotLink, CompareWithIgnoresTheNote) {
  CHotLink link(7, 42, 3, "target", "note");
  // Each case after the first changes one compared field. The last one, "targets", shows that the
  // whole string counts and not just a common prefix.
  struct Case {
    short feature;
    unsigned id;
    unsigned char type;
    const char* target;
    const char* note;
    int want;
  } cases[] = {
      {7, 42, 3, "target", "another note", 1},
      {7, 42, 4, "target", "note", 0},
      {7, 43, 3, "target", "note", 0},
      {8, 42, 3, "target", "note", 0},
      {7, 42, 3, "targets", "note", 0},
  };
  for (const Case& c : cases) {
    CHotLink other(c.feature, c.id, c.type, c.target, c.note);
    EXPECT_EQ(link.CompareWith(other.GetHotLinkInfo()), c.want) << c.target << " " << int(c.type);
  }
  // Only the feature and the object id are asked for here; type and texts play no part.
  EXPECT_EQ(link.IsAttachWith(7, 42), 1);
  EXPECT_EQ(link.IsAttachWith(7, 41), 0);
}

TEST(HotLink, IsActiveGoesThroughTheAttachedObject) {
  CRectObj* box = FilledBox(FRECT{10, 10, 50, 50}, RGB(0, 0, 255));
  CHotLink link(1, 0, 0, "t", nullptr);
  EXPECT_EQ(link.IsActive(CFPoint(20, 20)), 0) << "no object, no hit";
  link.SetAttachObj(box);
  EXPECT_EQ(link.IsActive(CFPoint(20, 20)), 1);
  EXPECT_EQ(link.IsActive(CFPoint(80, 80)), 0);
  CHotLink* clone = link.Clone();
  // A clone starts unattached, so whoever clones a link must attach the object again before hit
  // tests work.
  EXPECT_EQ(clone->GetAttachObj(), nullptr);
  EXPECT_STREQ(clone->LinkString(), "t");
  delete clone;
  // The box is deleted while the link still points to it, so the link's destructor must not touch
  // the attached object.
  delete box;
}

class HotLinkFile : public ::testing::Test {
 protected:
  void TearDown() override { FreeClassVersionInfo(); }
};

TEST_F(HotLinkFile, TheColumnRecordRoundTrips) {
  File f(std::tmpfile());
  ASSERT_EQ(RWClassVersionInfo(f.get(), 1), 1);
  CHotLink written(12, 345, 6, "graph\\next.gpc", "next display");
  // This address is not really a CBaseObj, so writing the link must not follow the pointer.
  written.SetAttachObj(reinterpret_cast<CBaseObj*>(&written));  // never stored
  // Measured after the class-version block, so the difference is the size of the link record
  // alone.
  const long before = std::ftell(f.get());
  ASSERT_EQ(written.RWPicFile(f.get(), 1), 1);
  EXPECT_EQ(std::ftell(f.get()) - before, 528);
  std::rewind(f.get());
  ASSERT_EQ(RWClassVersionInfo(f.get(), 0), 1);
  CHotLink read;
  ASSERT_EQ(read.RWPicFile(f.get(), 0), 1);
  EXPECT_EQ(read.GetFeatureID(), 12);
  EXPECT_EQ(read.GetObjectID(), 345u);
  EXPECT_EQ(read.LinkType(), 6);
  EXPECT_STREQ(read.LinkString(), "graph\\next.gpc");
  EXPECT_STREQ(read.LinkNote(), "next display");
  EXPECT_EQ(read.GetAttachObj(), nullptr);
}

TEST_F(HotLinkFile, TheOld55ByteLayoutKeeps23Characters) {
  // A class-version block without "CHotLink", then one record of the fixed layout.
  Bytes bytes;
  // The first four bytes are the class-version block. The record after it has 2 + 4 + 1 + 24 + 24
  // = 55 bytes: feature, object id, type, target and note.
  PutLE(bytes, 0, 4);
  PutLE(bytes, 9, 2);
  PutLE(bytes, 77, 4);
  bytes.push_back(2);
  const std::string target(24, 'T');  // fills its field: no terminator stored
  Append(bytes, target.data(), 24);
  Bytes note(24, 0);
  std::memcpy(note.data(), "old note", 8);
  Append(bytes, note.data(), 24);
  File f = FileWith(bytes);
  ASSERT_EQ(RWClassVersionInfo(f.get(), 0), 1);
  CHotLink read;
  ASSERT_EQ(read.RWPicFile(f.get(), 0), 1);
  EXPECT_EQ(read.GetFeatureID(), 9);
  EXPECT_EQ(read.GetObjectID(), 77u);
  EXPECT_EQ(read.LinkType(), 2);
  // The 24th byte gives way to the terminator, so a completely filled field loses its last
  // character.
  EXPECT_EQ(std::string(read.LinkString()), std::string(23, 'T'));
  EXPECT_STREQ(read.LinkNote(), "old note");
}

// The record stops after 6 of its 55 bytes. The link must end up with default values, neither the
// earlier contents nor the 77 that could still be read.
TEST_F(HotLinkFile, ACutOldRecordFailsAndKeepsNoHalfLink) {
  Bytes bytes;
  PutLE(bytes, 0, 4);
  PutLE(bytes, 9, 2);
  PutLE(bytes, 77, 4);
  File f = FileWith(bytes);
  ASSERT_EQ(RWClassVersionInfo(f.get(), 0), 1);
  CHotLink read(1, 2, 3, "before", "before");
  EXPECT_EQ(read.RWPicFile(f.get(), 0), 0);
  EXPECT_EQ(vectalo::LastRecordFault(), vectalo::RecordFault::kShortRead);
  EXPECT_EQ(read.GetObjectID(), 0xFFFFFFFFu);
  EXPECT_STREQ(read.LinkString(), "");
}

// World point (x, y) shows at client (x, 200 - y).
class HotLinkFocus : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(canvas_.Ready()); }
  // Converts to COLORREF order, so results can be compared with RGB() and kFocus directly.
  COLORREF At(int x, int y) { return compat::PixelToColorRef(canvas_.surface.GetPixel(x, y)); }
  WorldCanvas canvas_{200, 0};
};

// A COLORREF holds red in its lowest byte, so this is red 0x78, green 0x78 and no blue.
constexpr COLORREF kFocus = 0x007878;

TEST_F(HotLinkFocus, APolygonGetsAClosedFrame) {
  CPolygon polygon(CFRect(0, 0, 0, 0));
  polygon.SetObjectStatus(OBJECT_STATUS_NORMAL);
  // On the client these are (40, 160), (160, 160) and (160, 40). The closing edge is the diagonal
  // x + y = 200, which passes through (100, 100).
  CFPoint pts[] = {{40, 40}, {160, 40}, {160, 160}};
  polygon.SetLineData(pts, 3);
  CHotLink link(1, 0, 0, "t", nullptr);
  link.DrawFocus(&canvas_.dc, &canvas_.driver, 1);
  EXPECT_EQ(At(100, 160), RGB(255, 255, 255)) << "no object, no frame";
  link.SetAttachObj(&polygon);
  link.DrawFocus(&canvas_.dc, &canvas_.driver, 1);
  KeepPng(canvas_.surface, "polygon");
  EXPECT_EQ(At(100, 160), kFocus) << "first edge";
  EXPECT_EQ(At(160, 100), kFocus) << "second edge";
  EXPECT_EQ(At(100, 100), kFocus) << "closing edge back to the first vertex";
  int across = 0;
  // Counts down column 100 across the horizontal edge at y 160. The diagonal crosses this column
  // at y 100, outside the scanned rows, so it adds nothing.
  for (int y = 150; y < 170; ++y) across += At(100, y) == kFocus;
  EXPECT_EQ(across, 4) << "the pen is 4 pixels wide";
  EXPECT_EQ(At(120, 140), RGB(255, 255, 255)) << "inside stays untouched";
}

// Half an ellipse: its ends lie on the horizontal through the centre.
struct HalfArc : CEllipseArc {
  explicit HalfArc(const CFRect& r) : CEllipseArc(r) {
    m_nStartDegree = 0;
    m_nEndDegree = 180;
  }
};

TEST_F(HotLinkFocus, AnArcGetsAnOpenFrame) {
  HalfArc arc(CFRect(40, 40, 160, 160));
  arc.SetObjectStatus(OBJECT_STATUS_NORMAL);
  CHotLink link(1, 0, 0, "t", nullptr);
  link.SetAttachObj(&arc);
  link.DrawFocus(&canvas_.dc, &canvas_.driver, 1);
  KeepPng(canvas_.surface, "arc");
  // The circle has centre (100, 100) and radius 60, so its ends are at x 40 and 160. The probes
  // sit one pixel inside, within the width of the pen.
  EXPECT_EQ(At(159, 100), kFocus) << "one end";
  EXPECT_EQ(At(41, 100), kFocus) << "the other end";
  const bool above = At(100, 41) == kFocus;
  const bool below = At(100, 159) == kFocus;
  // Accepts either half, so the test does not depend on the direction in which the degrees run.
  EXPECT_NE(above, below) << "one half of the ellipse is framed";
  EXPECT_EQ(At(100, 100), RGB(255, 255, 255)) << "no chord back to the first point";
}

TEST_F(HotLinkFocus, HidingTheFrameDrawsNothing) {
  CRectObj* box = FilledBox(FRECT{40, 40, 160, 160}, RGB(0, 0, 255));
  CHotLink link(1, 0, 0, "t", nullptr);
  link.DrawFocus(&canvas_.dc, &canvas_.driver, 0);  // no object: nothing at all
  link.SetAttachObj(box);
  link.DrawFocus(&canvas_.dc, &canvas_.driver, 0);
  // Client y 40 is the box's top edge, at world y 160, where a frame would show.
  for (int x = 30; x < 170; x += 10) EXPECT_EQ(At(x, 40), RGB(255, 255, 255));
  delete box;
}

}  // namespace
