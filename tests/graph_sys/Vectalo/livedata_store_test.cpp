// Live-data objects in display files and data blocks: every class's round trip, what reading resets,
// the remote-control object's short part, a terminal table's stored count, and the lookups by code
// that feature layers make of measured values and status symbols.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "LiveDataFixtures.h"
#include "RecordFiles.h"
#include "graph/FeatureLayer.h"
#include "graph/RecordReader.h"
#include "graph/StatusObj.h"
#include "graph/TermObj.h"
#include "graph/YaoCeObj.h"
#include "graph/YaokongObj.h"

using namespace livedata_test;

// Sends live-data objects through a display file and through a data block and compares what comes
// back with what was set. Bindings such as table, field and code must survive, while run-time
// state such as a frame is reset by reading. What a value shows after loading depends on the paint
// flag: sample text in the editor, placeholders or no rows at run time. Other tests cut over-long
// texts, patch a stored count, look objects up by code in a layer and clone them. Writing and
// reading a file object needs the class-version block in front of it.
TEST(LiveDataStore, StatusSymbolKeepsItsBindingAndDropsItsFrame) {
  CStatusObj status(CFRect(10, 20, 50, 60));
  status.SetSymbolInfo(1001, 3, 1);
  status.SetStatusBaseAttr("digital", "Value", "YX-0042");
  status.SetUserColor(RGB(255, 0, 0));
  // Setting a colour has switched the frame on, so the 0 expected after the file read is a real
  // reset and not the value it started with.
  ASSERT_EQ(status.GetUserControl(), 1);

  for (bool file : {true, false}) {
    std::unique_ptr<CStatusObj> read = file ? FileRoundTrip(status) : BlockRoundTrip(status);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(std::string(read->GetTableID()), "digital");
    EXPECT_EQ(std::string(read->GetFieldID()), "Value");
    EXPECT_EQ(std::string(read->GetStatusCode()), "YX-0042");
    short classId = 0, symbolId = 0, state = 0;
    read->GetSymbolInfo(classId, symbolId, state);
    EXPECT_EQ(classId, 1001);
    EXPECT_EQ(symbolId, 3);
    EXPECT_EQ(state, 1);
    EXPECT_EQ(read->GetObjectRect(), CFRect(10, 20, 50, 60));
    if (file) {
      EXPECT_EQ(read->GetUserControl(), 0) << "the quality frame is run-time state";
    }
  }
}

TEST(LiveDataStore, LongTextsAreCutToTheirFieldsOnCharacterBoundaries) {
  CStatusObj status;
  status.SetTableID(std::string(50, 'T').c_str());
  // The field keeps 23 bytes. After 22 digits a two-byte character would need 24, so it is dropped
  // whole and 22 bytes remain.
  status.SetStatusCode(("1234567890123456789012" + std::string("状态")).c_str());  // 22 + 4 bytes
  EXPECT_EQ(status.GetTableID().GetLength(), 39);
  EXPECT_EQ(std::string(status.GetStatusCode()), "1234567890123456789012") << "no half character";
  CRealStringObj value;
  value.SetRealStringCode(std::string(30, 'C').c_str());
  EXPECT_EQ(value.GetRealStringCode().GetLength(), 23);
}

TEST(LiveDataStore, ValueTextReadsWithLineWidthZeroAndItsSample) {
  PaintFlag editor(1);
  CRealStringObj value(CFRect(0, 0, 60, 20));
  value.SetRealStringBaseAttr("analog", "Value", "YC-1");
  value.SetPointNum(3);
  value.SetDispMode(1);  // own styles are stored with the object
  // A width other than zero, so that the 0 found after reading must come from the reader.
  value.GetLineStyle().m_width = 3;
  std::unique_ptr<CRealStringObj> read = FileRoundTrip(value);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->GetLineStyle().m_width, 0) << "whatever width was stored";
  EXPECT_EQ(read->GetPointNum(), 3);
  EXPECT_EQ(std::string(read->GetRealStringCode()), "YC-1");
  // The sample follows the stored number of decimals: 3 gives 99.999.
  EXPECT_EQ(std::string(read->GetText()), "99.999");

  std::unique_ptr<CRealStringObj> copy = BlockRoundTrip(value);
  EXPECT_EQ(copy->GetPointNum(), 3);
  EXPECT_EQ(std::string(copy->GetTableID()), "analog");
  EXPECT_EQ(std::string(copy->GetText()), "99.999");

  std::unique_ptr<CBaseObj> cloned(value.Clone());
  auto* clone = dynamic_cast<CRealStringObj*>(cloned.get());
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->GetPointNum(), 3);
  EXPECT_EQ(std::string(clone->GetRealStringCode()), "YC-1");

  // The same object and the same stored data as before; just the flag differs, and with it the
  // text after loading.
  PaintFlag runtime(0);
  std::unique_ptr<CRealStringObj> atRuntime = FileRoundTrip(value);
  EXPECT_EQ(std::string(atRuntime->GetText()), "**.**") << "until the runtime writes a value";
}

TEST(LiveDataStore, MeasuredValueKeepsItsRecordAndMap) {
  PaintFlag editor(1);
  CYaoCeObj measure(CFRect(0, 0, 60, 20));
  // The order here is type, table, code, field, whereas the base-attribute setters of the other
  // classes take the field before the code. The checks below would catch a swap.
  measure.SetDataLink(1, "acc", "KWH-9", "ValSave");
  measure.SetKWHType(4);
  measure.SetPointNum(3);
  measure.SetStringFlag(1);
  // One entry per line, value before the equals sign and text after it. The two lines give a map
  // of two entries in the same order, so index 1 holds the text for value 1.
  measure.SetDataItem("0=分\r\n1=合");
  measure.SetUserColor(1, RGB(0, 0, 255));

  for (bool file : {true, false}) {
    std::unique_ptr<CYaoCeObj> read = file ? FileRoundTrip(measure) : BlockRoundTrip(measure);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetTypeID(), 1);
    EXPECT_EQ(read->GetKWHType(), 4);
    EXPECT_EQ(read->GetPointNum(), 3);
    EXPECT_EQ(std::string(read->GetYCCode()), "KWH-9");
    EXPECT_EQ(std::string(read->GetDevCode()), "KWH-9");
    EXPECT_EQ(std::string(read->GetFieldID()), "ValSave");
    EXPECT_EQ(std::string(read->GetTableID()), "acc");
    ASSERT_EQ(read->GetValueMap().size(), 2u) << "the map is built from the record";
    EXPECT_EQ(read->GetValueMap()[1].text, "合");
    // The frame was switched on above, and both ways of reading must bring it back switched off.
    EXPECT_EQ(read->GetFrameFlag(), 0);
    EXPECT_EQ(std::string(read->GetText()), std::string(measure.GetText()));
  }
  PaintFlag runtime(0);
  // The three stored decimals do not show here: at run time the text starts as 0.00 until a value
  // is written.
  EXPECT_EQ(std::string(FileRoundTrip(measure)->GetText()), "0.00");
}

TEST(LiveDataStore, RemoteControlStoresTheRootPartAndItsRecordOnly) {
  CYaokongObj control(CFRect(5, 5, 74, 92));
  control.SetYKCode("YK-7");
  control.SetYKStatus("合闸");
  control.SetAttchYx("YX-7");
  control.SetYKStatusValue(0);
  control.SetBmpFile(1, "on.bmp");
  control.SetBmpFile(2, "off.bmp");
  control.GetBrushStyle().m_color = RGB(1, 2, 3);
  // In this mode an object's own styles are stored with it, so a brush part, if the class wrote
  // one, would show up in the file size.
  control.SetDispMode(1);

  File whole(std::tmpfile());
  WriteWithBlock(whole.get(), &control);
  File rootOnly(std::tmpfile());
  EXPECT_EQ(RWClassVersionInfo(rootOnly.get(), 1), 1);
  // The qualified call bypasses the override and writes the root part alone. Both files begin with
  // a class-version block, so its size cancels out in the comparison below.
  EXPECT_EQ(control.CBaseObj::RWPicFile(rootOnly.get(), 1), 1);
  FreeClassVersionInfo();
  EXPECT_EQ(FileSize(whole.get()), FileSize(rootOnly.get()) + CYaokongObj::kRecordSize)
      << "no gradient or brush between the root part and the record";

  int ok = 0;
  std::unique_ptr<CBaseObj> read = ReadWithBlock(whole.get(), SHAPE_YAOKONG, &ok);
  ASSERT_EQ(ok, 1);
  auto* copy = dynamic_cast<CYaokongObj*>(read.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy->GetYKCode(), "YK-7");
  EXPECT_STREQ(copy->GetYKStatus(), "合闸");
  EXPECT_STREQ(copy->GetAttchYx(), "YX-7");
  EXPECT_EQ(copy->GetYKStatusValue(), 0);
  EXPECT_STREQ(copy->GetBmpFile(1), "on.bmp");
  EXPECT_STREQ(copy->GetBmpFile(2), "off.bmp");
  // SetBmpFile(2, ...) had left the type at 2 in the original, so 0 shows that it was not carried
  // over.
  EXPECT_EQ(copy->GetDisplayType(), 0) << "the display type is not stored";
  EXPECT_EQ(copy->CanRotate(), 0);

  // The data block is the rectangle's: it does not carry the record.
  std::unique_ptr<CYaokongObj> block = BlockRoundTrip(control);
  // The texts and the value of the record fall back to a new object's defaults, while the brush
  // colour, which the file leaves out, does travel in the block.
  EXPECT_STREQ(block->GetYKCode(), "控制数据未关联");
  EXPECT_EQ(block->GetYKStatusValue(), 1);
  EXPECT_EQ(block->GetBrushStyle().m_color, RGB(1, 2, 3));
}

TEST(LiveDataStore, RemoteControlDefaultsAndBoundedTexts) {
  CYaokongObj control;
  EXPECT_STREQ(control.GetYKCode(), "控制数据未关联");
  EXPECT_EQ(control.GetYKStatusValue(), 1);
  EXPECT_EQ(control.GetDisplayType(), 0);
  EXPECT_EQ(control.GetBmpFile(3), nullptr);
  control.SetBmpFile(3, "x.bmp");
  EXPECT_EQ(control.GetDisplayType(), 0) << "a third picture changes nothing";
  // 62 letters and a two-byte character make 64 bytes, but 63 at most fit beside the terminator.
  // Half of the character is not kept, so 62 bytes remain.
  const std::string longName = std::string(62, 'a') + "图";  // 64 bytes: the character does not fit
  control.SetBmpFile(2, longName.c_str());
  EXPECT_EQ(std::string(control.GetBmpFile(2)), std::string(62, 'a'));
  // Setting a picture also selects its number as the display type.
  EXPECT_EQ(control.GetDisplayType(), 2);
  control.SetYKCode(std::string(100, 'k').c_str());
  EXPECT_EQ(std::strlen(control.GetYKCode()), 23u);
  control.SetAttchYx(std::string(100, 'y').c_str());
  EXPECT_EQ(std::strlen(control.GetAttchYx()), 39u);
  control.SetYKStatus(std::string(100, 's').c_str());
  EXPECT_EQ(std::strlen(control.GetYKStatus()), 39u);
  control.SetObjectRect(CFRect(10, 20, 11, 21));
  // Keeps the left and top and sets a fixed size of 69 by 87: 10 + 69 = 79 and 20 + 87 = 107.
  control.SetYkRectPos();
  EXPECT_EQ(control.GetObjectRect(), CFRect(10, 20, 79, 107));
}

TEST(LiveDataStore, TerminalTableKeepsItsItemsAndShowsSamplesInTheEditor) {
  PaintFlag editor(1);
  CTermObj table(CFRect(0, 0, 10, 10));
  table.SetDevType(5);
  table.SetDevCode("DEV-1");
  table.SetTermId(2);
  const COLORREF colours[3] = {RGB(255, 0, 0), RGB(0, 128, 0), RGB(0, 0, 255)};
  for (short i = 0; i < 3; ++i) {
    // Ids and text colours differ from item to item, so a changed order or a mixed-up field would
    // be noticed; the text 1.00 must give way to the sample after loading.
    table.AddYCItem(("YC-" + std::to_string(i)).c_str(), static_cast<short>(10 + i), "1.00", colours[i], RGB(9, 9, 9));
  }
  for (bool file : {true, false}) {
    std::unique_ptr<CTermObj> read = file ? FileRoundTrip(table) : BlockRoundTrip(table);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetDevType(), 5);
    EXPECT_STREQ(read->GetDevCode(), "DEV-1");
    EXPECT_EQ(read->GetTermId(), 2);
    ASSERT_EQ(read->GetYCCount(), 3);
    for (int i = 0; i < 3; ++i) {
      DynaField item{};
      ASSERT_EQ(read->GetYCItem(i, item), 1);
      EXPECT_EQ(std::string(item.szYCCode), "YC-" + std::to_string(i));
      EXPECT_EQ(item.nID, 10 + i);
      EXPECT_EQ(item.crText, colours[i]);
      EXPECT_EQ(item.crSecond, RGB(9, 9, 9));
    }
    // Sample rows are checked for the file alone; for the data block the test asks just for the
    // items.
    if (!file) continue;
    ASSERT_EQ(read->GetItemCount(), 3) << "one sample row per item after an editor load";
    for (int i = 0; i < 3; ++i) {
      const TermTextItem* row = read->GetTextItem(i);
      EXPECT_STREQ(row->szText, "99.9999");
      EXPECT_EQ(row->crText, colours[i]);
      EXPECT_EQ(row->bShow, 0);
      EXPECT_EQ(row->bTransparent, 1);
    }
  }
  PaintFlag runtime(0);
  EXPECT_EQ(FileRoundTrip(table)->GetItemCount(), 0) << "the runtime builds its own rows";
}

TEST(LiveDataStore, TerminalTableRefusesAStoredCountTheFileCannotHold) {
  CTermObj table(CFRect(0, 0, 10, 10));
  table.AddYCItem("A", 1, nullptr, 0, 0);
  table.AddYCItem("B", 2, nullptr, 0, 0);
  File file(std::tmpfile());
  WriteWithBlock(file.get(), &table);
  const long size = FileSize(file.get());
  // The file ends with the record and its two items, so going back over them finds the start of
  // the record; the 4-byte count lies 100 bytes into it.
  const long countAt = size - 2 * CTermObj::kItemSize - CTermObj::kRecordSize + 100;
  // 3 is one more than the file holds, -1 is negative, and 0x7FFFFFFF is the largest signed 32-bit
  // number, whose product with the item size would overflow in 32 bits.
  for (std::int64_t count : {std::int64_t{3}, std::int64_t{-1}, std::int64_t{1000000}, std::int64_t{0x7FFFFFFF}}) {
    // Read afresh for each count, so a patch is applied to the original bytes and not to the
    // previous patch.
    Bytes bytes(static_cast<size_t>(size));
    std::rewind(file.get());
    ASSERT_EQ(std::fread(bytes.data(), 1, bytes.size(), file.get()), bytes.size());
    Bytes patch;
    PutLE(patch, static_cast<std::uint64_t>(count), 4);
    std::copy(patch.begin(), patch.end(), bytes.begin() + countAt);
    File crafted = FileWith(bytes);
    // Cleared first, so that the fault checked below belongs to this read and not to the one
    // before. Likewise ok starts at 1 and has to be set to 0.
    vectalo::ClearRecordFault();
    int ok = 1;
    std::unique_ptr<CBaseObj> read = ReadWithBlock(crafted.get(), SHAPE_TERM, &ok);
    EXPECT_EQ(ok, 0) << count;
    // The object comes back even though its read failed, and it must hold no items, not even the
    // two that are intact in the file.
    EXPECT_EQ(dynamic_cast<CTermObj*>(read.get())->GetYCCount(), 0) << count;
    EXPECT_EQ(vectalo::LastRecordFault(), vectalo::RecordFault::kCountOutOfRange) << count;
  }
}

TEST(LiveDataStore, FeatureLayersFindMeasuredValuesAndStatusSymbolsByCode) {
  CFeatureLayer power("power", 7);
  power.GetFeatureInfo().nPower = 1;
  // Created with new and handed to the layer; the test does not delete them and uses the pointers
  // for comparison.
  auto* measure = new CYaoCeObj(CFRect(0, 0, 10, 10));
  measure->SetYCCode("YC-7");
  auto* status = new CStatusObj(CFRect(20, 0, 30, 10));
  status->SetStatusCode("YX-3");
  auto* value = new CRealStringObj(CFRect(40, 0, 50, 10));
  value->SetRealStringCode("YC-8");
  power.AddAObject(measure);
  power.AddAObject(status);
  power.AddAObject(value);
  EXPECT_EQ(power.FindObject("YC-7"), measure);
  EXPECT_EQ(power.FindObject("YX-3"), status);
  EXPECT_EQ(power.FindObject("YC-8"), nullptr) << "value texts are not looked up by code";
}

TEST(LiveDataStore, ClonesKeepBindingsButNotRunTimeState) {
  CStatusObj status(CFRect(10, 20, 50, 60));
  status.SetStatusBaseAttr("digital", "Value", "YX-0042");
  status.SetUserColor(RGB(255, 0, 0));
  // The caller owns what Clone returns. The cast gives null if the clone is not of the original's
  // class, which the assertion after it catches.
  std::unique_ptr<CBaseObj> statusClone(status.Clone());
  auto* s = dynamic_cast<CStatusObj*>(statusClone.get());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(std::string(s->GetStatusCode()), "YX-0042");
  EXPECT_EQ(s->GetUserControl(), 0);

  CYaoCeObj measure(CFRect(0, 0, 40, 20));
  measure.SetYCCode("YC-1");
  measure.SetStringFlag(1);
  measure.SetDataItem("1=on");
  measure.SetRealBackColor(RGB(1, 1, 1));
  std::unique_ptr<CBaseObj> measureClone(measure.Clone());
  auto* m = dynamic_cast<CYaoCeObj*>(measureClone.get());
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(std::string(m->GetYCCode()), "YC-1");
  EXPECT_EQ(std::string(m->GetDataItem()), "1=on");
  // The clone has the text of the map but not the entries made from it, so code that uses a fresh
  // clone must not expect them.
  EXPECT_TRUE(m->GetValueMap().empty()) << "the clone's map is built at its next read";
  EXPECT_EQ(m->IsUserControled(), 0);

  CTermObj table(CFRect(0, 0, 10, 10));
  table.AddYCItem("A", 1, "1.0", 0, 0);
  // Unlike the frame and the live background above, this flag and the text row made by AddYCItem
  // are copied into the clone.
  table.SetRTDispFlag(1);
  std::unique_ptr<CBaseObj> tableClone(table.Clone());
  auto* t = dynamic_cast<CTermObj*>(tableClone.get());
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->GetYCCount(), 1);
  EXPECT_EQ(t->GetItemCount(), 1);
  EXPECT_EQ(t->GetRTDispFlag(), 1);
}
