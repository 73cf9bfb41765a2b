#include <gtest/gtest.h>

#include "Drafton/props/PropertyView.h"

TEST(PropertyViewContract, EditorIdsAreDistinctControls) {
  EXPECT_EQ(0xF006u, IDC_PROP_LIST);
  EXPECT_EQ(0xF00Au, IDC_PROP_EDIT);
}
