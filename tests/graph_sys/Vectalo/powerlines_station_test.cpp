// Station boxes: the label fitted into the box, drawing that leaves the stored box alone, files,
// data blocks, copies and the display name.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "RecordFiles.h"
#include "SymbolFixtures.h"
#include "WorldCanvas.h"
#include "graph/ClassVersion.h"
#include "graph/DevStation.h"
#include "graph/ObjFactory.h"

using symbol_test::CountColour;
using symbol_test::kBlue;
using symbol_test::kRed;
using symbol_test::Snapshot;

namespace {

std::vector<unsigned char> Stored(CBaseObj& obj) {
  File file(std::tmpfile());
  EXPECT_EQ(RWClassVersionInfo(file.get(), 1), 1);
  const long start = std::ftell(file.get());
  EXPECT_EQ(obj.RWPicFile(file.get(), 1), 1);
  FreeClassVersionInfo();
  const long end = std::ftell(file.get());
  std::vector<unsigned char> bytes(static_cast<std::size_t>(end - start));
  std::fseek(file.get(), start, SEEK_SET);
  EXPECT_EQ(std::fread(bytes.data(), 1, bytes.size(), file.get()), bytes.size());
  return bytes;
}

std::unique_ptr<CDevStation> Box(const CFRect& rect) {
  auto box = std::make_unique<CDevStation>(rect);
  box->SetObjectStatus(OBJECT_STATUS_NORMAL);
  box->GetLineStyle() = CLineStyle(PS_SOLID, kBlue, 1);
  return box;
}

}  // namespace

TEST(StationBoxTest, TheLabelFontShrinksToFit) {
  const struct {
    double width, height;
    int length;
    double size, expected;
  } cases[] = {
      {200, 29, 40, 12, 12},                                   // (29 / 12) x 5 reaches 12
      {200, 28, 40, 12, (5 + std::sqrt(25.0 + 4 * 28)) / 2},   // lower than 29: shrinks
      {200, 200, 4, 12, 12},
      {20, 3, 40, 12, (0.5 + std::sqrt(0.25 + 12)) / 2},       // 2: below the cut-off of 4
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(CDevStation::FitLabelSize(c.width, c.height, c.length, c.size), c.expected, 1e-9)
        << c.width << "x" << c.height;
  }
  EXPECT_LT(CDevStation::FitLabelSize(20, 3, 40, 12), 4.0);
}

TEST(StationBoxTest, TheLabelIsDrawnInsideTheBoxOrNotAtAll) {
  WorldCanvas canvas(200, 0);
  ASSERT_TRUE(canvas.Ready());
  auto box = Box(CFRect(20, 60, 180, 140));  // client 20..180 x 60..140
  box->SetLabelInfo("变电所");
  box->SetDrawLabelFlag(1);
  box->SetLabelColor(kRed);
  box->DrawDynaLabel(&canvas.dc, &canvas.driver, 1);
  Snapshot(canvas.surface, "station-label");
  EXPECT_GT(CountColour(canvas.surface, RECT{20, 60, 180, 140}, kRed), 20);
  EXPECT_EQ(CountColour(canvas.surface, RECT{0, 0, 200, 60}, kRed), 0);
  EXPECT_EQ(CountColour(canvas.surface, RECT{0, 140, 200, 200}, kRed), 0);

  // A flat box would need a font below 4 pixels: nothing.
  canvas.surface.Fill(0xFFFFFF);
  auto flat = Box(CFRect(20, 100, 40, 103));
  flat->SetLabelInfo(std::string(40, 'x').c_str());
  flat->SetDrawLabelFlag(1);
  flat->SetLabelColor(kRed);
  flat->DrawDynaLabel(&canvas.dc, &canvas.driver, 1);
  EXPECT_EQ(CountColour(canvas.surface, RECT{0, 0, 200, 200}, kRed), 0);

  // Boxes 2 pixels wide or less write one line (no division by their inner width).
  for (double width : {0.0, 1.0, 2.0}) {
    auto thin = Box(CFRect(100, 20, 100 + width, 180));
    thin->SetLabelInfo("AB");
    thin->SetDrawLabelFlag(1);
    thin->DrawDynaLabel(&canvas.dc, &canvas.driver, 0);
  }
}

TEST(StationBoxTest, DrawingLeavesTheStoredBoxAlone) {
  WorldCanvas canvas(200, 0);
  ASSERT_TRUE(canvas.Ready());
  auto box = Box(CFRect(20, 60, 180, 140));
  box->SetDispMode(1);  // the brush is stored
  box->GetBrushStyle().m_color = kRed;
  const auto before = Stored(*box);
  const unsigned char hollow = box->GetBrushStyle().m_hollowFlag;
  box->Draw(&canvas.dc, &canvas.driver);
  box->Draw(&canvas.dc, &canvas.driver);
  Snapshot(canvas.surface, "station-box");
  EXPECT_EQ(box->GetBrushStyle().m_hollowFlag, hollow);
  EXPECT_EQ(Stored(*box), before) << "saving after a draw writes the same bytes";
  EXPECT_GT(CountColour(canvas.surface, RECT{0, 0, 200, 200}, kBlue), 0) << "the outline";
  EXPECT_EQ(CountColour(canvas.surface, RECT{30, 70, 170, 130}, kRed), 0) << "hollow: no fill";
}

TEST(StationBoxTest, FilesBlocksCopiesAndTheDisplayName) {
  auto box = Box(CFRect(10, 20, 110, 80));
  box->SetDevCode("ST-01");
  box->SetDeviceType(201);
  STRUCT_LINKINFO link{0, 4, 17};
  static_cast<CPowerBase*>(box.get())->Link()->Add(link);
  box->SetJxtName("station01.vgp");
  EXPECT_EQ(box->IsTopu(), 0);
  EXPECT_EQ(box->IsDevice(), 1);
  EXPECT_EQ(static_cast<CBaseObj*>(box.get())->Link(), nullptr);

  // File: the rectangle and the device record; the display name is not stored.
  const auto bytes = Stored(*box);
  File file(std::tmpfile());
  ASSERT_EQ(RWClassVersionInfo(file.get(), 1), 1);
  FreeClassVersionInfo();
  std::fwrite(bytes.data(), 1, bytes.size(), file.get());
  std::rewind(file.get());
  ASSERT_EQ(RWClassVersionInfo(file.get(), 0), 1);
  std::unique_ptr<CBaseObj> made(NewPlenwickShape(SHAPE_STATION));
  auto* read = dynamic_cast<CDevStation*>(made.get());
  ASSERT_NE(read, nullptr);
  ASSERT_EQ(read->RWPicFile(file.get(), 0), 1);
  EXPECT_EQ(std::fgetc(file.get()), EOF);
  FreeClassVersionInfo();
  EXPECT_EQ(read->GetObjectRect(), CFRect(10, 20, 110, 80));
  EXPECT_EQ(read->GetDevCode(), CString("ST-01"));
  EXPECT_EQ(read->GetDeviceType(), 201);
  EXPECT_EQ(static_cast<CPowerBase*>(read)->Link()->GetSize(), 1);
  EXPECT_STREQ(read->GetJxtName(), "");

  // Data block.
  const int length = box->GetObjLength();
  std::vector<char> block(static_cast<std::size_t>(length), '\x5A');
  char* at = block.data();
  ASSERT_EQ(box->GetObjectData(&at), 1);
  CDevStation restored;
  int used = -1;
  ASSERT_EQ(restored.SetObjectData(block.data(), used), 1);
  EXPECT_EQ(used, length);
  EXPECT_EQ(restored.GetObjectRect(), CFRect(10, 20, 110, 80));
  EXPECT_EQ(restored.GetDevCode(), CString("ST-01"));
  EXPECT_EQ(static_cast<CPowerBase&>(restored).Link()->GetSize(), 1);

  // Clone: record, no connections, no display name.
  std::unique_ptr<CBaseObj> cloned(box->Clone());
  auto* clone = dynamic_cast<CDevStation*>(cloned.get());
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->GetDevCode(), CString("ST-01"));
  EXPECT_EQ(static_cast<CPowerBase*>(clone)->Link()->GetSize(), 0);
  STRUCT_DEVBASEINFO info;
  clone->GetDeviceInfo(info);
  EXPECT_EQ(info.nLinkNum, 0);
  EXPECT_STREQ(clone->GetJxtName(), "");

  // The display name: bounded, cut on a character boundary, null ignored.
  std::string longName;
  for (int i = 0; i < 70; ++i) longName += "站";
  box->SetJxtName(longName.c_str());
  EXPECT_EQ(std::string(box->GetJxtName()), longName.substr(0, 126));
  box->SetJxtName(nullptr);
  EXPECT_EQ(std::strlen(box->GetJxtName()), 126u);
}
