// Symbol pictures and a library to draw them from, for the tests of the symbol library, symbol
// objects and device symbols. The pictures are groups whose children keep their own styles, so the
// colours tested are the picture's own.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compat/gdi/surface.h"
#include "graph/LinkNode.h"
#include "graph/ObjContainer.h"
#include "graph/RectObj.h"
#include "graph/SymbolLib.h"
#include "graph/TextObj.h"

namespace symbol_test {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGrey = RGB(128, 128, 128);
constexpr COLORREF kOrange = RGB(255, 128, 0);

// A filled rectangle without outline that keeps its own styles.
inline CRectObj* Filled(const FRECT& rect, COLORREF colour) {
  auto* box = new CRectObj(rect);
  box->SetObjectStatus(OBJECT_STATUS_NORMAL);
  box->SetDispMode(1);
  box->GetLineStyle().m_width = 0;
  box->GetBrushStyle().m_color = colour;
  box->GetBrushStyle().m_hollowFlag = 0;
  return box;
}

// A link node of the given radius about centre.
inline CLinkNode* Node(CFPoint centre, double radius) {
  auto* node = new CLinkNode(CFRect(centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius));
  node->SetObjectStatus(OBJECT_STATUS_NORMAL);
  node->SetDispMode(1);
  node->GetLineStyle().m_width = 0;
  return node;
}

// A group of the given children, laid out.
inline CObjContainer* Picture(std::vector<CBaseObj*> children) {
  auto* group = new CObjContainer(CFRect(0, 0, 0, 0));
  for (CBaseObj* child : children) EXPECT_EQ(group->AddObj(child, ""), 1);
  group->FinishAdd();
  return group;
}

// Left half red, right half blue, on (0, 0, 100, 100).
inline CObjContainer* HalvesPicture() {
  return Picture({Filled(FRECT{0, 0, 50, 100}, kRed), Filled(FRECT{50, 0, 100, 100}, kBlue)});
}

// One colour on (0, 0, 100, 100), with link nodes of radius 8 at the given centres.
inline CObjContainer* NodesPicture(COLORREF colour, const std::vector<CFPoint>& nodes) {
  std::vector<CBaseObj*> children{Filled(FRECT{0, 0, 100, 100}, colour)};
  for (const CFPoint& centre : nodes) children.push_back(Node(centre, 8));
  return Picture(children);
}

// Empties g_SymLib before and after each test that fills it.
class LibraryTest : public ::testing::Test {
 protected:
  void SetUp() override { g_SymLib.Empty(); }
  void TearDown() override { g_SymLib.Empty(); }
};

inline COLORREF At(const compat::PixelSurface& surface, int x, int y) {
  return compat::PixelToColorRef(surface.GetPixel(x, y));
}

// Pixels of the colour within the rectangle (right and bottom open).
inline int CountColour(const compat::PixelSurface& surface, const RECT& area, COLORREF colour) {
  int count = 0;
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) count += At(surface, x, y) == colour ? 1 : 0;
  }
  return count;
}

// Writes the snapshot beside the other test output, for people to look at.
inline void Snapshot(const compat::PixelSurface& surface, const std::string& name) {
  EXPECT_TRUE(surface.WritePng(::testing::TempDir() + "vectalo-" + name + ".png"));
}

}  // namespace symbol_test
