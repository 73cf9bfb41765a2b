// What needs no window: integer rounding, GBK fields, the station-service records byte for byte
// and the reading of command replies.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Fennick/ScdCsi.h"
#include "compat/wnd/screen.h"
#include "script/ScriptLib.h"

extern "C" {
#include <lauxlib.h>
#include <lualib.h>
}

using namespace wardeck::script;

namespace {

// Builds the expected record: size zero bytes with each run copied in at its offset. Every byte
// outside the runs is therefore expected to be zero, so comparing whole vectors also catches stray
// writes. Offsets are not checked, so each run must end within size.
std::vector<uint8_t> Bytes(size_t size, std::initializer_list<std::pair<size_t, std::vector<uint8_t>>> runs) {
  std::vector<uint8_t> bytes(size, 0);
  for (const auto& run : runs) std::memcpy(&bytes[run.first], run.second.data(), run.second.size());
  return bytes;
}

// Leaves out the terminating zero, so a run covers just the characters; the zeros after it come
// from the fill in Bytes.
std::vector<uint8_t> Text(const char* text) { return std::vector<uint8_t>(text, text + std::strlen(text)); }

TEST(ScriptLibConventions, IntegersRoundToTheNearest) {
  struct Case {
    const char* value;
    int expected;
  };
  // Halves go away from zero: 2.5 gives 3 and -2.5 gives -3. Numeric strings convert, values
  // beyond int stop at its limits, and NaN, which 0/0 yields, gives 0.
  const Case cases[] = {{"2.6", 3}, {"2.4", 2}, {"2.5", 3}, {"-2.6", -3}, {"-2.5", -3}, {"'7'", 7},
                        {"'x'", 0}, {"nil", 0}, {"1e30", 2147483647}, {"-1e30", -2147483647 - 1}, {"0/0", 0}};
  lua_State* L = luaL_newstate();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // Drops the previous case's result, so that the value returned by this chunk lands at index 1.
    lua_settop(L, 0);
    ASSERT_EQ(0, luaL_dostring(L, (std::string("return ") + c.value).c_str()));
    EXPECT_EQ(c.expected, ArgInt(L, 1));
  }
  lua_settop(L, 0);
  EXPECT_EQ(0, ArgInt(L, 1));  // missing
  EXPECT_EQ(nullptr, ArgText(L, 1));
  lua_close(L);
}

TEST(ScriptLibConventions, GbkFieldsAreCutOnWholeCharacters) {
  struct Case {
    const char* text;
    size_t width;
    const char* kept;
  };
  // The width includes the terminator: width 4 keeps three letters. In "a中文" with width 5, four
  // bytes are usable, "a中" takes three, and the next character would need bytes four and five.
  const Case cases[] = {
      {"abc", 8, "abc"},
      {"abcdefgh", 4, "abc"},
      {"中文", 5, "中文"},    // 4 bytes fit in 4 usable
      {"a中文", 5, "a中"},    // the second character would be cut in two
      {"中", 2, ""},
      {"", 4, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kept);
    std::vector<char> out(c.width, 0);
    CopyGbkField(out.data(), out.size(), c.text);
    // strnlen keeps the read inside the buffer even if the copy left no terminator; the next check
    // then asks for one in the last byte.
    EXPECT_EQ(std::string(c.kept), std::string(out.data(), strnlen(out.data(), out.size())));
    EXPECT_EQ('\0', out.back());
  }
}

TEST(ScriptLibRecords, CameraRecordIsByteExact) {
  // cctv(7, 2, 300, "东门", "北", 1, 2, 3, 4, 5, 6): more than 9 arguments carry the six bytes.
  std::vector<int> ints = {7, 2, 300, 0, 0, 1, 2, 3, 4, 5, 6};
  // Numbers are stored low byte first: 300 is 0x012C, hence 0x2C, 0x01 at offset 12. The zeros at
  // ints[3] and ints[4] hold the places of the two texts, so bytes 18 to 23 come from ints[5] to
  // ints[10]. The text fields start at 522 and 546, 24 bytes each, ending at 570.
  std::vector<uint8_t> expected = Bytes(570, {{0, {50, 0, 29, 0, 7, 0, 1, 0, 16, 0, 2, 0, 0x2C, 0x01}},
                                              {17, {9, 1, 2, 3, 4, 5, 6}},
                                              {522, Text("东门")},
                                              {546, Text("北")}});
  // Of 0x109 only the low byte, 9, is expected at offset 17.
  EXPECT_EQ(expected, BuildCctvRecord(ints, "东门", "北", 11, 0x109));
  // Nine arguments or fewer: no bytes 18 to 23; a missing second text gives zeros; long texts are
  // cut to 24 bytes on whole characters.
  std::string longText(30, 'x');
  std::string chinese = "一二三四五六七八九十甲乙丙";  // 26 bytes
  // ints still holds all eleven values, so the zeros at 18 to 23 must come from the argument count
  // of 9.
  std::vector<uint8_t> shorter = BuildCctvRecord(ints, longText.c_str(), nullptr, 9, 3);
  EXPECT_EQ(std::vector<uint8_t>(6, 0), std::vector<uint8_t>(shorter.begin() + 18, shorter.begin() + 24));
  // A text that fills the field has no terminator: all 24 bytes are 'x'.
  EXPECT_EQ(std::vector<uint8_t>(24, 'x'), std::vector<uint8_t>(shorter.begin() + 522, shorter.begin() + 546));
  EXPECT_EQ(std::vector<uint8_t>(24, 0), std::vector<uint8_t>(shorter.begin() + 546, shorter.end()));
  // 24 bytes of whole characters fill the field; one more byte in front would cut the twelfth.
  std::vector<uint8_t> full = BuildCctvRecord(ints, chinese.c_str(), nullptr, 5, 3);
  EXPECT_EQ(0, std::memcmp(&full[522], chinese.data(), 24));
  std::string shifted = "a" + chinese;
  std::vector<uint8_t> cut = BuildCctvRecord(ints, shifted.c_str(), nullptr, 5, 3);
  // One letter and eleven characters make 23 bytes, so the field's last byte, 522 + 23 = 545,
  // stays zero.
  EXPECT_EQ(0, std::memcmp(&cut[522], shifted.data(), 23));
  EXPECT_EQ(0, cut[545]);
}

// In the pa record the last argument, 9, sits at byte 11, ahead of 0x1234 at 12 and the two 32-bit
// values at 14 and 18, each low byte first.
TEST(ScriptLibRecords, AddressPassengerAndWallRecordsAreByteExact) {
  // pa(5, 6, 0x01020304, 0x0A0B0C0D, 0x1234, 9)
  EXPECT_EQ(Bytes(522, {{0, {50, 0, 26, 0, 5, 0, 1, 0, 16, 0, 6, 9, 0x34, 0x12, 4, 3, 2, 1, 0x0D, 0x0C, 0x0B, 0x0A}}}),
            BuildPaRecord({5, 6, 0x01020304, 0x0A0B0C0D, 0x1234, 9}));
  // screen(3, 4, 5)
  EXPECT_EQ(Bytes(520, {{0, {30, 0, 3, 0, 1, 0, 6, 0, 3, 0, 4, 0, 5, 0}}}), BuildScreenRecord({3, 4, 5}));
  // pis(2, 99, 7, 8, text): argument 2 is not sent; the text stops within 231 bytes on a whole
  // character and is terminated.
  std::string text;
  text += "a";
  for (int i = 0; i < 150; ++i) text += "屏";  // 301 bytes, the characters at odd offsets
  std::vector<uint8_t> pis = BuildPisRecord({2, 99, 7, 8}, text.c_str());
  // 99 appears nowhere here, while 8 is expected twice: at byte 11 and again at byte 48, after the
  // 36 question marks.
  std::vector<uint8_t> head = {50, 0, 27, 0, 2, 0, 1, 0, 0x0F, 0x01, 7, 8};
  EXPECT_EQ(head, std::vector<uint8_t>(pis.begin(), pis.begin() + 12));
  EXPECT_EQ(std::vector<uint8_t>(36, '?'), std::vector<uint8_t>(pis.begin() + 12, pis.begin() + 48));
  EXPECT_EQ(8, pis[48]);
  // 'a' and 115 characters of two bytes make exactly 231, so the full limit is used and the
  // terminator follows at 49 + 231.
  EXPECT_EQ(0, std::memcmp(&pis[49], text.data(), 231));
  EXPECT_EQ(0, pis[49 + 231]);
  std::string even(300, 0);
  // Without the leading letter the characters start at even offsets, so only 115 of them, 230
  // bytes, fit under the limit of 231.
  for (int i = 0; i < 150; ++i) std::memcpy(&even[2 * i], "屏", 2);
  std::vector<uint8_t> evenPis = BuildPisRecord({2, 0, 7, 8}, even.c_str());
  EXPECT_EQ(0, std::memcmp(&evenPis[49], even.data(), 230));
  EXPECT_EQ(0, evenPis[49 + 230]);  // 231 would cut a character in two
  EXPECT_EQ(522u, evenPis.size());
}

TEST(ScriptLibReplies, ControlResultReadsTypes255And4Only) {
  SCADA_GENERAL_REPLY general{};
  std::strcpy(general.object, "DI_1001");
  SCADA_CTRL_REPLY control{};
  std::strcpy(control.pointCode, "DO_2002");
  struct Case {
    const char* what;
    int type;
    uint16_t result;
    uint8_t byte;
    int length;
    bool found;
    const char* text;
    bool ok;
  };
  // found and ok are separate: a well-formed reply reporting failure is still found and names its
  // point. Success is result 1 for type 255 but byte 3 for type 4.
  const Case cases[] = {
      {"255 result 1", 255, 1, 0, 128, true, "DI_1001", true},
      {"255 result 0", 255, 0, 0, 128, true, "DI_1001", false},
      {"255 too short", 255, 1, 0, 100, false, "", false},
      {"4 byte 3", 4, 0, 3, 28, true, "DO_2002", true},
      {"4 byte 2", 4, 0, 2, 28, true, "DO_2002", false},
      {"4 too short", 4, 0, 3, 24, false, "", false},
      {"type 3", 3, 1, 3, 128, false, "", false},
      {"length 0", 255, 1, 0, 0, false, "", false},
      {"type 0", 0, 1, 0, 128, false, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    general.result = c.result;
    control.result = c.byte;
    // Types 3 and 0 get the general record with a length that type 255 accepts, so only the type
    // can cause their refusal.
    const char* record = c.type == 4 ? reinterpret_cast<const char*>(&control) : reinterpret_cast<const char*>(&general);
    std::string text;
    bool ok = false;
    EXPECT_EQ(c.found, ReadControlReply(c.type, record, c.length, &text, &ok));
    if (c.found) {
      EXPECT_EQ(c.text, text);
      EXPECT_EQ(c.ok, ok);
    }
  }
  std::string text;
  bool ok = false;
  // Type and length are acceptable here, so the null pointer alone must lead to the refusal.
  EXPECT_FALSE(ReadControlReply(255, nullptr, 128, &text, &ok));
}

}  // namespace
