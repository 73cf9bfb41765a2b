// What the value texts show: the editor's samples, SetFloat with its decimals and value maps
// (inline lists and ini files under KVROOT\cfg), SetText, and the live colours of measured values.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "LiveDataFixtures.h"
#include "compat/gbk.h"
#include "graph/StatusObj.h"
#include "graph/YaoCeObj.h"

using namespace livedata_test;

namespace {

// The map as "value:text;" pairs in order.
std::string MapTexts(const CYaoCeObj& obj) {
  // Entries are written in stored order with duplicates kept, so the string shows order and count
  // as well as content. An entry with empty text appears as "8:;", and an empty map gives an empty
  // string.
  std::string out;
  for (const CYaoCeObj::MapEntry& e : obj.GetValueMap()) out += std::to_string(e.value) + ":" + e.text + ";";
  return out;
}

}  // namespace

TEST(ValueTextSamples, EditorSamplesFollowBindingAndDecimals) {
  PaintFlag editor(1);
  CRealStringObj fresh;
  EXPECT_EQ(std::string(fresh.GetText()), "**.**");
  EXPECT_EQ(fresh.GetPointNum(), 2);
  EXPECT_EQ(fresh.GetLineStyle().m_width, 0);

  // A bound value shows nines and an unbound one shows stars, with as many after the point as
  // there are decimals. The point stays even at 0 decimals. A request for 25 is cut to 18, which
  // is why the last sample is shorter than asked for.
  struct Case {
    const char* code;
    int decimals;
    const char* sample;
  } cases[] = {
      {"YC-1", 3, "99.999"}, {"", 3, "**.***"}, {"YC-1", 0, "99."}, {"", 0, "**."},
      {"YC-1", 25, "99.999999999999999999"},
  };
  for (const Case& c : cases) {
    CRealStringObj value;
    value.SetRealStringCode(c.code);
    value.SetPointNum(c.decimals);
    EXPECT_EQ(std::string(value.GetText()), c.sample) << c.code << " " << c.decimals;
  }
  CRealStringObj capped;
  capped.SetPointNum(25);
  EXPECT_EQ(capped.GetPointNum(), 18);
}

TEST(ValueTextSamples, RuntimeKeepsItsPlaceholder) {
  PaintFlag runtime(0);
  CRealStringObj value;
  value.SetRealStringCode("YC-1");
  value.SetPointNum(4);
  // Neither binding a code nor setting 4 decimals may alter the text while the runtime flag is
  // set; the placeholder stays until a text arrives.
  EXPECT_EQ(std::string(value.GetText()), "**.**") << "no samples in the runtime";
  // This class shows the text as given, with all its decimals. CYaoCeObj, tested below, sends
  // numeric texts through its number format instead.
  value.SetText("12.3456");
  EXPECT_EQ(std::string(value.GetText()), "12.3456");
}

TEST(MeasuredValue, SetFloatFormatsAndMaps) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // decimalsAfter is what GetPointNum must report once the value is shown. It differs from
  // decimals where the setting is out of range: 11 falls back to 2, while 10 is still accepted.
  // The "12" for 12.5 is an exact half going to the even neighbour, as printf rounds it.
  struct Case {
    const char* name;
    int decimals;
    bool stringMode;
    double value;
    const char* shown;
    int decimalsAfter;
  } cases[] = {
      {"3 decimals", 3, false, 12.34567, "12.346", 3},
      {"11 decimals become 2", 11, false, 12.34567, "12.35", 2},
      {"0 decimals", 0, false, 12.5, "12", 0},
      {"1.9 maps by 1", 2, true, 1.9, "合", 2},
      {"-0.5 truncates to 0", 2, true, -0.5, "分", 2},
      {"2 has no entry", 2, true, 2, "2.00", 2},
      {"NaN matches nothing", 2, true, nan, "nan", 2},
      {"+inf matches nothing", 2, true, inf, "inf", 2},
      {"-inf matches nothing", 2, true, -inf, "-inf", 2},
      {"3e9 is past 32 bits", 0, true, 3e9, "3000000000", 0},
      {"-3e9 is past 32 bits", 0, true, -3e9, "-3000000000", 0},
      {"1e300 keeps its magnitude", 10, false, 1e300, "1.0000000000e+300", 10},
  };
  for (const Case& c : cases) {
    CYaoCeObj measure;
    // The order matters: the flag must be on before SetDataItem, which builds the map, and the
    // decimals must be set before SetFloat, which formats with them.
    measure.SetStringFlag(c.stringMode ? 1 : 0);
    measure.SetDataItem("0=分\r\n1=合");
    measure.SetPointNum(c.decimals);
    measure.SetFloat(c.value);
    EXPECT_EQ(std::string(measure.GetText()), c.shown) << c.name;
    EXPECT_EQ(measure.GetPointNum(), c.decimalsAfter) << c.name;
    // 1e300 written out in full would need 301 digits before the point, so it is shown with an
    // exponent to stay within the length limit.
    EXPECT_LE(measure.GetText().GetLength(), CYaoCeObj::kMaxValueText) << c.name;
  }
}

TEST(MeasuredValue, AValueOf2To31AndBeyondMatchesNoWrappedEntry) {
  CYaoCeObj measure;
  measure.SetStringFlag(1);
  // 2^32 + 1 would wrap to 1 in a 32-bit conversion.
  measure.SetDataItem("1=one\n-2147483648=lowest\n2147483647=highest");
  measure.SetPointNum(0);
  measure.SetFloat(4294967297.0);
  EXPECT_EQ(std::string(measure.GetText()), "4294967297");
  // The fraction is cut off before the lookup, so 2147483647.9 still fits the largest 32-bit value
  // and -2147483648.5 the smallest. 2147483648.0 is one past the end, finds no entry and is shown
  // as a plain number.
  measure.SetFloat(2147483647.9);
  EXPECT_EQ(std::string(measure.GetText()), "highest");
  measure.SetFloat(-2147483648.5);
  EXPECT_EQ(std::string(measure.GetText()), "lowest");
  measure.SetFloat(2147483648.0);
  EXPECT_EQ(std::string(measure.GetText()), "2147483648");
}

TEST(MeasuredValue, SetTextShowsNumbersThroughSetFloat) {
  // Numeric texts get the default two decimals, so "-7.126" becomes "-7.13". "0" and "0.00000001"
  // stay as typed rather than turning into "0.00", and so does a text that is no number.
  struct Case {
    const char* text;
    const char* shown;
  } cases[] = {{"0", "0"}, {"5", "5.00"}, {"abc", "abc"}, {"0.00000001", "0.00000001"}, {"-7.126", "-7.13"}};
  for (const Case& c : cases) {
    CYaoCeObj measure;
    measure.SetText(c.text);
    EXPECT_EQ(std::string(measure.GetText()), c.shown) << c.text;
  }
  // An object built from a rectangle already has a sample text before a value is set.
  CYaoCeObj fromRect(CFRect(0, 0, 40, 20));
  EXPECT_EQ(std::string(fromRect.GetText()), "9.99");
}

TEST(MeasuredValue, StringModeFollowsTheMapOnlyWhenItIsRebuilt) {
  CYaoCeObj measure;
  measure.SetDataItem("1=on");
  measure.SetStringFlag(1);
  measure.SetFloat(1);
  EXPECT_EQ(std::string(measure.GetText()), "1.00") << "the flag alone builds no map";
  // The string is the same as before, yet the call must not be skipped as unchanged: this time the
  // flag is on, and the map gets built.
  measure.SetDataItem("1=on");
  measure.SetFloat(1);
  EXPECT_EQ(std::string(measure.GetText()), "on");
}

TEST(MeasuredValue, InlineMapsAreReadLineByLine) {
  // Lines without a key or without "=" are dropped, and an entry with nothing after "=" is kept
  // with empty text. A carriage return inside a line is removed, so "a\rb" reads "ab". Blanks
  // around the key do not matter, and a key that is no number counts as 0.
  struct Case {
    const char* items;
    const char* entries;
  } cases[] = {
      {"0=分\r\n1=合", "0:分;1:合;"},
      {"=skipped\nno equals\n2=two", "2:two;"},
      {"1=first\n1=second", "1:first;1:second;"},
      {"3=a\rb\r\n", "3:ab;"},
      {"5=x\nFILE=maps.ini", "5:x;0:maps.ini;"},  // FILE further on is an ordinary line
      {" 7 =spaced", "7:spaced;"},
      {"8=", "8:;"},
  };
  for (const Case& c : cases) {
    CYaoCeObj measure;
    measure.SetStringFlag(1);
    measure.SetDataItem(c.items);
    EXPECT_EQ(MapTexts(measure), c.entries) << c.items;
  }
  CYaoCeObj duplicate;
  duplicate.SetStringFlag(1);
  // Both entries stay in the map, as the third case above shows; it is the lookup that settles on
  // the first.
  duplicate.SetDataItem("1=first\n1=second");
  duplicate.SetFloat(1);
  EXPECT_EQ(std::string(duplicate.GetText()), "first") << "the first entry of a value wins";

  CYaoCeObj longText;
  longText.SetStringFlag(1);
  // 126 letters and one two-byte character make 128 bytes, one over the limit. The character is
  // dropped whole, leaving 126.
  longText.SetDataItem(("4=" + std::string(126, 'x') + "状").c_str());
  ASSERT_EQ(longText.GetValueMap().size(), 1u);
  EXPECT_EQ(longText.GetValueMap()[0].text, std::string(126, 'x')) << "127 bytes at most, whole characters";
}

TEST(MeasuredValue, IniMapsComeFromTheCfgFolderOnly) {
  TempKvRoot root("yaoce-ini");
  // COUNT, not the keys present, decides the number of entries: keys 0 to COUNT - 1 are looked up,
  // and the absent key 2 yields an entry with empty text.
  root.Put("cfg/maps.ini", "[CYaoCeObj]\r\nCOUNT=3\r\n0=分闸\r\n1=合闸\r\n");
  // This file holds a proper map but lies outside cfg. An empty result for it therefore comes from
  // the path being refused, not from unreadable content.
  root.Put("secret.ini", "[CYaoCeObj]\r\nCOUNT=1\r\n0=leaked\r\n");
  std::filesystem::create_directories(root.dir() / "cfg" / "sub");
  root.Put("cfg/sub/deep.ini", "[CYaoCeObj]\r\nCOUNT=1\r\n0=deep\r\n");
  root.Put("cfg/huge.ini", "[CYaoCeObj]\r\nCOUNT=2147483647\r\n0=zero\r\n");
  const std::string outside = root.dir().string() + "/secret.ini";

  // A backslash path into a subfolder of cfg is accepted. Names that climb out with "..", even
  // after first going down into sub, and names with a full path or a drive letter give an empty
  // map, just like a missing file.
  struct Case {
    std::string items;
    const char* entries;
  } cases[] = {
      {"FILE=maps.ini", "0:分闸;1:合闸;2:;"},
      {"FILE=maps.ini\r\n", "0:分闸;1:合闸;2:;"},
      {"FILE = maps.ini", ""},  // the name is everything after "=", the space included
      {"FILE=sub\\deep.ini", "0:deep;"},
      {"FILE=missing.ini", ""},
      {"FILE=..\\secret.ini", ""},
      {"FILE=sub\\..\\..\\secret.ini", ""},
      {"FILE=" + outside, ""},
      {"FILE=c:\\secret.ini", ""},
      {"FILE", ""},
  };
  for (const Case& c : cases) {
    CYaoCeObj measure;
    measure.SetStringFlag(1);
    measure.SetDataItem(c.items.c_str());
    EXPECT_EQ(MapTexts(measure), c.entries) << c.items;
  }

  CYaoCeObj huge;
  huge.SetStringFlag(1);
  huge.SetDataItem("FILE=huge.ini");
  // COUNT asks for 2147483647 entries, and the map stops at kMaxIniEntries.
  ASSERT_EQ(huge.GetValueMap().size(), static_cast<size_t>(CYaoCeObj::kMaxIniEntries));
  EXPECT_EQ(huge.GetValueMap()[0].text, "zero");

  CYaoCeObj mapped;
  mapped.SetStringFlag(1);
  mapped.SetDataItem("FILE=maps.ini");
  // A map from a file is looked up like an inline one: 1.2 is cut to 1 and shows that entry's
  // text.
  mapped.SetFloat(1.2);
  EXPECT_EQ(std::string(mapped.GetText()), "合闸");
}

TEST(MeasuredValue, LiveColoursComeAndGo) {
  CYaoCeObj measure(CFRect(0, 0, 40, 20));
  measure.GetBrushStyle().m_color = RGB(10, 20, 30);
  measure.SetTextColor(RGB(40, 50, 60));
  measure.GetLineStyle().m_width = 2;
  // The first live colour switches the object to user control and sets its own colours aside. It
  // also clears the hollow flag and takes the line width from 2 to 0.
  measure.SetRealBackColor(RGB(255, 0, 0));
  EXPECT_EQ(measure.IsUserControled(), 1);
  EXPECT_EQ(measure.GetBrushStyle().m_color, RGB(255, 0, 0));
  EXPECT_EQ(measure.GetBrushStyle().m_hollowFlag, 0);
  EXPECT_EQ(measure.GetLineStyle().m_width, 0);
  measure.SetRealForeColor(RGB(0, 255, 0));
  EXPECT_EQ(measure.GetTextColor(), RGB(0, 255, 0));
  measure.SetRealBackColor(RGB(0, 0, 255));  // no second save while live
  // Giving up control brings back the colours from before the first live call. Had the second back
  // colour saved again, the brush would now return to the live red instead of (10, 20, 30).
  measure.SetUserControl(0);
  EXPECT_EQ(measure.IsUserControled(), 0);
  EXPECT_EQ(measure.GetBrushStyle().m_color, RGB(10, 20, 30));
  EXPECT_EQ(measure.GetTextColor(), RGB(40, 50, 60));
  EXPECT_EQ(measure.GetBrushStyle().m_hollowFlag, 1);
}
