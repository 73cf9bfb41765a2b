// The device record and connection array: stored counts, damaged counts, codes cut on character
// boundaries, data blocks, properties and clones of device symbols and signs.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "RecordFiles.h"
#include "SymbolFixtures.h"
#include "graph/ClassVersion.h"
#include "graph/ObjFactory.h"
#include "graph/PointDevice.h"
#include "graph/RecordReader.h"

namespace {

STRUCT_LINKINFO Entry(WORD point, WORD feature, DWORD id) { return STRUCT_LINKINFO{point, feature, id}; }

// Each field is derived from the index, so entries can be told apart: entry 2 has point 2, feature
// 102 and id 0x01000002. The id uses its highest byte, so one cut to 16 bits would show. Link() is
// dereferenced unchecked, so obj must be of a kind that has a connection array.
void AddEntries(CBaseObj& obj, int count) {
  for (int i = 0; i < count; ++i) {
    STRUCT_LINKINFO link = Entry(static_cast<WORD>(i), static_cast<WORD>(100 + i), static_cast<DWORD>(0x01000000 + i));
    obj.Link()->Add(link);
  }
}

// The bytes of a class-version block and obj after it.
std::string Stored(CBaseObj& obj) {
  // The class-version block goes in ahead of the object because ReadInto reads the two parts in
  // the same order.
  File file(std::tmpfile());
  EXPECT_EQ(RWClassVersionInfo(file.get(), 1), 1);
  EXPECT_EQ(obj.RWPicFile(file.get(), 1), 1);
  // RWClassVersionInfo and this call share state that no argument carries, so each write or read
  // of a block is paired with one release.
  FreeClassVersionInfo();
  // The buffer gets its full size first, since fread fills existing characters and does not grow
  // the string.
  std::string bytes(static_cast<std::size_t>(FileSize(file.get())), '\0');
  // Writing left the stream at its end; without the rewind fread would return nothing.
  std::rewind(file.get());
  EXPECT_EQ(std::fread(bytes.data(), 1, bytes.size(), file.get()), bytes.size());
  return bytes;
}

// Reads obj's part from bytes into target; the read's result.
int ReadInto(CBaseObj& target, const std::string& bytes) {
  File file = FileWith(Bytes(bytes.begin(), bytes.end()));
  // The block must be readable even in the damaged cases, so tests damage only what follows it or
  // change a column name without changing its length.
  EXPECT_EQ(RWClassVersionInfo(file.get(), 0), 1);
  // The result is kept instead of asserted, because callers also expect 0, and the version data
  // must be released on that path too.
  const int r = target.RWPicFile(file.get(), 0);
  FreeClassVersionInfo();
  return r;
}

// The tests expect these values back after files, blocks, properties and clones: type 7, code
// QF-101 and level 35.
std::unique_ptr<CPointDevice> Device() {
  auto device = std::make_unique<CPointDevice>(CFRect(0, 0, 50, 50));
  device->SetDrawingAttr(1001, 2, 0);
  device->SetDataBaseAttr(7, "QF-101", 35);
  device->SetYXCode("YX-101");
  device->SetAttchCode("一次接线图");
  return device;
}

}  // namespace

TEST(PowerBaseTest, RecordLayout) {
  // Column 2 is the link count. It starts at byte 4 and the next column at byte 8, so a 16-bit
  // count leaves two bytes between them, the reserved ones checked below.
  EXPECT_EQ(CPowerBase::m_CurFileColInfo[2].nColOffset, 4);
  EXPECT_EQ(CPowerBase::m_CurFileColInfo[3].nColOffset, 8);
  CPointDevice device;
  STRUCT_DEVBASEINFO info;
  // With every byte preset to 0xAB, zeros in the reserved bytes can only come from GetDeviceInfo.
  std::memset(&info, 0xAB, sizeof info);
  device.GetDeviceInfo(info);
  EXPECT_EQ(info.reserved[0], 0);
  EXPECT_EQ(info.reserved[1], 0) << "a count read as 32 bits agrees";
  EXPECT_EQ(device.IsDevice(), 1);
  EXPECT_EQ(device.GetObjectShape(), SHAPE_POINTDEVICE);
}

TEST(PowerBaseTest, TheStoredCountIsTheEntriesWritten) {
  auto device = Device();
  AddEntries(*device, 3);
  STRUCT_DEVBASEINFO info;
  device->GetDevInfo(info);
  // The record now claims 9 links while the array holds 3; the file must follow the array.
  info.nLinkNum = 9;  // the editor changed nothing but the record
  device->SetDevInfo(info);
  EXPECT_EQ(device->Link()->GetSize(), 3) << "SetDevInfo leaves the array alone";

  const std::string bytes = Stored(*device);
  CPointDevice read;
  // The preset -5 differs from the stored 35, so the level checked below must have come from the
  // file.
  read.SetDevUGrade(-5);
  ASSERT_EQ(ReadInto(read, bytes), 1);
  read.GetDevInfo(info);
  EXPECT_EQ(info.nLinkNum, 3);
  ASSERT_EQ(read.Link()->GetSize(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ((*read.Link())[i].nPointIndex, i);
    EXPECT_EQ((*read.Link())[i].nFeatureType, 100 + i);
    EXPECT_EQ((*read.Link())[i].nObjectID, 0x01000000u + i);
  }
  EXPECT_EQ(read.GetDeviceType(), 7);
  EXPECT_EQ(read.GetDevUGrade(), 35);
  EXPECT_EQ(std::string(read.GetDevCode()), "QF-101");
  EXPECT_EQ(std::string(read.GetYXCode()), "YX-101");
  EXPECT_STREQ(read.GetAttchCode(), "一次接线图");
  // The entries follow the record at once, and the file ends with them.
  EXPECT_EQ(bytes.substr(bytes.size() - 8, 4), std::string("\x02\0\x66\0", 4));
}

TEST(PowerBaseTest, AFileWithoutTheVoltageColumnKeepsTheOldLevel) {
  auto device = Device();
  AddEntries(*device, 2);
  std::string bytes = Stored(*device);
  const std::string column = "电压等级";
  const std::size_t at = bytes.find(column);
  ASSERT_NE(at, std::string::npos);
  // The replacement is as long as the name, two bytes for each of its four characters, so nothing
  // behind it moves. The reader simply finds no column of the name it looks for.
  bytes.replace(at, column.size(), "XXXXXXXX");
  CPointDevice read;
  // 220 is not the stored 35, so finding it after the read shows that an unmatched column leaves
  // the member as it was.
  read.SetDevUGrade(220);
  ASSERT_EQ(ReadInto(read, bytes), 1);
  EXPECT_EQ(read.GetDevUGrade(), 220);
  EXPECT_EQ(read.GetDeviceType(), 7);
  EXPECT_EQ(read.Link()->GetSize(), 2) << "the count still comes from the file";
}

TEST(PowerBaseTest, ACountBeyondTheFileFailsCleanly) {
  auto device = Device();
  AddEntries(*device, 3);
  const std::string bytes = Stored(*device);
  struct Case {
    const char* what;
    std::string bytes;
  };
  std::string huge = bytes;
  // The count is the third field of the 312-byte record that precedes the 24 entry bytes.
  const std::size_t countAt = bytes.size() - 3 * 8 - 312 + 4;
  // Both bytes 0xFF make the little-endian count 65535, which would need 65535 * 8 = 524280 entry
  // bytes where 24 follow.
  huge[countAt] = '\xFF';
  huge[countAt + 1] = '\xFF';
  // The first cut leaves 19 of 24 entry bytes, two whole entries and 3 bytes of the third; the
  // second leaves the count of 3 with no entry at all.
  const Case cases[] = {
      {"cut inside the entries", bytes.substr(0, bytes.size() - 5)},
      {"cut after the record", bytes.substr(0, bytes.size() - 24)},
      {"count of 65535", huge},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CPointDevice read;
    // The target starts with one link, so a size of 0 afterwards means the failed read emptied the
    // array, not that it was never filled.
    AddEntries(read, 1);
    EXPECT_EQ(ReadInto(read, c.bytes), 0);
    EXPECT_EQ(read.Link()->GetSize(), 0);
    STRUCT_DEVBASEINFO info;
    read.GetDevInfo(info);
    EXPECT_EQ(info.nLinkNum, 0);
  }
}

TEST(PowerBaseTest, CodesAreCutOnCharacterBoundaries) {
  // At most 23 bytes of a code are kept, so 23 is the longest that passes whole and 24 the
  // shortest that is cut.
  const std::string ascii23(23, 'A');
  const std::string ascii24(24, 'B');
  const std::string gbkAtCut = std::string(22, 'C') + "电";  // 24 bytes, the last character across the cut
  struct Case {
    std::string code;
    std::string kept;
  };
  // Cutting 22 C and a two-byte character at 23 bytes would leave half a character, so 22 bytes
  // remain. With 21 D the same character ends exactly at byte 23 and stays.
  const Case cases[] = {
      {ascii23, ascii23},
      {ascii24, ascii24.substr(0, 23)},
      {gbkAtCut, std::string(22, 'C')},
      {std::string(21, 'D') + "电", std::string(21, 'D') + "电"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    CPointDevice device;
    device.SetDevCode(c.code.c_str());
    EXPECT_EQ(std::string(device.GetDevCode()), c.kept);
    device.SetYXCode(c.code.c_str());
    EXPECT_EQ(std::string(device.GetYXCode()), c.kept);
    device.SetDataBaseAttr(1, c.code.c_str(), 10);
    EXPECT_EQ(std::string(device.GetDevCode()), c.kept);
  }
  CPointDevice device;
  // The name has 254 + 2 = 256 bytes. Keeping 255 would split the last character, so the whole
  // character goes and 254 bytes remain.
  const std::string longName = std::string(254, 'E') + "图";
  device.SetAttchCode(longName.c_str());
  EXPECT_EQ(std::string(device.GetAttchCode()), std::string(254, 'E'));
  // A null pointer clears the long name set just before; it does not leave the old text.
  device.SetAttchCode(nullptr);
  EXPECT_STREQ(device.GetAttchCode(), "");
  device.SetDataBaseAttr(2, nullptr, 10);
  EXPECT_EQ(std::string(device.GetDevCode()), "");
}

TEST(PowerBaseTest, DataBlocksPropertiesAndClones) {
  auto device = Device();
  AddEntries(*device, 2);
  device->SetUserColor(RGB(1, 2, 3));
  device->SetExprData("expr", 4);
  STRUCT_LINKINFO added = Entry(9, 9, 9);
  device->Link()->Add(added);  // the editor appends through Link()
  const int length = device->GetObjLength();
  // The qualified call bypasses the override and gives the point object's share alone. The device
  // adds its 312-byte record and three links of 8 bytes, 336 bytes in all.
  EXPECT_EQ(length, static_cast<CPointObj*>(device.get())->CPointObj::GetObjLength() + 312 + 3 * 8);

  // Sixteen marker bytes follow the expected length, so a write past the end changes the first of
  // them.
  std::vector<char> block(static_cast<std::size_t>(length) + 16, '\x5A');
  char* at = block.data();
  ASSERT_EQ(device->GetObjectData(&at), 1);
  EXPECT_EQ(at, block.data()) << "the caller's pointer is not moved";
  EXPECT_EQ(block[static_cast<std::size_t>(length)], '\x5A') << "nothing beyond GetObjLength";
  CPointDevice target;
  // SetObjectData reports the bytes it consumed, which must equal what GetObjLength promised for
  // the same object.
  int used = 0;
  ASSERT_EQ(target.SetObjectData(block.data(), used), 1);
  EXPECT_EQ(used, length);
  ASSERT_EQ(target.Link()->GetSize(), 3);
  EXPECT_EQ((*target.Link())[2].nObjectID, 9u);
  EXPECT_EQ(std::string(target.GetDevCode()), "QF-101");

  // Properties: the record but the own count; the array untouched.
  CPointDevice taker(CFRect(0, 0, 1, 1));
  AddEntries(taker, 1);
  STRUCT_DEVBASEINFO info;
  taker.GetDevInfo(info);
  // The count describes the taker's own array of one link, so it must stay 1 although the source
  // device holds three.
  info.nLinkNum = 1;
  taker.SetDevInfo(info);
  ASSERT_EQ(taker.SetObjectProp(device.get()), 1);
  taker.GetDevInfo(info);
  EXPECT_EQ(info.nLinkNum, 1);
  EXPECT_EQ(taker.Link()->GetSize(), 1);
  EXPECT_EQ(std::string(taker.GetDevCode()), "QF-101");
  EXPECT_EQ(taker.GetDeviceType(), 7);
  CPointObj plain(CFRect(0, 0, 1, 1));
  EXPECT_EQ(taker.SetObjectProp(&plain), 0) << "another shape";

  // Clones: record, user colour and frame flag, no links.
  std::unique_ptr<CBaseObj> clone(device->Clone());
  // Clone hands over an object the caller must delete, held by clone; copy only looks at it as a
  // device.
  auto* copy = dynamic_cast<CPointDevice*>(clone.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Link()->GetSize(), 0);
  EXPECT_EQ(std::string(copy->GetDevCode()), "QF-101");
  EXPECT_EQ(copy->GetUserColor(), RGB(1, 2, 3));
  EXPECT_EQ(copy->GetUserControl(), 1);
  EXPECT_EQ(copy->GetExprLength(), 4);
  STRUCT_DEVBASEINFO fromBase;
  EXPECT_EQ(clone->GetDeviceInfo(fromBase), 1) << "reached through the display object";
  EXPECT_EQ(fromBase.nDevType, 7);
}

TEST(PowerBaseTest, TopologyAndAttachedPoints) {
  // Types 0 and 13 alone give 0 here. Both 12 and 14 around 13 give 1, and so does -1, so the rule
  // is not a range.
  const struct {
    int type;
    int topu;
  } cases[] = {{0, 0}, {13, 0}, {1, 1}, {2, 1}, {14, 1}, {12, 1}, {-1, 1}};
  for (const auto& c : cases) {
    CPointDevice device;
    device.SetDeviceType(c.type);
    EXPECT_EQ(device.IsTopu(), c.topu) << "type " << c.type;
  }
  CPointDevice device;
  // The one entry names point 2, so that point is not alone, while point 0 has no entry and is.
  STRUCT_LINKINFO link = Entry(2, 5, 77);
  device.Link()->Add(link);
  EXPECT_EQ(device.IsLinkNodeALone(2), 0);
  EXPECT_EQ(device.IsLinkNodeALone(0), 1);
  // A plain point object answers 0 although it has no connection array, so 0 from IsLinkNodeALone
  // does not prove that a link exists.
  CPointObj plain;
  EXPECT_EQ(plain.IsLinkNodeALone(0), 0);
  EXPECT_EQ(static_cast<CBaseObj&>(plain).Link(), nullptr);
}

TEST(PowerBaseTest, SignsDrawTheirTypeAndKeepTheirRecord) {
  CSignObj sign(CFRect(0, 0, 10, 10));
  EXPECT_EQ(sign.GetObjectShape(), SHAPE_SIGN);
  // Of these three values only the 252 comes back from GetSymbolInfo: the sign type 5 takes the
  // place of the symbol id 0, and the status reads 0, not 3.
  sign.SetDrawingAttr(252, 0, 3);
  sign.SetSignType(5);
  // Status starts at 9 so that the 0 expected below must have been written by the call.
  short classId = 0, symbolId = 0, status = 9;
  sign.GetSymbolInfo(classId, symbolId, status);
  EXPECT_EQ(classId, 252);
  EXPECT_EQ(symbolId, 5);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(sign.GetSignType(), 5);
  sign.SetDevCode("TAG-1");
  AddEntries(sign, 1);

  std::unique_ptr<CBaseObj> clone(sign.Clone());
  auto* copy = dynamic_cast<CSignObj*>(clone.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetSignType(), 5);
  EXPECT_EQ(copy->Link()->GetSize(), 0);

  // The taker has a code of its own, which shows that SetObjectProp brings over the sign type and
  // leaves the device record alone.
  CSignObj taker(CFRect(0, 0, 1, 1));
  taker.SetDevCode("OWN");
  ASSERT_EQ(taker.SetObjectProp(&sign), 1);
  EXPECT_EQ(taker.GetSignType(), 5);
  EXPECT_EQ(std::string(taker.GetDevCode()), "OWN") << "a sign takes no device record";

  // Stored as a device symbol: the record and links come back, the sign type does not.
  const std::string bytes = Stored(sign);
  CSignObj read;
  ASSERT_EQ(ReadInto(read, bytes), 1);
  EXPECT_EQ(std::string(read.GetDevCode()), "TAG-1");
  EXPECT_EQ(read.Link()->GetSize(), 1);
  // The 5 returns as the symbol id only: GetSymbolInfo still yields it while GetSignType is 0.
  read.GetSymbolInfo(classId, symbolId, status);
  EXPECT_EQ(symbolId, 5);
  EXPECT_EQ(read.GetSignType(), 0);
}
