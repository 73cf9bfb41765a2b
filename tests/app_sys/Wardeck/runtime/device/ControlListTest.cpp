// Reading the control list of a device: items, groups and their peers, and lists that must give
// no items at all.
#include <gtest/gtest.h>

#include "device/ControlList.h"

using wardeck_device::ControlList;
using wardeck_device::ParseControlList;

namespace {

std::string Items(const ControlList& list) {
  std::string text;
  for (const auto& item : list.items) text += item.code + "=" + std::to_string(item.value) + " ";
  return text;
}

std::string Peers(const ControlList& list) {
  std::string text;
  for (const auto& entry : list.peers) text += entry.first + ">" + entry.second + " ";
  return text;
}

}  // namespace

TEST(ControlListTest, ItemsAndGroups) {
  struct Case {
    const char* text;
    const char* items;
    const char* peers;
  } cases[] = {
      {"[K1:1;K2:1]K3:0;", "K1=1 K2=1 K3=0 ", "K1>K2; K2>K1; "},
      {"K1:1;K2:0", "K1=1 K2=0 ", ""},                      // no trailing ";": the last item counts
      {"K1:1\r\n;K2:0;", "K1=1 K2=0 ", ""},                 // line breaks are dropped
      {"[A:1;B:1;C:0]", "A=1 B=1 C=0 ", "A>B;C; B>A;C; C>A;B; "},
      {"[A:1;[B:1]", "A=1 B=1 ", "A>B; B>A; "},            // a second "[" changes nothing
      {"X:1[A:1;B:1]", "X=1 A=1 B=1 ", "A>X;B; B>X;A; X>A;B; "},  // an item ended by "[" joins
      {"[A:1;B:1", "A=1 B=1 ", ""},                        // a group never closed gives no peers
      {"", "", ""},
      {";;", "", ""},
  };
  for (const Case& c : cases) {
    ControlList list;
    std::string why;
    EXPECT_TRUE(ParseControlList(c.text, list, &why)) << c.text << ": " << why;
    EXPECT_EQ(c.items, Items(list)) << c.text;
    EXPECT_EQ(c.peers, Peers(list)) << c.text;
  }
}

TEST(ControlListTest, MalformedListsGiveNoItems) {
  const char* const cases[] = {
      "[K1:1;K2]K3:0;",            // an item without ":" spoils every item
      "K1:1;K2",                   // also at the end
      "K1:1;\xB0\x5D:1",           // a GBK character whose trail byte is "]"
      "K1:x;",                     // not a number
      "K1:1.5;",                   // not a whole number
      "K1:3abc;",                  // a number with more after it
      "K1:;",                      // no value
      "K1:99999999999;",           // past the range of a control value
      ":1;",                       // no code
      "K123456789012345678901234:1",  // a code longer than its field
  };
  for (const char* text : cases) {
    ControlList list;
    std::string why;
    EXPECT_FALSE(ParseControlList(text, list, &why)) << text;
    EXPECT_TRUE(list.items.empty()) << text;
    EXPECT_TRUE(list.peers.empty()) << text;
    EXPECT_FALSE(why.empty()) << text;
  }
}
