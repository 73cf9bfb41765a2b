// The program's own cursors: .cur bytes built here from the file layout, decoded to two colours,
// and shown on the server.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "compat/wnd/cursor_api.h"
#include "compat/x11/cursor_image.h"
#include "x11_test_support.h"

namespace x11test {
namespace {

void Put(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A 32 x 32 one-bit cursor with its hot spot at (5, 7): the left half white, the right half black;
// the top half opaque, the bottom half transparent (so the white pixels there invert the screen).
std::string CursorFile() {
  std::string image;
  Put(image, 40, 4);
  Put(image, 32, 4);
  Put(image, 64, 4);  // colour image and mask
  Put(image, 1, 2);
  Put(image, 1, 2);
  for (int i = 0; i < 6; ++i) Put(image, 0, 4);
  Put(image, 0x000000, 4);  // palette: black, white
  Put(image, 0xFFFFFF, 4);
  for (int row = 0; row < 32; ++row) Put(image, 0x0000FFFF, 4);  // leftmost pixels in the high bits
  for (int row = 0; row < 32; ++row) Put(image, row < 16 ? 0xFFFFFFFF : 0, 4);  // bottom-up: bottom rows first
  std::string file;
  Put(file, 0, 2);
  Put(file, 2, 2);
  Put(file, 1, 2);
  file += static_cast<char>(32);
  file += static_cast<char>(32);
  file += static_cast<char>(2);
  file += static_cast<char>(0);
  Put(file, 5, 2);
  Put(file, 7, 2);
  Put(file, static_cast<std::uint32_t>(image.size()), 4);
  Put(file, 22, 4);
  return file + image;
}

TEST(CursorFiles, ABitmapCursorBecomesTwoColoursWithItsHotSpot) {
  compat::x11::TwoColourCursor cursor;
  ASSERT_TRUE(compat::x11::DecodeCursorFile(CursorFile(), cursor));
  EXPECT_EQ(cursor.width, 32);
  EXPECT_EQ(cursor.height, 32);
  EXPECT_EQ(cursor.hotX, 5);
  EXPECT_EQ(cursor.hotY, 7);
  struct {
    int x, y;
    int shown, dark;
  } pixels[] = {{2, 2, 1, 0}, {20, 2, 1, 1}, {2, 20, 1, 1}, {20, 20, 0, 1}};
  for (const auto& p : pixels) {
    std::size_t at = static_cast<std::size_t>(p.y) * 32 + p.x;
    EXPECT_EQ(cursor.shown[at], p.shown) << p.x << "," << p.y;
    EXPECT_EQ(cursor.dark[at], p.dark) << p.x << "," << p.y;
  }
}

TEST(CursorFiles, DamagedOrUnsupportedBytesAreRefused) {
  std::string good = CursorFile();
  auto with = [&](std::size_t at, std::string bytes) {
    std::string changed = good;
    changed.replace(at, bytes.size(), bytes);
    return changed;
  };
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"truncated", good.substr(0, good.size() - 10)},
      {"noImages", with(4, std::string("\0\0", 2))},
      {"offsetBeyondTheEnd", with(18, std::string("\xFF\xFF\x00\x00", 4))},
      {"lengthBeyondTheEnd", with(14, std::string("\xFF\xFF\xFF\x7F", 4))},
      {"pngImage", with(22, "\x89PNG")},
      {"zeroHeight", with(22 + 8, std::string("\0\0\0\0", 4))},
      {"hugeWidth", with(22 + 4, std::string("\x00\x10\x00\x00", 4))},
      {"sixteenBits", with(22 + 14, std::string("\x10\x00", 2))},
      {"compressed", with(22 + 16, std::string("\x01\x00\x00\x00", 4))},
  };
  for (const auto& c : cases) {
    compat::x11::TwoColourCursor cursor;
    EXPECT_FALSE(compat::x11::DecodeCursorFile(c.bytes, cursor)) << c.name;
  }
}

class ProgramCursor : public PresentingTest {};

TEST_F(ProgramCursor, ACursorFromAFileShowsOnTheServer) {
  StartPresenting("640x480", "640x480+0+0");
  // Named for this process: two runs of the suite at once must not write each other's file.
  std::string path = ::testing::TempDir() + "x11_test_cursor_" + std::to_string(getpid()) + ".cur";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::string bytes = CursorFile();
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
  HWND window = CreateRecorder(RECT{0, 0, 640, 480}, RGB(128, 128, 128));
  ASSERT_TRUE(WaitShown());
  XClient client(m_server->Display());
  ASSERT_TRUE(client.Connected());
  ASSERT_TRUE(Xdotool({"mousemove", "100", "100"}));
  ASSERT_TRUE(PumpUntil([&] { return !Recorder::Instance().Of(window, WM_MOUSEMOVE).empty(); }));
  SetCursor(LoadCursorFromFile(path.c_str()));
  ASSERT_TRUE(WaitUntil([&] { return client.Cursor().name == path; }));
  XClient::CursorImage shape = client.Cursor();
  ASSERT_EQ(shape.width, 32);
  ASSERT_EQ(shape.height, 32);
  EXPECT_EQ(shape.hotX, 5);
  EXPECT_EQ(shape.hotY, 7);
  EXPECT_EQ(shape.argb[2 * 32 + 2], 0xFFFFFFFFu);
  EXPECT_EQ(shape.argb[2 * 32 + 20], 0xFF000000u);
  EXPECT_EQ(shape.argb[20 * 32 + 20] >> 24, 0u);
  std::remove(path.c_str());
}

}  // namespace
}  // namespace x11test
