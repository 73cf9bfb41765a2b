// Pictures of the value text, remote-control, image and symbol pages, saved as PNG beside the test
// program (or in DRAFTON_TEST_PNG_DIR), with the pixels that tell each page is drawn: the value
// text's colour swatch, and ink on each page besides its face.
#include <cstdlib>

#include "Drafton/pages/BMPDialog.h"
#include "Drafton/pages/PointDialog.h"
#include "Drafton/pages/YkAttrDialog.h"
#include "PagesFixture.h"
#include "compat/sys/library.h"
#include "graph/ImageObj.h"
#include "graph/PointDevice.h"
#include "graph/YaoCeObj.h"
#include "graph/YaokongObj.h"
#include "live_object_pages_ids.h"

namespace {

int CountIn(const compat::PixelSurface& shot, RECT r, std::function<bool(std::uint32_t)> counts) {
  int n = 0;
  for (int y = std::max<LONG>(r.top, 0); y < std::min<LONG>(r.bottom, shot.Height()); ++y) {
    for (int x = std::max<LONG>(r.left, 0); x < std::min<LONG>(r.right, shot.Width()); ++x) n += counts(shot.GetPixel(x, y) & 0xFFFFFF);
  }
  return n;
}

}  // namespace

class LiveObjectPagePixelsTest : public PagesTest {};

TEST_F(LiveObjectPagePixelsTest, EachPage) {
  auto* text = Add(new CYaoCeObj(CFRect(20, 200, 120, 220)));
  text->SetTextColor(RGB(255, 0, 0));
  auto* control = Add(new CYaokongObj(CFRect(140, 200, 209, 287)));
  auto* image = Add(new CImageObj(CFRect(220, 200, 260, 240)));
  // A device symbol with its control display in use.
  auto* device = Add(new CPointDevice(CFRect(280, 200, 310, 230)));
  device->SetConType(2);
  device->SetDataBaseAttr(4, "DEV0001", 1);
  device->SetAttchCode("YX0001:1;");
  struct Case {
    const char* file;
    CBaseObj* obj;
    int swatch;  // a control painted in red, or 0
  } cases[] = {
      {"live_object_pages_value_text.png", text, IDC_POINT_COLOR},
      {"live_object_pages_remote_control.png", control, 0},
      {"live_object_pages_image.png", image, 0},
      {"live_object_pages_symbol.png", device, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    int ink = 0, red = 0;
    Do([&](CObjectPropertyDlg& d) {
      d.m_TabSheet.SetCurSel(0);
      compat::PumpPendingMessages();
      compat::PixelSurface shot(1, 1);
      ASSERT_TRUE(compat::CaptureWindow(d.m_hWnd, shot));
      const std::uint32_t face = shot.GetPixel(shot.Width() / 2, shot.Height() - 3) & 0xFFFFFF;
      RECT page{};
      ::GetWindowRect(d.Page(0)->m_hWnd, &page);
      RECT dialog{};
      ::GetWindowRect(d.m_hWnd, &dialog);
      ::OffsetRect(&page, -dialog.left, -dialog.top);
      ink = CountIn(shot, page, [face](std::uint32_t p) { return p != face; });
      if (c.swatch) red = CountIn(shot, InDialog(d.m_hWnd, Ctl(d.Page(0), c.swatch)), [](std::uint32_t p) { return p == 0xFF0000; });
      EXPECT_TRUE(compat::SaveWindowPng(d.m_hWnd, PngPath(c.file).c_str()));
    });
    PressCancel();
    Run(c.obj);
    EXPECT_GT(ink, 500);
    if (c.swatch) {
      EXPECT_GT(red, 50);
    }
  }
}
