// Comparison and conversion of tagged values.
#include <cstring>

#include <gtest/gtest.h>

#include "Kestane/DTOperE.h"

namespace {

SREALDB_VAR Byte(BYTE v) {
  SREALDB_VAR x{};
  x.type = RDB_TYPE_STATE;
  x.value.cVal = v;
  return x;
}
// Takes the type as an argument because types 4 and 5 both keep their number in lVal, and the
// tests need to tell them apart.
SREALDB_VAR Int(int type, INT v) {
  SREALDB_VAR x{};
  x.type = static_cast<BYTE>(type);
  x.value.lVal = v;
  return x;
}
SREALDB_VAR Float(FLOAT v) {
  SREALDB_VAR x{};
  x.type = RDB_TYPE_FLOAT;
  x.value.fVal = v;
  return x;
}
SREALDB_VAR Double(double v) {
  SREALDB_VAR x{};
  x.type = RDB_TYPE_DOUBLE;
  x.value.dVal = v;
  return x;
}
SREALDB_VAR Text(const char* v) {
  SREALDB_VAR x{};
  x.type = RDB_TYPE_STRING;
  // strncpy pads with NULs after a short text, so equal texts built here also agree in the bytes
  // behind their end. TextWithGarbageAfterNul is needed to break that.
  std::strncpy(x.value.strVal, v, sizeof x.value.strVal - 1);
  return x;
}

struct CompareCase {
  const char* name;
  SREALDB_VAR a, b;
  bool differ;
};

class KestaneVtCompare : public ::testing::TestWithParam<CompareCase> {};

TEST_P(KestaneVtCompare, SaysWhetherValuesDiffer) {
  const CompareCase& c = GetParam();
  // Only zero or non-zero counts, not the sign. The swapped call makes sure that the answer does
  // not depend on the order of the values.
  EXPECT_EQ(c.differ, CDTOperE::Vt_Compare(c.a, c.b) != 0);
  EXPECT_EQ(c.differ, CDTOperE::Vt_Compare(c.b, c.a) != 0);
}

// The text ends at index 2, and the z at index 5 lies behind it. Comparing the whole field byte by
// byte would call this different from a plain "ab".
SREALDB_VAR TextWithGarbageAfterNul() {
  SREALDB_VAR x = Text("ab");
  x.value.strVal[5] = 'z';
  return x;
}

// The type is part of the value: 1.0 as a float differs from 1.0 as a double, and 7 of type 4
// differs from 7 of type 5, although the numbers are equal.
INSTANTIATE_TEST_SUITE_P(Kestane, KestaneVtCompare,
                         ::testing::Values(CompareCase{"SameFloat", Float(1.5f), Float(1.5f), false},
                                           CompareCase{"OtherFloat", Float(1.5f), Float(1.25f), true},
                                           CompareCase{"SameNumberOtherType", Float(1.0f), Double(1.0), true},
                                           CompareCase{"Types4And5", Int(4, 7), Int(5, 7), true},
                                           CompareCase{"SameByte", Byte(3), Byte(3), false},
                                           CompareCase{"SameText", Text("母联"), Text("母联"), false},
                                           CompareCase{"OtherText", Text("ab"), Text("abc"), true},
                                           CompareCase{"BytesAfterTheNulDoNotCount", Text("ab"),
                                                       TextWithGarbageAfterNul(), false}),
                         [](const ::testing::TestParamInfo<CompareCase>& info) { return info.param.name; });

// One conversion. Which of number and text is checked depends on the target type, and neither is
// when result is an error. The length matters for text targets and is 0 in the other rows.
struct ByTypeCase {
  const char* name;
  SREALDB_VAR value;
  int type;
  int length;
  int result;
  double number;     // expected numeric result
  const char* text;  // expected text result
};

class KestaneVtOutValByType : public ::testing::TestWithParam<ByTypeCase> {};

TEST_P(KestaneVtOutValByType, ConvertsIntoTheCallersBuffer) {
  const ByTypeCase& c = GetParam();
  // One buffer for every target type, as a caller's untyped pointer would give; all members start
  // at the same address, so text[0] is the first byte whatever was asked for.
  union {
    BYTE b;
    INT i;
    FLOAT f;
    double d;
    char text[32];
  } out;
  // The fill is not zero, so a result without its own NUL fails the text comparison, and a failed
  // conversion that wrote to the first byte is noticed.
  std::memset(&out, 0x5A, sizeof out);
  ASSERT_EQ(c.result, CDTOperE::Vt_OutValByType(c.value, c.type, c.length, &out));
  if (c.result != RDB_OK) {
    EXPECT_EQ(0x5A, static_cast<BYTE>(out.text[0])) << "untouched on failure";
    return;
  }
  // Chosen by the type asked for, not the type of the source value, since that decides which
  // member was written.
  switch (c.type) {
    case RDB_TYPE_DOUBLE: EXPECT_DOUBLE_EQ(c.number, out.d); break;
    case RDB_TYPE_FLOAT: EXPECT_FLOAT_EQ(static_cast<float>(c.number), out.f); break;
    case RDB_TYPE_LONG:
    case RDB_TYPE_INT: EXPECT_EQ(static_cast<INT>(c.number), out.i); break;
    case RDB_TYPE_STATE: EXPECT_EQ(static_cast<BYTE>(c.number), out.b); break;
    default: EXPECT_STREQ(c.text, out.text);
  }
}

// The length counts text bytes without the NUL: "abcdef" cut to 4 gives "abcd", so the buffer
// needs a fifth byte. In a two-byte encoding such as GBK, "a母" takes 3 bytes and a fourth would be
// half of the next character, so the cut falls back to 3. Numbers that do not fit, such as -1 for
// a byte or 1e12 for an INT, are refused and not wrapped.
INSTANTIATE_TEST_SUITE_P(Kestane, KestaneVtOutValByType,
    ::testing::Values(ByTypeCase{"FloatToDouble", Float(2.5f), RDB_TYPE_DOUBLE, 0, RDB_OK, 2.5, ""},
                      ByTypeCase{"DoubleToFloat", Double(-0.75), RDB_TYPE_FLOAT, 0, RDB_OK, -0.75, ""},
                      ByTypeCase{"FloatToIntCutsTowardZero", Float(-3.7f), RDB_TYPE_INT, 0, RDB_OK, -3, ""},
                      ByTypeCase{"ByteToLong", Byte(200), RDB_TYPE_LONG, 0, RDB_OK, 200, ""},
                      ByTypeCase{"IntToByte", Int(5, 7), RDB_TYPE_STATE, 0, RDB_OK, 7, ""},
                      ByTypeCase{"NegativeToByteFails", Int(4, -1), RDB_TYPE_STATE, 0, RDB_ERR_TYPE, 0, ""},
                      ByTypeCase{"HugeDoubleToIntFails", Double(1e12), RDB_TYPE_INT, 0, RDB_ERR_TYPE, 0, ""},
                      ByTypeCase{"NumericTextToDouble", Text(" 12.5 "), RDB_TYPE_DOUBLE, 0, RDB_OK, 12.5, ""},
                      ByTypeCase{"WordToDoubleFails", Text("12abc"), RDB_TYPE_DOUBLE, 0, RDB_ERR_TYPE, 0, ""},
                      ByTypeCase{"IntToText", Int(4, -42), RDB_TYPE_STRING, 10, RDB_OK, 0, "-42"},
                      ByTypeCase{"FloatToText", Float(0.25f), RDB_TYPE_STRING, 10, RDB_OK, 0, "0.25"},
                      ByTypeCase{"TextCutToLength", Text("abcdef"), RDB_TYPE_STRING, 4, RDB_OK, 0, "abcd"},
                      ByTypeCase{"TextCutNeverHalvesACharacter", Text("a母联"), RDB_TYPE_STRING, 4, RDB_OK, 0, "a母"},
                      ByTypeCase{"TextWithoutLengthFails", Text("a"), RDB_TYPE_STRING, 0, RDB_ERR_PARAM, 0, ""},
                      ByTypeCase{"UnknownTargetType", Float(1), 3, 0, RDB_ERR_TYPE, 0, ""}),
    [](const ::testing::TestParamInfo<ByTypeCase>& info) { return info.param.name; });

// One formatting. The size is what the function is told about the buffer, NUL included, and must
// stay below the 64 bytes the test really has.
struct ByCharCase {
  const char* name;
  SREALDB_VAR value;
  int size;
  int decimals;
  int result;
  const char* text;
};

class KestaneVtOutValByChar : public ::testing::TestWithParam<ByCharCase> {};

TEST_P(KestaneVtOutValByChar, FormatsWithTheDecimals) {
  const ByCharCase& c = GetParam();
  char buffer[64];
  // Filling with Q lets the test look at buffer[size], the first byte outside the stated size: for
  // a size of 20 that is index 20, and it must still be Q.
  std::memset(buffer, 'Q', sizeof buffer);
  ASSERT_EQ(c.result, CDTOperE::Vt_OutValByChar(c.value, buffer, c.size, c.decimals));
  // Checked for failures too: a number that does not fit must leave an empty string, not its first
  // digits, which would read as another number.
  EXPECT_STREQ(c.text, buffer);
  EXPECT_EQ('Q', buffer[c.size]) << "nothing written past the buffer";
}

// 2.5 without decimals gives "2", because the exact half goes to the even digit. An integer still
// gets the decimals asked for, so 7 with one becomes "7.0", while text ignores them. 1e30 with two
// decimals needs 31 digits, a point and 2 more, 34 characters in all, which cannot fit in 20.
INSTANTIATE_TEST_SUITE_P(Kestane, KestaneVtOutValByChar,
    ::testing::Values(ByCharCase{"FloatTwoDecimals", Float(3.14159f), 20, 2, RDB_OK, "3.14"},
                      ByCharCase{"DoubleNoDecimals", Double(2.5), 20, 0, RDB_OK, "2"},
                      ByCharCase{"IntWithDecimals", Int(5, 7), 20, 1, RDB_OK, "7.0"},
                      ByCharCase{"ByteState", Byte(1), 20, 0, RDB_OK, "1"},
                      ByCharCase{"TextAsItIs", Text("母联开关"), 20, 2, RDB_OK, "母联开关"},
                      ByCharCase{"TooWideForTheBuffer", Double(1e30), 20, 2, RDB_ERR_TOO_LONG, ""}),
    [](const ::testing::TestParamInfo<ByCharCase>& info) { return info.param.name; });

}  // namespace
