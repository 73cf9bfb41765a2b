// Pictures of the dialog on each page, saved as PNG beside the test program (or in
// DRAFTON_TEST_PNG_DIR), with the pixels that tell the page is drawn: some drawing besides the face,
// the arrow captions on the power-line page and the colour swatch of the text page.
#include <cstdlib>

#include "Drafton/pages/SpecLineAttr.h"
#include "Drafton/pages/TextEditDlg.h"
#include "PagesFixture.h"
#include "compat/cdlg/font_dialog.h"
#include "compat/sys/library.h"
#include "graph/ClockObj.h"
#include "graph/DevPowerLine.h"
#include "graph/TextObj.h"

namespace {

// Pixels of the rectangle (window coordinates of the dialog) that differ from the face colour.
int DrawnIn(const compat::PixelSurface& shot, RECT r, std::uint32_t face) {
  int n = 0;
  for (int y = std::max<LONG>(r.top, 0); y < std::min<LONG>(r.bottom, shot.Height()); ++y) {
    for (int x = std::max<LONG>(r.left, 0); x < std::min<LONG>(r.right, shot.Width()); ++x) n += (shot.GetPixel(x, y) & 0xFFFFFF) != face;
  }
  return n;
}
int ColouredIn(const compat::PixelSurface& shot, RECT r, std::uint32_t rgb) {
  int n = 0;
  for (int y = std::max<LONG>(r.top, 0); y < std::min<LONG>(r.bottom, shot.Height()); ++y) {
    for (int x = std::max<LONG>(r.left, 0); x < std::min<LONG>(r.right, shot.Width()); ++x) n += (shot.GetPixel(x, y) & 0xFFFFFF) == rgb;
  }
  return n;
}

}  // namespace

class PixelsTest : public PagesTest {};

TEST_F(PixelsTest, EachPage) {
  auto* clock = Add(new CClockObj(CFRect(20, 200, 120, 230)));
  auto* line = static_cast<CDevPowerLine*>(FirstOfShape(260));
  line->SetFrontArrowType(static_cast<ARROW_TYPE>(1));
  line->SetRearArrowType(static_cast<ARROW_TYPE>(5));
  struct Case {
    const char* file;
    CBaseObj* obj;
    int page;  // index of the page shown
  } cases[] = {
      {"pages_general_rectangle.png", FirstOfShape(4), 1}, {"pages_gradient.png", FirstOfShape(4), 0},
      {"pages_arc.png", FirstOfShape(8), 0},                {"pages_clock.png", clock, 0},
      {"pages_special_line.png", line, 0},                  {"pages_text.png", FirstOfShape(12), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    int drawn = 0, face = 0, area = 0;
    bool saved = false;
    Do([&](CObjectPropertyDlg& d) {
      d.m_TabSheet.SetCurSel(c.page);
      compat::PumpPendingMessages();
      compat::PixelSurface shot(1, 1);
      ASSERT_TRUE(compat::CaptureWindow(d.m_hWnd, shot));
      const std::uint32_t faceColour = shot.GetPixel(shot.Width() / 2, shot.Height() - 3) & 0xFFFFFF;
      const RECT page = InDialog(d.m_hWnd, d.Page(c.page)->m_hWnd);
      area = (page.right - page.left) * (page.bottom - page.top);
      drawn = DrawnIn(shot, page, faceColour);
      face = ColouredIn(shot, page, faceColour);
      saved = compat::SaveWindowPng(d.m_hWnd, PngPath(c.file).c_str());
    });
    PressCancel();
    Run(c.obj);
    EXPECT_TRUE(saved);
    EXPECT_GT(drawn, 200) << "controls drawn";
    EXPECT_GT(face, area / 2) << "the page's face painted";
  }
}

// The arrow buttons show their kinds' names; the swatch of the text page shows the colour the font
// dialog gave.
TEST_F(PixelsTest, ArrowCaptionsAndColourSwatch) {
  auto* line = static_cast<CDevPowerLine*>(FirstOfShape(260));
  line->SetFrontArrowType(static_cast<ARROW_TYPE>(2));
  line->SetRearArrowType(static_cast<ARROW_TYPE>(0));
  std::string front, rear;
  int frontInk = 0;
  Do([&](CObjectPropertyDlg& d) {
    CSpecLineAttr* p = Find<CSpecLineAttr>(d);
    front = Text(p, IDC_SPEC_FRONT_ARROW);
    rear = Text(p, IDC_SPEC_REAR_ARROW);
    compat::PumpPendingMessages();
    compat::PixelSurface shot(1, 1);
    ASSERT_TRUE(compat::CaptureWindow(d.m_hWnd, shot));
    frontInk = ColouredIn(shot, InDialog(d.m_hWnd, Ctl(p, IDC_SPEC_FRONT_ARROW)), 0x000000);
  });
  PressCancel();
  Run(line);
  EXPECT_EQ("开口箭头", front);
  EXPECT_EQ("无箭头", rear);
  EXPECT_GT(frontInk, 10);

  auto* text = static_cast<CTextObj*>(FirstOfShape(12));
  text->SetTextColor(RGB(0, 0, 0));
  int swatch = 0;
  Do([](CObjectPropertyDlg& d) { Click(Find<CTextEditDlg>(d), IDC_TEXT_FONT); });
  // Inside the font dialog: red chosen, then OK.
  compat::modal::QueueAction([](HWND font) {
    HWND colours = ::GetDlgItem(font, IDC_FONT_COLOR);
    const int count = static_cast<int>(::SendMessage(colours, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      if (::SendMessage(colours, CB_GETITEMDATA, i, 0) == static_cast<LRESULT>(RGB(255, 0, 0))) {
        ::SendMessage(colours, CB_SETCURSEL, i, 0);
      }
    }
    ::SendMessage(font, WM_COMMAND, IDOK, 0);
  });
  Do([&](CObjectPropertyDlg& d) {
    CTextEditDlg* p = Find<CTextEditDlg>(d);
    compat::PumpPendingMessages();
    compat::PixelSurface shot(1, 1);
    ASSERT_TRUE(compat::CaptureWindow(d.m_hWnd, shot));
    swatch = ColouredIn(shot, InDialog(d.m_hWnd, Ctl(p, IDC_TEXT_COLOR)), 0xFF0000);
    EXPECT_TRUE(compat::SaveWindowPng(d.m_hWnd, PngPath("pages_text_swatch.png").c_str()));
  });
  PressOk();
  Run(text);
  EXPECT_GT(swatch, 20);
  EXPECT_EQ(RGB(255, 0, 0), text->GetTextColor());
}
