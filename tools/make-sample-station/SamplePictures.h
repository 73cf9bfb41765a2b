// The pictures of the sample's bmp folder, written as 24-bit BMP files: the station's emblem that
// the measurements display shows in its image object (a yellow bolt in a ring on dark blue), and
// the picture the editor's palette draws for its 位图 tool (a sun over green hills under a blue sky).
#pragma once

#include <string>

namespace sample_station {

// The pictures' file names in KVROOT\bmp, as the display and the palette name them.
constexpr char kLogoPicture[] = "logo.bmp";
constexpr char kPaletteDemoPicture[] = "bmpdemo.bmp";
constexpr int kLogoSide = 100;

// Writes bmp/<kLogoPicture> and bmp/<kPaletteDemoPicture> under root. False with a message naming
// the file that could not be written.
bool WritePictures(const std::string& root, std::string& error);

}  // namespace sample_station
