/*
 * Checks that loading the drawing objects' cursors fills the seven table slots from five distinct
 * system cursors, so that slots 2 and 3 repeat the handles of slots 0 and 1 and a second load
 * leaves slot 4 as it was.
 */
#include <gtest/gtest.h>

#include <string>

#include "compat/wnd/cursor_api.h"
#include "graph/ObjCursors.h"

namespace {

TEST(ObjCursorsTest, SevenEntriesOfFiveSharedSystemCursors) {
  LoadObjectCursors();
  const char* expected[OBJ_CURSOR_COUNT] = {"IDC_SIZENESW", "IDC_SIZENWSE", "IDC_SIZENESW", "IDC_SIZENWSE",
                                            "IDC_SIZEALL",  "IDC_UPARROW",  "IDC_CROSS"};
  for (int i = 0; i < OBJ_CURSOR_COUNT; ++i) {
    ASSERT_NE(_objCursors[i], nullptr) << i;
    EXPECT_EQ(compat::CursorName(_objCursors[i]), expected[i]) << i;
  }
  EXPECT_EQ(_objCursors[2], _objCursors[0]);
  EXPECT_EQ(_objCursors[3], _objCursors[1]);
  const HCURSOR move = _objCursors[4];
  LoadObjectCursors();  // loading again gives the same shared handles
  EXPECT_EQ(_objCursors[4], move);
}

}  // namespace
