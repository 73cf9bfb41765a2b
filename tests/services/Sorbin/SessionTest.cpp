// The session guard: a start held for the length of a scope, nesting with the starts of other
// scopes, the connection closed when the last one ends, and a start that failed telling why.
#include <gtest/gtest.h>

#include <filesystem>

#include "SorbinRoot.h"

namespace {

int DigitalPoints() {
  CKV_DBOption option;
  if (option.BeginSelectRcdSet("select count(*) from TB4009_DIGPOINT", KVDB_MODEL_SELECTOR) != 1) return -1;
  return option.GetIntVal(0, 0);
}

TEST(SorbinSession, HoldsTheConnectionForItsScope) {
  SorbinRoot root(Backend::Sqlite);
  std::string message;
  ASSERT_TRUE(root.Create(&message)) << message;
  const std::string model = root.Root().Join("data/KVMODEL.db");
  {
    CKV_DBSession outer;
    ASSERT_TRUE(outer.IsOpen());
    EXPECT_EQ(1, outer.Result());
    // With the file gone, only a connection that stays open still reads it.
    std::filesystem::rename(model, model + ".away");
    {
      CKV_DBSession inner;
      EXPECT_TRUE(inner.IsOpen());
      EXPECT_EQ(kSampleDigitalPoints, DigitalPoints());
    }
    EXPECT_EQ(kSampleDigitalPoints, DigitalPoints()) << "the inner session's end leaves the outer one's start";
  }
  EXPECT_EQ(-1, DigitalPoints()) << "the last session's end closed the connection";
  {
    CKV_DBSession missing;
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_EQ(0, missing.Result());
  }
  std::filesystem::rename(model + ".away", model);
  EXPECT_EQ(kSampleDigitalPoints, DigitalPoints());
}

}  // namespace
