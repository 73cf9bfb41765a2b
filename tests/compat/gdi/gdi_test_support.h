// A surface with a DC on it for the drawing tests, and a check that no GDI object leaks.
#pragma once

#include "afxgdi.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

// Surface pixels (0xRRGGBB) of the colours the drawing tests use.
inline constexpr std::uint32_t kRed = 0xFF0000, kBlue = 0x0000FF, kGreen = 0x00FF00;

class SurfaceTest : public ::testing::Test {
 protected:
  static constexpr std::uint32_t kBackground = 0x808080;

  void SetUp() override {
    m_objectsBefore = compat::LiveGdiObjectCount();
    m_dcsBefore = compat::LiveDcCount();
    surface.Fill(kBackground);
    dc = compat::CreateSurfaceDC(&surface, POINT{0, 0}, RECT{0, 0, surface.Width(), surface.Height()});
    ASSERT_NE(dc, nullptr);
  }

  void TearDown() override {
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_EQ(compat::LiveGdiObjectCount(), m_objectsBefore) << "a GDI object leaked";
    EXPECT_EQ(compat::LiveDcCount(), m_dcsBefore) << "a DC leaked";
  }

  std::uint32_t Px(int x, int y) const { return surface.GetPixel(x, y); }

  // Rows of the surface as text: '.' background, '#' anything else; for readable failures.
  std::string Picture(int width, int height) const {
    std::string s;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) s += Px(x, y) == kBackground ? '.' : '#';
      s += '\n';
    }
    return s;
  }

  compat::PixelSurface surface{64, 48};
  HDC dc = nullptr;

 private:
  size_t m_objectsBefore = 0;
  size_t m_dcsBefore = 0;
};

// Selects an object for the life of a scope and deletes it afterwards.
class ScopedObject {
 public:
  ScopedObject(HDC dc, HGDIOBJ object) : m_dc(dc), m_object(object), m_old(SelectObject(dc, object)) {}
  ~ScopedObject() {
    SelectObject(m_dc, m_old);
    DeleteObject(m_object);
  }
  ScopedObject(const ScopedObject&) = delete;
  ScopedObject& operator=(const ScopedObject&) = delete;

 private:
  HDC m_dc;
  HGDIOBJ m_object;
  HGDIOBJ m_old;
};
