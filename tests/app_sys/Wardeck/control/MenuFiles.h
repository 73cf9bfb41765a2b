// Small definition files and pictures for the context-menu tests: entries written key by key,
// 16 x 16 icons and 24-bit bitmaps of one colour built from their record layouts.
#pragma once

#include <cstdint>
#include <string>

#include "TempRoot.h"

namespace menufiles {

struct Entry {
  std::string id, desc, normal, hot, disabled;
  int type = 2;
  std::string name;
  int count = 0;
  std::string parent;
};

// The ten counted keys of one entry, ID first.
inline std::string EntryText(const Entry& e) {
  return "ID=" + e.id + "\nDESC=" + e.desc + "\nTOOLTIPDESC=" + e.desc + "\nNORMALIMG=" + e.normal +
         "\nHOTIMG=" + e.hot + "\nDISABLEDIMG=" + e.disabled + "\nTYPE=" + std::to_string(e.type) +
         "\nNAME=" + e.name + "\nMENU_ITEM_NUM=" + std::to_string(e.count) + "\nPARENTMENU=" + e.parent + "\n";
}

// The right-click menu the entries of these tests belong to.
inline constexpr char kMenu[] = "普通右键菜单";

// A top entry of that menu.
inline Entry Top(const std::string& id, const std::string& desc, int count = 0) {
  Entry e;
  e.id = id;
  e.desc = desc;
  e.name = kMenu;
  e.count = count;
  return e;
}

inline void Put16(std::string& out, unsigned value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}
inline void Put32(std::string& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A 16 x 16 icon, opaque in `rgb` (0xRRGGBB) with a transparent one-pixel border.
inline std::string Icon(std::uint32_t rgb) {
  std::string image;
  Put32(image, 40);
  Put32(image, 16);
  Put32(image, 32);
  Put16(image, 1);
  Put16(image, 32);
  for (int i = 0; i < 6; ++i) Put32(image, 0);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      bool inside = x > 0 && x < 15 && y > 0 && y < 15;
      Put32(image, inside ? (0xFF000000u | rgb) : 0u);
    }
  }
  for (int y = 0; y < 16; ++y) {
    std::uint32_t bits = (y == 0 || y == 15) ? 0xFFFF0000u : 0x80010000u;
    for (int i = 3; i >= 0; --i) image += static_cast<char>((bits >> (8 * i)) & 0xFF);
  }
  std::string ico;
  Put16(ico, 0);
  Put16(ico, 1);
  Put16(ico, 1);
  ico += static_cast<char>(16);
  ico += static_cast<char>(16);
  ico += std::string(2, '\0');
  Put16(ico, 1);
  Put16(ico, 32);
  Put32(ico, static_cast<std::uint32_t>(image.size()));
  Put32(ico, 22);
  return ico + image;
}

// A 16 x 16 24-bit bitmap file of one colour.
inline std::string Bitmap(std::uint32_t rgb) {
  std::string pixels;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      pixels += static_cast<char>(rgb & 0xFF);
      pixels += static_cast<char>((rgb >> 8) & 0xFF);
      pixels += static_cast<char>((rgb >> 16) & 0xFF);
    }
  }
  std::string bmp = "BM";
  Put32(bmp, static_cast<std::uint32_t>(54 + pixels.size()));
  Put32(bmp, 0);
  Put32(bmp, 54);
  Put32(bmp, 40);
  Put32(bmp, 16);
  Put32(bmp, 16);
  Put16(bmp, 1);
  Put16(bmp, 24);
  Put32(bmp, 0);
  Put32(bmp, static_cast<std::uint32_t>(pixels.size()));
  for (int i = 0; i < 4; ++i) Put32(bmp, 0);
  return bmp + pixels;
}

// Writes cfg/tbarmenu.Wardeck under the root.
inline void WriteDefinitions(const TempRoot& root, const std::string& text) {
  root.WriteFile("cfg/tbarmenu.Wardeck", text);
}

}  // namespace menufiles
