// Helpers of the tests of links, layers and the quad tree: stored column tables built from their
// layout, filled rectangles, and the PNG copies of drawing tests kept for people to look at.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "RecordFiles.h"
#include "compat/gdi/surface.h"
#include "graph/ColRecord.h"
#include "graph/ObjectTypes.h"
#include "graph/RectObj.h"
#include "TestPictures.h"

struct StoredColumn {
  std::string name;
  int length;
  int offset;
  int width;
};

// A stored column table in its file form: record size, column count, then 48 bytes per column.
inline Bytes StoredTable(int recordSize, const std::vector<StoredColumn>& columns) {
  Bytes out;
  PutLE(out, static_cast<std::uint32_t>(recordSize), 4);
  PutLE(out, static_cast<std::uint32_t>(columns.size()), 4);
  for (const StoredColumn& c : columns) {
    Bytes name(COL_NAME_SIZE, 0);
    std::memcpy(name.data(), c.name.data(), std::min<std::size_t>(c.name.size(), COL_NAME_SIZE - 1));
    out.insert(out.end(), name.begin(), name.end());
    PutLE(out, static_cast<std::uint16_t>(c.length), 2);
    PutLE(out, static_cast<std::uint16_t>(c.offset), 2);
    PutLE(out, static_cast<std::uint32_t>(c.width), 4);
  }
  return out;
}

inline void Append(Bytes& out, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  out.insert(out.end(), bytes, bytes + size);
}

// A rectangle object at rect, not being edited, with a solid fill and no outline.
inline CRectObj* FilledBox(const FRECT& rect, COLORREF colour) {
  auto* box = new CRectObj(rect);
  box->SetObjectStatus(OBJECT_STATUS_NORMAL);
  box->GetLineStyle().m_width = 0;
  box->GetLineStyle().m_color = colour;
  box->GetBrushStyle().m_color = colour;
  box->GetBrushStyle().m_hollowFlag = 0;
  box->SetDispMode(1);  // keeps its own styles when a layer takes it
  return box;
}

// Writes the surface as a PNG named after the running test into VECTALO_TEST_PNG_DIR (default: the
// test's temporary folder), so that what a drawing test checked can be looked at.
inline void KeepPng(const compat::PixelSurface& surface, const std::string& what) {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info ? info->test_suite_name() : "test") + "." + (info ? info->name() : "") + "." +
                     what + ".png";
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  const std::string path = TestPictureFolder("VECTALO_TEST_PNG_DIR") + "/" + name;
  EXPECT_TRUE(surface.WritePng(path)) << path;
}
