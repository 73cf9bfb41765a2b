/*
 * Feeds small GIF streams, built in memory or written under a temporary root, to the frame reader
 * and checks the decoded pixels, colours and control values. A reader is loaded once and then
 * asked for one frame after another, keeping its place in the stream and its last control values
 * between calls. A damaged picture makes a call fail, and many cases put a good picture behind it
 * to show that the reader still finds the next block. At the end of the stream reading begins
 * again at the first frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TempRoot.h"
#include "gif_test_builder.h"
#include "graph/GifFrameReader.h"
#include "graph/RunPath.h"

using gif_test::Bytes;
using gif_test::GifBuilder;
using gif_test::PackCodes;

namespace {

// Written as 0xRRGGBB; a pixel's value is its position here, so 0 is red and 3 is white. Pixels of
// the drawing area that the data never reaches read as 0.
const gif_test::Rgb kFour = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};

// The colour index at (x, y) of a decoded frame.
int PixelAt(const GifFrame& frame, int x, int y) {
  // Rows are stride bytes apart, which may be more than the width. The casts come before the
  // multiplication so that it is done in size_t.
  return frame.pixels[static_cast<size_t>(y) * static_cast<size_t>(frame.stride) + static_cast<size_t>(x)];
}

// Reads only the frame's width, so any bytes padding the row do not enter the comparison.
std::vector<int> Row(const GifFrame& frame, int y) {
  std::vector<int> row;
  for (int x = 0; x < frame.width; ++x) row.push_back(PixelAt(frame, x, y));
  return row;
}

// Uses EXPECT because the fatal ASSERT macros cannot be used in a function that returns a value.
// After a failed load the reader is still returned and the test goes on.
CGifFrameReader Loaded(const GifBuilder& gif) {
  CGifFrameReader reader;
  EXPECT_TRUE(reader.LoadGifBytes(gif.Text()));
  return reader;
}

// The other fields keep the builder's defaults, and tests set position, interlacing or code size
// on the result.
GifBuilder::Image Box(int width, int height) {
  GifBuilder::Image image;
  image.width = width;
  image.height = height;
  return image;
}

}  // namespace

// The signature is accepted in any mix of case, but 88a is no known version. A zero width is
// refused as well, and so is a colour table that the data cannot fill.
TEST(GifReaderHeader, SignatureAndGlobalTableDecideWhetherAFileIsAGif) {
  TempRoot root;
  // Must come before GetGifImageSize, which takes a bare name and looks it up in the bmp folder
  // under this path.
  SetRunPath(root.Path().c_str());
  struct Case {
    std::string name;
    std::string bytes;
    int expected;
  };
  std::string shortTable = GifBuilder(3, 2).Text();
  // Index 10 follows the six signature bytes and the four bytes of width and height. The top bit
  // announces a table and the low three bits, 7, give 2^(7 + 1) = 256 entries, or 768 bytes, of
  // which only 600 follow.
  shortTable[10] = static_cast<char>(0x87);  // flags a 256-entry global table...
  shortTable += std::string(200 * 3, '\x10');  // ...that ends after 200 entries
  const std::vector<Case> cases = {
      {"lower.gif", GifBuilder(31, 17, kFour, "gif89a").Trailer().Text(), 1},
      {"mixed.gif", GifBuilder(31, 17, kFour, "GiF87A").Trailer().Text(), 1},
      {"other.gif", GifBuilder(31, 17, kFour, "GIF88a").Trailer().Text(), 0},
      {"short.gif", shortTable, 0},
      {"cut.gif", "GIF89a\x05", 0},
      {"zero.gif", GifBuilder(0, 17, kFour).Trailer().Text(), 0},
  };
  for (const Case& c : cases) {
    root.WriteFile("bmp/" + c.name, c.bytes);
    // Starts at a size no file can give, so a write on failure would show.
    CSize size(-1, -1);
    EXPECT_EQ(GetGifImageSize(c.name.c_str(), &size), c.expected) << c.name;
    if (c.expected == 1) {
      EXPECT_EQ(size.cx, 31) << c.name;
      EXPECT_EQ(size.cy, 17) << c.name;
    } else {
      EXPECT_EQ(size.cx, -1) << c.name << ": the size is left alone";
    }
    CGifFrameReader reader;
    // The size query on the file and the load from memory must agree on what is a GIF.
    EXPECT_EQ(reader.LoadGifBytes(c.bytes), c.expected) << c.name;
  }
  EXPECT_EQ(GetGifImageSize("missing.gif", nullptr), 0);
  // Only bare names: a display cannot reach files outside the bmp folder.
  root.WriteFile("secret.gif", cases[0].bytes);
  // The file exists one level above bmp and holds a picture accepted earlier, so the 0 comes from
  // refusing the name and not from a missing file.
  EXPECT_EQ(GetGifImageSize("..\\secret.gif", nullptr), 0);
  EXPECT_EQ(GetGifImageSize("../secret.gif", nullptr), 0);
}

TEST(GifReaderHeader, LoadGifReadsAFileByItsSystemPath) {
  TempRoot root;
  GifBuilder gif(2, 1, kFour);
  gif.ImageFromPixels(Box(2, 1), {1, 2}).Trailer();
  root.WriteFile("bmp/two.gif", gif.Text());
  CGifFrameReader reader;
  // Backslashes and the upper-case folder name must still lead to bmp/two.gif.
  ASSERT_TRUE(reader.LoadGif((root.Path() + "\\BMP\\two.gif").c_str()));
  EXPECT_EQ(reader.ScreenWidth(), 2);
  GifFrame frame;
  ASSERT_TRUE(reader.NextFrame(frame));
  EXPECT_EQ(Row(frame, 0), (std::vector<int>{1, 2}));
  // A failed load also drops the picture loaded before it, so the reader does not go on showing
  // the old one.
  EXPECT_FALSE(reader.LoadGif((root.Path() + "\\bmp\\none.gif").c_str()));
  EXPECT_FALSE(reader.HasData());
}

TEST(GifReaderFrames, GlobalAndLocalTablesGiveTheFrameItsColours) {
  GifBuilder gif(2, 1, kFour);
  GifBuilder::Image local = Box(2, 1);
  local.localColours = {0x102030, 0x405060};
  // The arguments are disposal, transparency flag, transparent index and delay. Index 3 is white
  // in the global table, while index 1 in the next picture is resolved in its own two-colour
  // table.
  gif.GraphicControl(0, true, 3, 0).ImageFromPixels(Box(2, 1), {0, 2});
  gif.GraphicControl(0, true, 1, 0).ImageFromPixels(local, {1, 0}).Trailer();
  CGifFrameReader reader = Loaded(gif);

  GifFrame frame;
  ASSERT_TRUE(reader.NextFrame(frame));
  EXPECT_EQ(frame.info.colours[2].rgbBlue, 0xFF);
  EXPECT_EQ(frame.info.colours[0].rgbRed, 0xFF);
  EXPECT_EQ(frame.info.colours[4].rgbRed, 0) << "entries beyond the table stay empty";
  EXPECT_TRUE(frame.transparent);
  EXPECT_EQ(frame.transparentColour, RGB(0xFF, 0xFF, 0xFF)) << "from the global table";
  EXPECT_EQ(frame.info.header.biBitCount, 8);
  EXPECT_EQ(frame.info.header.biHeight, -1) << "rows top to bottom";

  ASSERT_TRUE(reader.NextFrame(frame));
  EXPECT_EQ(frame.info.colours[0].rgbRed, 0x10);
  EXPECT_EQ(frame.info.colours[0].rgbGreen, 0x20);
  EXPECT_EQ(frame.info.colours[0].rgbBlue, 0x30);
  EXPECT_EQ(frame.info.colours[2].rgbRed, 0) << "only the local table's two entries";
  EXPECT_EQ(frame.transparentColour, RGB(0x40, 0x50, 0x60)) << "from the local table";
  EXPECT_EQ(Row(frame, 0), (std::vector<int>{1, 0}));
}

// Rows come in four passes: every 8th from 0, every 8th from 4, every 4th from 2 and every 2nd
// from 1. A height of 10 gives 0, 8, then 4, then 2, 6, then the odd rows. With height 3 the
// second pass is empty and has to be skipped, giving 0, 2, 1.
TEST(GifReaderFrames, InterlacedRowsArriveInPassOrder) {
  struct Case {
    int height;
    std::vector<int> order;
  };
  const std::vector<Case> cases = {{10, {0, 8, 4, 2, 6, 1, 3, 5, 7, 9}}, {3, {0, 2, 1}}, {1, {0}}};
  for (const Case& c : cases) {
    // The k-th row sent carries the value k; two columns per row.
    Bytes sent;
    for (int k = 0; k < c.height; ++k) sent.insert(sent.end(), {static_cast<std::uint8_t>(k), static_cast<std::uint8_t>(k)});
    // Pixels beyond the last pass are dropped, not written over row 0.
    sent.insert(sent.end(), {15, 15, 15});
    GifBuilder::Image image = Box(2, c.height);
    image.interlaced = true;
    // Four bits allow pixel values up to 15, enough for the ten row numbers and for the surplus
    // value 15, which no row may show.
    image.minCodeSize = 4;
    GifBuilder gif(2, c.height, std::vector<std::uint32_t>(16, 0x808080));
    gif.ImageFromPixels(image, sent).Trailer();
    CGifFrameReader reader = Loaded(gif);
    GifFrame frame;
    ASSERT_TRUE(reader.NextFrame(frame)) << c.height;
    for (int k = 0; k < c.height; ++k) {
      EXPECT_EQ(Row(frame, c.order[static_cast<size_t>(k)]), (std::vector<int>{k, k})) << "height " << c.height << " row sent " << k;
    }
  }
}

// Codes are written out by hand, as an ordinary encoder would not produce the faulty sequences. In
// the third case 2 followed by 3 defines code 6 as the pair 2, 3, so the code 6 that follows
// completes the row 2, 3, 2, 3.
TEST(GifReaderLzw, HandMadeCodeSequences) {
  // Minimum code size 2: clear 4, end 5, first free code 6; codes of 3 bits.
  struct Case {
    const char* what;
    std::vector<gif_test::SizedCode> codes;
    // Tells whether the call is to succeed; the expected row is compared only then.
    bool frame;
    std::vector<int> row;
  };
  const std::vector<Case> cases = {
      {"code == next free code repeats the previous string plus its first character",
       {{4, 3}, {1, 3}, {6, 3}, {5, 3}}, true, {1, 1, 1, 0}},
      {"a first code that is a literal acts as after a clear", {{1, 3}, {6, 3}, {2, 3}, {5, 3}}, true, {1, 1, 1, 2}},
      {"a string code from the table", {{4, 3}, {2, 3}, {3, 3}, {6, 3}, {5, 3}}, true, {2, 3, 2, 3}},
      {"clear then end gives a frame without pixels", {{4, 3}, {5, 3}}, true, {0, 0, 0, 0}},
      {"two clears in a row", {{4, 3}, {4, 3}, {3, 3}, {5, 3}}, true, {3, 0, 0, 0}},
      {"a code beyond the next free code is corrupt", {{4, 3}, {1, 3}, {7, 3}, {5, 3}}, false, {}},
      {"a non-character after a clear is corrupt", {{4, 3}, {6, 3}, {5, 3}}, false, {}},
  };
  for (const Case& c : cases) {
    GifBuilder gif(4, 1, kFour);
    gif.ImageFromData(Box(4, 1), PackCodes(c.codes));
    // A sound picture follows each sequence. A decoder that gave up without skipping the remaining
    // data would take leftover bytes for the next block and miss this one.
    gif.ImageFromPixels(Box(4, 1), {3, 3, 3, 3}).Trailer();
    CGifFrameReader reader = Loaded(gif);
    GifFrame frame;
    ASSERT_EQ(reader.NextFrame(frame), c.frame) << c.what;
    if (c.frame) {
      EXPECT_EQ(Row(frame, 0), c.row) << c.what;
    }
    // Whatever the first frame held, the reader stands at the next block afterwards.
    ASSERT_TRUE(reader.NextFrame(frame)) << c.what;
    EXPECT_EQ(Row(frame, 0), (std::vector<int>{3, 3, 3, 3})) << c.what;
  }
}

TEST(GifReaderLzw, CodeSizeGrowsToTwelveBitsAndStopsThere) {
  // Enough different pixel pairs to fill the 4096-entry table several times over.
  const int width = 160;
  // 19200 pixels are far more than the 3838 entries that stay free once 256 literals and the clear
  // and end codes are taken from 4096.
  const int height = 120;
  Bytes pixels;
  // A fixed seed gives the same pixels on every run. Bits 16 to 23 are taken because the low bits
  // of such a generator repeat after short periods.
  std::uint32_t seed = 12345;
  for (int i = 0; i < width * height; ++i) {
    seed = seed * 1103515245u + 12345u;
    pixels.push_back(static_cast<std::uint8_t>((seed >> 16) & 0xFF));
  }
  // The encoder either clears the table when it is full or keeps using it. In the second case the
  // decoder must go on reading 12-bit codes without adding entries or moving to 13 bits.
  for (bool clearWhenFull : {true, false}) {
    int largest = 0;
    const Bytes lzw = gif_test::EncodeLzw(pixels, 8, clearWhenFull, &largest);
    // Confirms that the encoder really reached the limit; otherwise the decoding below would prove
    // nothing about it.
    EXPECT_EQ(largest, 12);
    GifBuilder::Image image = Box(width, height);
    image.minCodeSize = 8;
    GifBuilder gif(width, height, std::vector<std::uint32_t>(256, 0));
    gif.ImageFromData(image, lzw).Trailer();
    CGifFrameReader reader = Loaded(gif);
    GifFrame frame;
    ASSERT_TRUE(reader.NextFrame(frame)) << clearWhenFull;
    // With no padding between rows, the whole buffer can be compared with the source in one step.
    ASSERT_EQ(frame.stride, width);
    EXPECT_TRUE(frame.pixels == pixels) << (clearWhenFull ? "with clear codes" : "with a full table kept");
  }
}

// The picture is refused because of its code size, yet its data must still be skipped for the next
// one to be found.
TEST(GifReaderLzw, MinimumCodeSizeOutsideTheTableIsCorrupt) {
  for (int size : {0, 12, 255}) {
    GifBuilder::Image bad = Box(2, 1);
    bad.minCodeSize = size;
    GifBuilder gif(2, 1, kFour);
    gif.ImageFromData(bad, {0xFF, 0xFF, 0xFF});
    gif.ImageFromPixels(Box(2, 1), {2, 1}).Trailer();
    CGifFrameReader reader = Loaded(gif);
    GifFrame frame;
    EXPECT_FALSE(reader.NextFrame(frame)) << size;
    ASSERT_TRUE(reader.NextFrame(frame)) << size;
    EXPECT_EQ(Row(frame, 0), (std::vector<int>{2, 1})) << size;
  }
}

TEST(GifReaderLzw, DataRunningOutWithoutAnEndCodeEndsTheFrame) {
  // Codes for 1, 2 and then nothing: the sub-block ends without the end code.
  GifBuilder gif(4, 1, kFour);
  // Both literals are kept and the row ends as 1, 2, 0, 0: a missing end code does not discard
  // what was decoded.
  gif.ImageFromData(Box(4, 1), PackCodes({{4, 3}, {1, 3}, {2, 3}}));
  gif.ImageFromPixels(Box(4, 1), {3, 3, 3, 3}).Trailer();
  CGifFrameReader reader = Loaded(gif);
  GifFrame frame;
  ASSERT_TRUE(reader.NextFrame(frame));
  EXPECT_EQ(Row(frame, 0), (std::vector<int>{1, 2, 0, 0}));
  ASSERT_TRUE(reader.NextFrame(frame));
  EXPECT_EQ(Row(frame, 0), (std::vector<int>{3, 3, 3, 3}));

  // A file cut inside the image data: the frame ends, nothing beyond the data is read.
  GifBuilder cut(4, 1, kFour);
  // Six codes of 3 bits make 18 bits, so 3 bytes stand where 40 are announced.
  Bytes lzw = PackCodes({{4, 3}, {1, 3}, {1, 3}, {1, 3}, {1, 3}, {5, 3}});
  cut.ImageDescriptor(Box(4, 1)).Raw({2, 40});  // code size, then a sub-block of 40 bytes...
  cut.Raw(lzw);                                 // ...of which only a few are there
  CGifFrameReader cutReader = Loaded(cut);
  EXPECT_TRUE(cutReader.NextFrame(frame));
  // The codes present would give ones, so the zeros show that an incomplete sub-block is dropped
  // whole and not decoded in part.
  EXPECT_EQ(Row(frame, 0), (std::vector<int>{0, 0, 0, 0})) << "the sub-block would end beyond the data";
  EXPECT_EQ(cutReader.ReadPosition(), cutReader.DataSize());
}

// The screen is 4 by 2. A 4 by 3 picture placed at (2, 1) keeps two columns and one row, so of its
// first source row 1, 2, 3, 0 only 1, 2 remain. The cut columns must still be consumed, or they
// would slide into the wrong place.
TEST(GifReaderFrames, FramesAreClippedToTheLogicalScreen) {
  GifBuilder gif(4, 2, kFour);
  GifBuilder::Image wide = Box(4, 3);
  wide.left = 2;
  wide.top = 1;
  GifBuilder::Image outside = Box(2, 2);
  // Columns run from 0 to 3, so 4 is the first one beyond the screen.
  outside.left = 4;
  // The declared size is over four thousand million pixels, so the buffer has to follow the
  // clipped size. Only 20 pixels are sent, enough to fill the first visible row.
  GifBuilder::Image huge = Box(65535, 65535);
  gif.ImageFromPixels(wide, {1, 2, 3, 0, 2, 2, 2, 2, 3, 3, 3, 3});
  gif.ImageFromPixels(outside, {1, 1, 1, 1});
  gif.ImageFromPixels(huge, Bytes(20, 1));
  gif.ImageFromPixels(Box(1, 1), {2}).Trailer();
  CGifFrameReader reader = Loaded(gif);
  GifFrame frame;
  ASSERT_TRUE(reader.NextFrame(frame));
  EXPECT_EQ(frame.left, 2);
  EXPECT_EQ(frame.top, 1);
  EXPECT_EQ(frame.width, 2);
  EXPECT_EQ(frame.height, 1);
  EXPECT_EQ(Row(frame, 0), (std::vector<int>{1, 2}));
  EXPECT_EQ(reader.FrameRect(), CRect(2, 1, 4, 2));
  EXPECT_FALSE(reader.NextFrame(frame)) << "a frame wholly outside the screen shows nothing";
  ASSERT_TRUE(reader.NextFrame(frame)) << "a 65535 x 65535 frame is kept to the screen";
  EXPECT_EQ(frame.width, 4);
  EXPECT_EQ(frame.height, 2);
  EXPECT_EQ(Row(frame, 0), (std::vector<int>{1, 1, 1, 1}));
  ASSERT_TRUE(reader.NextFrame(frame)) << "and the stream goes on behind it";
  EXPECT_EQ(Row(frame, 0), (std::vector<int>{2}));
}

// The three rounds run without a reload and must give the same values each time, so nothing left
// by the last picture may leak into the next round's first one.
TEST(GifReaderStream, ControlExtensionsCarryOverAndLoopsRepeatForEver) {
  GifBuilder gif(1, 1, kFour);
  gif.LoopExtension(3).Comment("made by the test");
  gif.GraphicControl(2, true, 1, 7).ImageFromPixels(Box(1, 1), {0});
  gif.ImageFromPixels(Box(1, 1), {1});  // no extension of its own
  gif.GraphicControl(3, false, 0, 0).ImageFromPixels(Box(1, 1), {2}).Trailer();
  CGifFrameReader reader = Loaded(gif);
  GifFrame frame;
  for (int round = 0; round < 3; ++round) {
    ASSERT_TRUE(reader.NextFrame(frame));
    EXPECT_EQ(PixelAt(frame, 0, 0), 0);
    EXPECT_EQ(reader.Disposal(), GIF_DISPOSAL_BACKGROUND);
    EXPECT_EQ(reader.Delay(), 7);
    // The value set here lasts through the next picture, because that one brings no control
    // extension to replace it.
    reader.SetDisposal(GIF_DISPOSAL_NONE);
    ASSERT_TRUE(reader.NextFrame(frame));
    EXPECT_EQ(PixelAt(frame, 0, 0), 1);
    EXPECT_EQ(reader.Delay(), 7) << "kept from the earlier extension";
    EXPECT_EQ(reader.TransparencyFlag(), 1);
    EXPECT_EQ(reader.TransparentIndex(), 1);
    EXPECT_TRUE(frame.transparent);
    EXPECT_EQ(reader.Disposal(), GIF_DISPOSAL_NONE);
    ASSERT_TRUE(reader.NextFrame(frame));
    EXPECT_EQ(reader.Disposal(), GIF_DISPOSAL_PREVIOUS);
    EXPECT_FALSE(frame.transparent);
    // The trailer takes the reader back to the first frame on the next call.
  }
}

// The table has four entries, so index 9 names no colour. The picture is still decoded, just
// without transparency.
TEST(GifReaderStream, TransparentIndexOutsideTheTableMakesNoColourTransparent) {
  GifBuilder gif(1, 1, kFour);
  gif.GraphicControl(0, true, 9, 0).ImageFromPixels(Box(1, 1), {0}).Trailer();
  CGifFrameReader reader = Loaded(gif);
  GifFrame frame;
  ASSERT_TRUE(reader.NextFrame(frame));
  EXPECT_FALSE(frame.transparent);
}

// A trailer leads straight on to the first frame, but running out of data costs one failed call
// first. A caller must therefore not take a single failure as the end of the animation.
TEST(GifReaderStream, MissingTrailerGivesOneEmptyCallThenStartsOver) {
  GifBuilder gif(1, 1, kFour);
  gif.ImageFromPixels(Box(1, 1), {1}).ImageFromPixels(Box(1, 1), {2});
  CGifFrameReader reader = Loaded(gif);
  GifFrame frame;
  std::vector<int> seen;
  // The -1 marks a failed call and cannot be confused with a colour index.
  for (int call = 0; call < 6; ++call) seen.push_back(reader.NextFrame(frame) ? PixelAt(frame, 0, 0) : -1);
  EXPECT_EQ(seen, (std::vector<int>{1, 2, -1, 1, 2, -1}));
  ASSERT_TRUE(reader.NextFrame(frame));
  // The previous call stood at the first picture, so plain reading would give 2 next;
  // GetFirstFrame goes back and gives 1.
  ASSERT_TRUE(reader.GetFirstFrame(frame));
  EXPECT_EQ(PixelAt(frame, 0, 0), 1);
}

// None of these streams holds a complete picture. Since the reader starts over at the end, a
// single call must notice that it has found nothing and return, or it would circle for ever.
TEST(GifReaderStream, DamagedStreamsEndCallsWithoutLoopingOrReadingBeyondTheData) {
  struct Case {
    const char* what;
    Bytes stream;
  };
  const std::vector<Case> cases = {
      {"only trailers", {0x3B, 0x3B}},
      {"only zero bytes", {0, 0, 0}},
      {"an extension and a trailer", {0x21, 0xF9, 4, 0, 0, 0, 0, 0, 0x3B}},
      {"a cut control extension", {0x21, 0xF9, 4, 0}},
      {"a cut comment", {0x21, 0xFE, 10, 'a'}},
      {"an unknown extension", {0x21, 0x77, 0x3B}},
      {"an unknown block", {0x99, 0x3B}},
      {"a cut image descriptor", {0x2C, 0, 0, 0}},
      {"a cut local table", {0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0x87, 1, 2, 3}},
  };
  for (const Case& c : cases) {
    GifBuilder gif(1, 1, kFour);
    gif.Raw(c.stream);
    CGifFrameReader reader = Loaded(gif);
    GifFrame frame;
    // Repeated calls also cover the state left by a failure, including the return to the start of
    // the stream.
    for (int call = 0; call < 4; ++call) {
      EXPECT_FALSE(reader.NextFrame(frame)) << c.what;
      // Equality is allowed: a reader that has used up the data stands exactly at its end.
      EXPECT_LE(reader.ReadPosition(), reader.DataSize()) << c.what;
    }
  }
}
