// The printing colour rule on printer device contexts reporting various colour counts.
#include <gtest/gtest.h>

#include "afxgdi.h"
#include "graph/PrintColor.h"

namespace {

const COLORREF kBackground = 0x404040;

class PrinterDc {
 public:
  explicit PrinterDc(int colours) { dc_.Attach(compat::CreatePrinterDC(16, 16, colours)); }
  CDC* get() { return &dc_; }

 private:
  CDC dc_;
};

TEST(GetPrintColorTest, RulesInTheirOrder) {
  struct Case {
    int deviceColours;
    COLORREF colour, background, printed;
  } cases[] = {
      {256, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF},     // the background prints white, even when it is white
      {256, 0xFFFFFF, kBackground, 0x000000},  // white prints black
      {256, kBackground, kBackground, 0xFFFFFF},
      {2, 0x123456, kBackground, 0x000000},    // two colours: all else black
      {2, 0xFFFFFF, kBackground, 0x000000},
      {256, 0xFFC8C9, kBackground, 0xC8C8C8},  // each channel held at 200
      {256, 0x0A64C9, kBackground, 0x0A64C8},
      {-1, 0xFFC8C9, kBackground, 0xFFC8C9},   // any other answer: unchanged
      {65536, 0x123456, kBackground, 0x123456},
  };
  for (const Case& c : cases) {
    PrinterDc printer(c.deviceColours);
    EXPECT_EQ(GetPrintColor(printer.get(), c.colour, c.background), c.printed)
        << c.deviceColours << " colours, colour " << std::hex << c.colour;
  }
}

}  // namespace
