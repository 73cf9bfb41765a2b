// The picture the sample's measurements display shows in its image object: the station's emblem,
// a yellow bolt in a ring on dark blue, written as a 24-bit BMP of the bmp folder.
#pragma once

#include <string>

namespace sample_station {

// The picture's file name in KVROOT\bmp, as the display names it.
constexpr char kLogoPicture[] = "logo.bmp";
constexpr int kLogoSide = 100;

// Writes bmp/<kLogoPicture> under root. False with a message naming the file that could not be
// written.
bool WriteLogo(const std::string& root, std::string& error);

}  // namespace sample_station
