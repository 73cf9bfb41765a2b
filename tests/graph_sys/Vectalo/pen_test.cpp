// Line styles making and caching real pens of the drawing layer.
#include <gtest/gtest.h>

#include <memory>

#include "compat/gdi/constants.h"
#include "compat/gdi/device.h"
#include "compat/gdi/object_functions.h"
#include "compat/gdi/records.h"
#include "graph/LineStyle.h"

namespace {

// Any byte count other than the full EXTLOGPEN size gives false before the style bits are read, so
// a failed call and a plain LOGPEN record both count as not geometric.
bool IsGeometric(HPEN pen) {
  EXTLOGPEN record{};
  if (GetObject(pen, sizeof record, &record) != static_cast<int>(sizeof record)) return false;
  return (record.elpPenStyle & PS_TYPE_MASK) == PS_GEOMETRIC;
}

TEST(CLineStylePenTest, DashedStylesGetGeometricPensAndSolidOnesPlainPens) {
  struct Case {
    int style;
    bool geometric;
  } cases[] = {{PS_SOLID, false}, {PS_DASH, true}, {PS_DOT | PS_ENDCAP_FLAT, true}, {PS_SOLID | PS_JOIN_BEVEL, false}};
  for (const Case& c : cases) {
    CLineStyle style(c.style, RGB(10, 20, 30), 3);
    HPEN pen = style.GetPenHandle();
    ASSERT_NE(pen, nullptr) << c.style;
    EXPECT_EQ(IsGeometric(pen), c.geometric) << c.style;
    if (!c.geometric) {
      LOGPEN record{};
      ASSERT_EQ(GetObject(pen, sizeof record, &record), static_cast<int>(sizeof record));
      EXPECT_EQ(record.lopnWidth.x, 3);
      EXPECT_EQ(record.lopnColor, RGB(10, 20, 30));
    }
    EXPECT_EQ(style.GetPenHandle(), pen);  // cached
  }
}

TEST(CLineStylePenTest, CopiesNeverShareThePen) {
  // Counts are compared with the objects alive at the start, so pens left by other tests do not
  // matter.
  const std::size_t before = compat::LiveGdiObjectCount();
  {
    auto original = std::make_unique<CLineStyle>(PS_DASH, RGB(255, 0, 0), 2);
    HPEN originalPen = original->GetPenHandle();
    ASSERT_NE(originalPen, nullptr);

    CLineStyle copy(*original);
    CLineStyle assigned;
    HPEN assignedOldPen = assigned.GetPenHandle();
    ASSERT_NE(assignedOldPen, nullptr);
    assigned = *original;  // drops its own pen and takes none of the original's
    // Assignment deleted the pen of `assigned`, and neither copy has made a new one yet, so only
    // the original's pen is left.
    EXPECT_EQ(compat::LiveGdiObjectCount(), before + 1);

    original.reset();  // deletes the original's pen
    EXPECT_EQ(compat::LiveGdiObjectCount(), before);
    // The pen is made on demand from the copied style values, so PS_DASH still gives a geometric
    // pen after the original is gone.
    HPEN copyPen = copy.GetPenHandle();
    ASSERT_NE(copyPen, nullptr);
    EXPECT_TRUE(IsGeometric(copyPen));
    EXPECT_NE(assigned.GetPenHandle(), nullptr);
    EXPECT_EQ(compat::LiveGdiObjectCount(), before + 2);

    HPEN first = copy.CreatePen();  // a new pen replaces the cached one
    EXPECT_EQ(copy.GetPenHandle(), first);
    // Had the replaced pen not been deleted, this would be before + 3.
    EXPECT_EQ(compat::LiveGdiObjectCount(), before + 2);
  }
  // Leaving the scope destroyed both copies, whose destructors must delete their pens.
  EXPECT_EQ(compat::LiveGdiObjectCount(), before);
}

}  // namespace
