/*
 * Checks that the named-colour table exists and holds forty colours.
 */
#include <gtest/gtest.h>

#include "Drafton/PublicEdit.h"

TEST(ColourTable, HoldsFortyColours) {
  int count = 0;
  ASSERT_NE(GetNamedColours(&count), nullptr);
  EXPECT_EQ(count, 40);
}
