// CDictionary on the sample model: display names by field description and table code.
#include <gtest/gtest.h>

#include "SorbinRoot.h"
#include "Tevlin/Dictionary.h"

namespace {

TEST(Dictionary, NamesByDescriptionAndTableUntilClose) {
  SorbinRoot root(Backend::Sqlite);
  std::string message;
  ASSERT_TRUE(root.Create(&message)) << message;
  CDictionary dictionary;
  EXPECT_EQ(nullptr, dictionary.GetFieldName("状态值", "digital"));  // before Init
  // Init succeeds here because root.Create has made the sample databases first; without that step
  // it returns 0.
  ASSERT_EQ(1, dictionary.Init());
  // The table code matches in either case (DIGITAL finds the name of digital), but the description
  // belongs to its table: 状态值 has a name under digital and none under analog. A null argument
  // gives null.
  const struct {
    const char* description;
    const char* table;
    const char* name;
  } cases[] = {
      {"状态值", "digital", "遥信状态"},  {"状态值", "DIGITAL", "遥信状态"},  {"测量值", "analog", "遥测值"},
      {"设备状态", "dacdevice", "设备运行状态"}, {"状态值", "analog", nullptr}, {"状态字", "digital", nullptr},
      {nullptr, "digital", nullptr},        {"状态值", nullptr, nullptr},
  };
  for (const auto& c : cases) {
    const char* name = dictionary.GetFieldName(c.description, c.table);
    if (c.name == nullptr) EXPECT_EQ(nullptr, name);
    else EXPECT_STREQ(c.name, name);
  }
  dictionary.Close();
  EXPECT_EQ(nullptr, dictionary.GetFieldName("状态值", "digital"));
}

TEST(Dictionary, WithoutDatabasesEveryNameIsNull) {
  // Create is not called on this root, so Init finds no databases to read and lookups must still
  // answer null.
  SorbinRoot root(Backend::Sqlite);
  CDictionary dictionary;
  EXPECT_EQ(0, dictionary.Init());
  EXPECT_EQ(nullptr, dictionary.GetFieldName("状态值", "digital"));
}

}  // namespace
