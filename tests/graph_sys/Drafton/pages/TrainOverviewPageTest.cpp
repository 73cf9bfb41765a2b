// The train overview page: the record handed back whole, the marker sizes held at the overview's
// limits, the head-code name cut on a character boundary, each swatch repainted after its colour
// dialog, and the record found again after the display is saved and reopened.
#include <cstdlib>
#include <cstring>

#include "Drafton/pages/AtsSetDlg.h"
#include "PagesFixture.h"
#include "compat/gbk.h"
#include "compat/sys/library.h"
#include "graph/AtsObj.h"
#include "graph/FeatureLayer.h"
#include "live_object_pages_ids.h"
#include "ViewWndTestPeer.h"

// Steps are queued by OnPage and the answer calls, and run when the overview's dialog is opened,
// either by the double click or directly by Run.
class TrainOverviewPageTest : public PagesTest {
 protected:
  CAtsObj* NewOverview() {
    auto* ats = Add(new CAtsObj(CFRect(40, 180, 240, 260)));
    // Starts from the record the object already has, so the fields not set here keep their initial
    // values.
    STRUCT_ATSINFO info = ats->GetAtsInfo();
    info.crRun = RGB(1, 2, 3);
    info.crFrameSelect = RGB(200, 100, 50);
    // Both sizes lie under the overview's limits of 150 high and 250 wide, so they are stored as
    // given.
    info.nHeight = 40;
    info.nWidth = 90;
    gbk::CopyToField(info.szHeadFile, sizeof info.szHeadFile, "头码.ini");
    ats->SetAtsInfo(&info);
    return ats;
  }
  // The dialog opened by the canvas's double click on the selected overview.
  void OpenByDoubleClick(CBaseObj* obj) {
    CViewWndTestPeer::SelectSingleObject(*canvas_, obj);
    canvas_->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(5, 5));
    Pump();
    // A count above 0 means that some queued step never ran, so the values captured by the page
    // steps cannot be relied on.
    EXPECT_EQ(0u, compat::modal::PendingAnswers()) << "the dialog did not open on the double click";
    compat::modal::ClearAnswers();
  }
  static void OnPage(std::function<void(CAtsSetDlg*)> edit) {
    Do([edit](CObjectPropertyDlg& d) { edit(Find<CAtsSetDlg>(d)); });
  }
};

TEST_F(TrainOverviewPageTest, UnchangedOkWritesTheSameRecordAndTheFileKeepsIt) {
  CAtsObj* ats = NewOverview();
  // Taken from the overview after it was set up, so it is the record the page will be given.
  const STRUCT_ATSINFO before = ats->GetAtsInfo();
  std::string length, width, head;
  OnPage([&](CAtsSetDlg* p) {
    length = Text(p, IDC_ATS_LENGTH);
    width = Text(p, IDC_ATS_WIDTH);
    head = Text(p, IDC_ATS_HEADFILE);
  });
  PressOk();
  OpenByDoubleClick(ats);
  EXPECT_EQ("90", length);  // "长度" is the marker width
  // The page's width box holds the marker height, so nHeight 40 appears here and nWidth 90 under
  // the length.
  EXPECT_EQ("40", width);
  EXPECT_EQ("头码.ini", head);
  const STRUCT_ATSINFO after = ats->GetAtsInfo();
  // Comparing the bytes also covers fields that the page has no control for.
  EXPECT_EQ(0, std::memcmp(&before, &after, sizeof before));

  // Every control set, OK, the display saved and reopened.
  OnPage([](CAtsSetDlg* p) {
    SetText(p, IDC_ATS_LENGTH, "120");
    SetText(p, IDC_ATS_WIDTH, "30");
    SetText(p, IDC_ATS_HEADFILE, "line2.ini");
    // Button 4 belongs to crStop. The click opens the colour dialog, which takes the answer queued
    // next; the OK for the page must come after that.
    Click(p, IDC_ATS_COLOR_BUTTON0 + 4);
  });
  compat::modal::QueueAnswer(IDOK, "0,255,0");
  PressOk();
  OpenByDoubleClick(ats);
  const std::string path = root_.Join("train71.svm");
  ASSERT_EQ(1, graph_->SavePic(path.c_str()));
  CVGGraph reopened;
  ASSERT_EQ(1, reopened.OpenPic(path.c_str()));
  auto* found = dynamic_cast<CAtsObj*>(FindObjectById(reopened, 22, ats->GetObjectID()));
  ASSERT_NE(found, nullptr);
  const STRUCT_ATSINFO read = found->GetAtsInfo();
  EXPECT_EQ(120, read.nWidth);
  EXPECT_EQ(30, read.nHeight);
  EXPECT_STREQ("line2.ini", read.szHeadFile);
  EXPECT_EQ(RGB(0, 255, 0), read.crStop);
  // The two colours set at the start are checked to show that changing crStop left them alone.
  EXPECT_EQ(RGB(1, 2, 3), read.crRun);
  EXPECT_EQ(RGB(200, 100, 50), read.crFrameSelect);
}

TEST_F(TrainOverviewPageTest, SizesAreHeldAtTheOverviewLimits) {
  CAtsObj* ats = NewOverview();
  // A size that is too large, zero, negative or not a number becomes the limit, 250 wide or 150
  // high. Taken modulo 256, 300 would have given 44. "12px" counts as 12, as its leading digits
  // are used.
  struct Case {
    const char* length;
    const char* width;
    int markerWidth, markerHeight;
  } cases[] = {
      {"300", "151", 250, 150},  // above 255 is not taken modulo 256
      {"251", "0", 250, 150},    {"99999999999", "256", 250, 150},
      {"abc", "-5", 250, 150},   {"17", "12px", 17, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    OnPage([&](CAtsSetDlg* p) {
      SetText(p, IDC_ATS_LENGTH, c.length);
      SetText(p, IDC_ATS_WIDTH, c.width);
    });
    PressOk();
    // The dialog closes with OK for bad sizes too: they are corrected, not refused.
    EXPECT_EQ(IDOK, Run(ats));
    EXPECT_EQ(c.markerWidth, ats->GetAtsInfo().nWidth);
    EXPECT_EQ(c.markerHeight, ats->GetAtsInfo().nHeight);
  }
}

TEST_F(TrainOverviewPageTest, HeadCodeNameIsCutOnACharacterBoundary) {
  CAtsObj* ats = NewOverview();
  // At most 23 bytes are kept, and a Chinese character takes two in GBK. Eleven characters make 22
  // and a twelfth would need 24, so one byte stays unused; with a leading "a" the same eleven fill
  // 23 exactly. Plain letters stop after the 23rd, "w".
  struct Case {
    std::string typed, stored;
  } cases[] = {
      {"", ""},
      {"配置文件配置文件配置文件配置文件", "配置文件配置文件配置文"},  // 32 bytes: 11 characters fit
      {"a配置文件配置文件配置文件配置文件", "a配置文件配置文件配置文"},  // 23 bytes exactly
      {"abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnopqrstuvw"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    // The case is captured by reference, which holds because Run uses the step up within the same
    // turn of the loop.
    OnPage([&](CAtsSetDlg* p) { SetText(p, IDC_ATS_HEADFILE, c.typed); });
    PressOk();
    Run(ats);
    const STRUCT_ATSINFO info = ats->GetAtsInfo();
    EXPECT_EQ(c.stored, gbk::FieldText(info.szHeadFile, sizeof info.szHeadFile));
  }
}

TEST_F(TrainOverviewPageTest, EachSwatchRepaintsAfterItsColourDialog) {
  CAtsObj* ats = NewOverview();
  // One order is used throughout: row n is button n, swatch n and entry n of stored below. The
  // colours all differ, so a swapped pair would show.
  const COLORREF colours[CAtsSetDlg::kColours] = {RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(0, 0, 255),  RGB(255, 255, 0),
                                                  RGB(255, 0, 255), RGB(0, 255, 255), RGB(128, 0, 0),  RGB(0, 128, 0),
                                                  RGB(0, 0, 128),   RGB(128, 128, 0)};
  int painted[CAtsSetDlg::kColours] = {};
  std::uint32_t centre[CAtsSetDlg::kColours] = {};
  // The loop only queues. A row is a click, the answer for the colour dialog it opens, and a look
  // at the swatch; the whole sequence plays in the one dialog run after the loop. That is why row
  // is captured by value and the arrays by reference.
  for (int row = 0; row < CAtsSetDlg::kColours; ++row) {
    OnPage([row](CAtsSetDlg* p) { Click(p, IDC_ATS_COLOR_BUTTON0 + row); });
    char answer[32];
    std::snprintf(answer, sizeof answer, "%d,%d,%d", GetRValue(colours[row]), GetGValue(colours[row]), GetBValue(colours[row]));
    compat::modal::QueueAnswer(IDOK, answer);
    OnPage([row, &painted, &centre, &colours](CAtsSetDlg* p) {
      compat::PumpPendingMessages();
      // The swatch drawn afresh: what it shows is the page's colour for the row.
      ::RedrawWindow(Ctl(p, IDC_ATS_SWATCH0 + row), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
      compat::PixelSurface shot(1, 1);
      ASSERT_TRUE(compat::CaptureWindow(p->m_hWnd, shot));
      // The swatch's rectangle comes in screen coordinates and is shifted by the page's corner,
      // since the captured picture starts there.
      RECT r{};
      ::GetWindowRect(Ctl(p, IDC_ATS_SWATCH0 + row), &r);
      RECT page{};
      ::GetWindowRect(p->m_hWnd, &page);
      ::OffsetRect(&r, -page.left, -page.top);
      // A COLORREF has red in its low byte, the picture has it in bits 16 to 23: RGB(255, 0, 0) is
      // 0x0000FF as a COLORREF and 0xFF0000 in the picture.
      const std::uint32_t rgb = (GetRValue(colours[row]) << 16) | (GetGValue(colours[row]) << 8) | GetBValue(colours[row]);
      for (LONG y = r.top; y < r.bottom; ++y) {
        for (LONG x = r.left; x < r.right; ++x) painted[row] += (shot.GetPixel(x, y) & 0xFFFFFF) == rgb;
      }
      // Used only in the failure message, to tell which colour was there instead.
      centre[row] = shot.GetPixel((r.left + r.right) / 2, (r.top + r.bottom) / 2) & 0xFFFFFF;
    });
  }
  // A cancelled dialog keeps the colour.
  OnPage([](CAtsSetDlg* p) { Click(p, IDC_ATS_COLOR_BUTTON0); });
  // The answer carries a colour although it cancels. If it were taken, row 0 would end as 9, 9, 9
  // and not 255, 0, 0.
  compat::modal::QueueAnswer(IDCANCEL, "9,9,9");
  Do([](CObjectPropertyDlg& d) {
    compat::PumpPendingMessages();
    EXPECT_TRUE(compat::SaveWindowPng(d.m_hWnd, PngPath("live_object_pages_train_overview.png").c_str()));
  });
  PressOk();
  EXPECT_EQ(IDOK, Run(ats));
  const STRUCT_ATSINFO info = ats->GetAtsInfo();
  // The record's colours in the order of the page's buttons, not necessarily that of the record.
  const COLORREF stored[] = {info.crRun,     info.crHold,  info.crBlock,       info.crSkip,  info.crStop,
                             info.crText,    info.crClear, info.crUnplanned,   info.crFrame, info.crFrameSelect};
  for (int row = 0; row < CAtsSetDlg::kColours; ++row) {
    SCOPED_TRACE(row);
    // More than 100 matching pixels are asked for, so a few stray ones do not pass for a painted
    // swatch.
    EXPECT_GT(painted[row], 100) << std::hex << centre[row];
    EXPECT_EQ(colours[row], stored[row]);
  }
}

TEST_F(TrainOverviewPageTest, RunsOnItsOwnFromTheRecordItWasGiven) {
  CAtsObj* ats = NewOverview();
  const STRUCT_ATSINFO given = ats->GetAtsInfo();
  struct Case {
    const char* what;
    std::function<void(HWND)> end;
    int result;
    // The typed 300 is held twice: the page hands back 255, and the overview then lowers it to
    // 250. On Cancel the 90 it was given stays.
    int markerWidth;  // in the record handed back
    COLORREF stop;
  } cases[] = {
      {"OK", [](HWND d) { ::SendMessage(d, WM_COMMAND, IDOK, 0); }, IDOK, 255, RGB(0, 0, 255)},
      {"Enter", [](HWND d) {
         ::SetFocus(::GetDlgItem(d, IDC_ATS_LENGTH));
         // Pressed with the focus in an edit box, so the key has to get from there to the dialog's
         // OK; Escape is tried the same way for Cancel.
         compat::input::PressKey(VK_RETURN);
       }, IDOK, 255, RGB(0, 0, 255)},
      {"Cancel", [](HWND d) { ::SendMessage(d, WM_COMMAND, IDCANCEL, 0); }, IDCANCEL, 90, given.crStop},
      {"Escape", [](HWND d) {
         ::SetFocus(::GetDlgItem(d, IDC_ATS_LENGTH));
         compat::input::PressKey(VK_ESCAPE);
       }, IDCANCEL, 90, given.crStop},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CAtsSetDlg page{CAtsSetDlg::OnItsOwn{}};
    // Set before DoModal, since the controls are filled from it: the length box opens with 90.
    page.m_AtsInfo = given;
    std::string shown;
    compat::modal::QueueAction([&](HWND d) {
      char text[32] = {};
      ::GetDlgItemText(d, IDC_ATS_LENGTH, text, sizeof text);
      shown = text;
      ::SetDlgItemText(d, IDC_ATS_LENGTH, "300");
      ::SendMessage(d, WM_COMMAND, MAKEWPARAM(IDC_ATS_COLOR_BUTTON0 + 4, BN_CLICKED), 0);
    });
    // Answers the colour dialog opened by the last message above, so it must be queued before the
    // closing step. In the Cancel and Escape cases this blue is accepted there and still dropped
    // with the rest.
    compat::modal::QueueAnswer(IDOK, "0,0,255");
    compat::modal::QueueAction([&](HWND d) { c.end(d); });
    EXPECT_EQ(c.result, page.DoModal());
    EXPECT_EQ("90", shown);
    EXPECT_EQ(c.markerWidth, page.m_AtsInfo.nWidth);
    EXPECT_EQ(c.stop, page.m_AtsInfo.crStop);
    EXPECT_EQ(given.crRun, page.m_AtsInfo.crRun);
    EXPECT_STREQ("头码.ini", page.m_AtsInfo.szHeadFile);
    // The caller writes the record back; the overview's limits then apply.
    ats->SetAtsInfo(&page.m_AtsInfo);
    EXPECT_EQ(c.result == IDOK ? 250 : 90, ats->GetAtsInfo().nWidth);
    // Puts the original record back, so the next case does not start from a width of 250.
    ats->SetAtsInfo(&given);
  }
  EXPECT_EQ(0u, compat::modal::PendingAnswers());
}
