// The layer display sheet on a feature layer, as an opener runs it: the label page's lists, font
// record and sample; the symbol page's colours, number limits and transparency; the scale page;
// and that OK applies only the pages that were shown.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "DialogSteps.h"
#include "Drafton/LayerDisp.h"
#include "app_ids.h"
#include "compat/sys/library.h"
#include "compat/wnd/message_api.h"
#include "compat/wnd/paint_api.h"
#include "graph/FeatureLayer.h"
#include "gtest/gtest.h"

namespace {

using namespace dialogsteps;

// Positions of the pages in the sheet: Run hands one to the constructor as the first page, and
// OnPage compares it with GetActiveIndex and passes it to SetActivePage and GetPage. They have to
// match the order in which the sheet holds its pages.
constexpr int kScale = 0, kSymbol = 1, kLabel = 2;

std::string ToLower(std::string s) {
  // tolower is undefined for negative values, and the bytes of a Chinese face name are negative
  // where char is signed, hence the cast.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::vector<std::string> Entries(HWND list) {
  std::vector<std::string> out;
  const int count = static_cast<int>(::SendMessage(list, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    // CB_GETLBTEXT is given no buffer size, so an entry may have at most 127 bytes plus its
    // terminator.
    char text[128] = {};
    ::SendMessage(list, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
    out.push_back(text);
  }
  return out;
}

std::string Chosen(HWND list) {
  const int at = static_cast<int>(::SendMessage(list, CB_GETCURSEL, 0, 0));
  // Without a selection CB_GETCURSEL gives -1, which becomes an empty string here; the test of the
  // unlisted pen style relies on that.
  return at < 0 ? "" : Entries(list)[static_cast<size_t>(at)];
}

// CB_SETCURSEL sends no notification of its own, so the page is sent CBN_SELCHANGE as if the user
// had chosen the entry.
void ChooseAt(HWND page, int id, int at) {
  HWND list = Ctl(page, id);
  ::SendMessage(list, CB_SETCURSEL, at, 0);
  ::SendMessage(page, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}

// Finds the entry by its item data, so a test does not depend on the order of the list. A missing
// value is recorded as a failure, but the step goes on.
void ChooseData(HWND page, int id, LRESULT data) {
  HWND list = Ctl(page, id);
  const int count = static_cast<int>(::SendMessage(list, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    if (::SendMessage(list, CB_GETITEMDATA, i, 0) == data) return ChooseAt(page, id, i);
  }
  ADD_FAILURE() << "no entry carries " << data;
}

// BM_SETCHECK changes the mark without notifying the page. The mark is flipped first, so a
// BN_CLICKED handler that reads the box finds the new state.
void ClickBox(HWND page, int id) {
  HWND box = Ctl(page, id);
  ::SendMessage(box, BM_SETCHECK, ::SendMessage(box, BM_GETCHECK, 0, 0) ? BST_UNCHECKED : BST_CHECKED, 0);
  ::SendMessage(page, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(box));
}

class LayerDispTest : public ::testing::Test {
 protected:
  // The answers and the shown message boxes outlive a single test, so leftovers are cleared first.
  // The layer's values differ from each other so that a page showing or writing the wrong one
  // stands out.
  void SetUp() override {
    compat::modal::ClearAnswers();
    compat::modal::ClearShownMessageBoxes();
    CLineStyle pen;
    pen.m_color = 0x123456;
    pen.m_style = 1;
    pen.m_width = 3;
    layer_.SetLineStyle(pen);
    CBrushStyle fill;
    fill.m_color = RGB(255, 0, 0);
    fill.m_style = 2;
    fill.m_hollowFlag = 0;
    layer_.SetBrushStyle(fill);
    layer_.SetLabelColor(RGB(1, 2, 3));
    layer_.SetMinScale(0.5);
    layer_.SetMaxScale(8.0);
  }
  void TearDown() override { compat::modal::ClearAnswers(); }

  // A step on one page of the running sheet, the page shown first.
  void OnPage(int page, std::function<void(CLayerDispSheet&, HWND)> step) {
    // The step is copied into the lambda because it runs later, inside DoModal. Locals that a test
    // captures by reference must therefore live until the sheet has closed. A failed ASSERT in
    // here leaves only this lambda, so the test itself carries on.
    Step([page, step](HWND window) {
      auto* sheet = dynamic_cast<CLayerDispSheet*>(CWnd::FromHandlePermanent(window));
      ASSERT_NE(sheet, nullptr);
      if (sheet->GetActiveIndex() != page) {
        ASSERT_TRUE(sheet->SetActivePage(page));
      }
      // A property page gets its window when it is first shown, so the handle is read only after
      // the page has been activated.
      step(*sheet, sheet->GetPage(page)->m_hWnd);
    });
  }
  // Queues the closing OK before DoModal blocks, so a test calls OnPage first and Run afterwards.
  // The check for zero pending answers fails the test if a queued step was never reached.
  int Run(int firstPage = kScale) {
    Press(IDOK);
    CLayerDispSheet sheet("图层显示属性", nullptr, static_cast<UINT>(firstPage));
    sheet.m_ScalePage.m_pLayer = &layer_;
    sheet.m_SymbolPage.m_pLayer = &layer_;
    sheet.m_LabelPage.m_pLayer = &layer_;
    const int result = static_cast<int>(sheet.DoModal());
    EXPECT_EQ(0u, compat::modal::PendingAnswers());
    return result;
  }

  CFeatureLayer layer_{"变电站", static_cast<FT_TYPE>(1)};
};

TEST_F(LayerDispTest, LabelPageListsAndTheFontRecordHandedToTheLayer) {
  std::vector<std::string> sizes, faces;
  std::string chosenSize, chosenFace;
  OnPage(kLabel, [&](CLayerDispSheet&, HWND page) {
    sizes = Entries(Ctl(page, IDC_LL_FONT_SIZE));
    chosenSize = Chosen(Ctl(page, IDC_LL_FONT_SIZE));
    faces = Entries(Ctl(page, IDC_LL_FONT_NAME));
    chosenFace = Chosen(Ctl(page, IDC_LL_FONT_NAME));
    // The sizes run from 8 in steps of one, so index 12 is 8 + 12 = 20.
    ChooseAt(page, IDC_LL_FONT_SIZE, 12);  // "20"
    ChooseData(page, IDC_LL_COLOR, RGB(0, 0, 255));
  });
  EXPECT_EQ(IDOK, Run(kLabel));
  // 8 to 72 inclusive makes 72 - 8 + 1 = 65 entries.
  ASSERT_EQ(65u, sizes.size());
  EXPECT_EQ("8", sizes.front());
  EXPECT_EQ("72", sizes.back());
  EXPECT_EQ("8", chosenSize);
  ASSERT_FALSE(faces.empty()) << "the installed faces are listed";
  std::set<std::string> distinct;
  for (const std::string& face : faces) EXPECT_TRUE(distinct.insert(ToLower(face)).second) << face << " listed twice";
  // Preselection has two valid outcomes, depending on the installed fonts: a face whose name
  // begins with "宋体" if there is one, otherwise the first entry. The assertion below swaps its
  // operands to cover both.
  const bool hasSong = std::any_of(faces.begin(), faces.end(), [](const std::string& f) { return f.rfind("宋体", 0) == 0; });
  EXPECT_EQ(hasSong ? chosenFace.substr(0, std::strlen("宋体")) : faces.front(), hasSong ? "宋体" : chosenFace);

  // The whole record is compared byte by byte, so fields not set here must be zero in the layer's
  // font too, as must the bytes behind the face name. The height is the listed number itself,
  // positive and unscaled.
  LOGFONTA expected{};
  expected.lfHeight = 20;
  expected.lfCharSet = DEFAULT_CHARSET;
  std::strncpy(expected.lfFaceName, chosenFace.c_str(), LF_FACESIZE - 1);
  const LOGFONTA got = layer_.GetLabelFont();
  EXPECT_EQ(0, std::memcmp(&expected, &got, sizeof got)) << got.lfFaceName << " " << got.lfHeight;
  EXPECT_EQ(RGB(0, 0, 255), layer_.GetLabelColor());
}

TEST_F(LayerDispTest, LabelSampleIsDrawnInTheChosenColour) {
  int coloured = 0;
  OnPage(kLabel, [&](CLayerDispSheet& sheet, HWND page) {
    ChooseAt(page, IDC_LL_FONT_SIZE, 16);  // "24"
    ChooseData(page, IDC_LL_COLOR, RGB(255, 0, 0));
    // Lets the pending repaint of the sample happen before the window is captured.
    compat::PumpPendingMessages();
    compat::PixelSurface shot(1, 1);
    ASSERT_TRUE(compat::CaptureWindow(page, shot));
    RECT sample{};
    ::GetWindowRect(Ctl(page, IDC_LL_SAMPLE), &sample);
    ::MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&sample), 2);
    // The sample's rectangle is now in page coordinates and is clipped to the captured picture.
    // Captured pixels hold red in the high byte, 0xFF0000, whereas RGB(255, 0, 0) is 0x0000FF.
    // Only exact red counts, so blended glyph edges are left out.
    for (int y = std::max<LONG>(sample.top, 0); y < std::min<LONG>(sample.bottom, shot.Height()); ++y)
      for (int x = std::max<LONG>(sample.left, 0); x < std::min<LONG>(sample.right, shot.Width()); ++x)
        coloured += (shot.GetPixel(x, y) & 0xFFFFFF) == 0xFF0000;
    compat::SaveWindowPng(page, (compat::ProgramFolder() + "/layer_label_sample.png").c_str());
    (void)sheet;
  });
  EXPECT_EQ(IDOK, Run(kLabel));
  EXPECT_GT(coloured, 40) << "\"标注字体\" drawn in red in the sample box";
}

TEST_F(LayerDispTest, SymbolPageShowsTheLayerAndHandsBackTheStyles) {
  std::string lineColour, lastColour;
  // Each flag starts as the opposite of what is expected below, so a step that did not run cannot
  // pass unnoticed.
  bool fillEnabled = true, colourEnabled = true, enabledAgain = false;
  std::string width;
  OnPage(kSymbol, [&](CLayerDispSheet&, HWND page) {
    HWND colours = Ctl(page, IDC_LS_LINE_COLOR);
    lineColour = Chosen(colours);
    const std::vector<std::string> entries = Entries(colours);
    lastColour = entries.back();
    width = Text(page, IDC_LS_LINE_WIDTH);
    // Three clicks from the fixture's hollow flag of 0: the first disables the fill controls, the
    // second enables them again, and the third leaves the fill transparent, which gives the 1
    // expected in m_hollowFlag.
    ClickBox(page, IDC_LS_TRANSPARENT);
    fillEnabled = Enabled(page, IDC_LS_FILL_STYLE);
    colourEnabled = Enabled(page, IDC_LS_FILL_COLOR);
    ClickBox(page, IDC_LS_TRANSPARENT);
    enabledAgain = Enabled(page, IDC_LS_FILL_STYLE) && Enabled(page, IDC_LS_FILL_COLOR);
    ClickBox(page, IDC_LS_TRANSPARENT);
    ::SetWindowText(Ctl(page, IDC_LS_LINE_WIDTH), "100");
    ::SetWindowText(Ctl(page, IDC_LS_SYMBOL_SIZE), "500");
    ChooseData(page, IDC_LS_LINE_STYLE, 3);
  });
  EXPECT_EQ(IDOK, Run(kSymbol));
  EXPECT_EQ("123456", lineColour);
  EXPECT_EQ("其他颜色...", lastColour);
  EXPECT_EQ("3", width);
  EXPECT_FALSE(fillEnabled);
  EXPECT_FALSE(colourEnabled);
  EXPECT_TRUE(enabledAgain);
  const CLineStyle pen = layer_.GetLineStyle();
  // Colour, style and width are compared together: the untouched colour, the chosen style 3, and
  // 100, the largest width the page accepts.
  EXPECT_EQ((std::vector<long>{0x123456, 3, 100}), (std::vector<long>{static_cast<long>(pen.m_color), pen.m_style, pen.m_width}));
  const CBrushStyle fill = layer_.GetBrushStyle();
  // 0xFF is the fixture's RGB(255, 0, 0). Colour and style 2 survive although their controls were
  // disabled when OK was pressed.
  EXPECT_EQ((std::vector<long>{0xFF, 2, 1}), (std::vector<long>{static_cast<long>(fill.m_color), fill.m_style, fill.m_hollowFlag}));
}

TEST_F(LayerDispTest, NumbersOutOfRangeKeepThePageOpen) {
  // The limits are inclusive: width 0 to 100 and size 0 to 500. Each refused case breaks one limit
  // or is no number, with the other field valid, so the refusal has a single cause.
  struct Case {
    const char* width;
    const char* size;
    bool accepted;
  } cases[] = {{"100", "500", true}, {"0", "0", true}, {"101", "0", false}, {"0", "501", false}, {"-1", "0", false},
               {"x", "0", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.width) + " " + c.size);
    compat::modal::ClearShownMessageBoxes();
    bool left = false;
    OnPage(kSymbol, [&](CLayerDispSheet& sheet, HWND page) {
      ::SetWindowText(Ctl(page, IDC_LS_LINE_WIDTH), c.width);
      ::SetWindowText(Ctl(page, IDC_LS_SYMBOL_SIZE), c.size);
      compat::modal::QueueAnswer(IDOK);  // the refusal's message
      // Leaving the page is what triggers the check. With width 101 SetActivePage fails and one
      // message box appears; both fields are then set to 1 so that the later OK can close the
      // sheet.
      left = sheet.SetActivePage(kScale) != FALSE;
      if (!left) {
        ::SetWindowText(Ctl(page, IDC_LS_LINE_WIDTH), "1");
        ::SetWindowText(Ctl(page, IDC_LS_SYMBOL_SIZE), "1");
      } else {
        // No message box used up the queued IDOK in this case, so it is dropped and a press of the
        // sheet's OK is queued instead.
        compat::modal::ClearAnswers();
        Press(IDOK);
      }
    });
    CLayerDispSheet sheet("图层显示属性", nullptr, kSymbol);
    sheet.m_SymbolPage.m_pLayer = &layer_;
    if (c.accepted) {
      EXPECT_EQ(IDOK, sheet.DoModal());
    } else {
      // A refused case needs two OKs, one for the message and this one for the sheet.
      Press(IDOK);
      EXPECT_EQ(IDOK, sheet.DoModal());
    }
    EXPECT_EQ(c.accepted, left);
    EXPECT_EQ(c.accepted ? 0u : 1u, compat::modal::ShownMessageBoxes().size());
    compat::modal::ClearAnswers();
  }
}

TEST_F(LayerDispTest, OkOnTheScalePageAloneChangesNothingThroughTheOtherPages) {
  // The label page is not shown here. Had OK applied it anyway, its own size and face would have
  // replaced this font, which the byte comparison at the end would reveal.
  const LOGFONTA fontBefore = layer_.GetLabelFont();
  std::string name, minScale;
  OnPage(kScale, [&](CLayerDispSheet&, HWND page) {
    name = Text(page, IDC_LD_NAME);
    minScale = Text(page, IDC_LD_MIN_SCALE);
    ::SetWindowText(Ctl(page, IDC_LD_NAME), "主变");
    ::SetWindowText(Ctl(page, IDC_LD_MAX_SCALE), "16");
  });
  EXPECT_EQ(IDOK, Run(kScale));
  EXPECT_EQ("变电站", name);
  EXPECT_EQ("0.5", minScale);
  EXPECT_STREQ("主变", layer_.GetLayerName());
  EXPECT_DOUBLE_EQ(16.0, layer_.MaxVisableScale());
  EXPECT_EQ(0x123456u, layer_.GetLineStyle().m_color);
  EXPECT_EQ(1, layer_.GetLineStyle().m_style);
  EXPECT_EQ(0xFFu, layer_.GetBrushStyle().m_color);
  EXPECT_EQ(RGB(1, 2, 3), layer_.GetLabelColor());
  const LOGFONTA fontAfter = layer_.GetLabelFont();
  EXPECT_EQ(0, std::memcmp(&fontBefore, &fontAfter, sizeof fontAfter));
}

}  // namespace

namespace {

TEST_F(LayerDispTest, APenStyleTheListLacksIsHandedBackUnlessAnotherIsChosen) {
  CLineStyle odd = layer_.GetLineStyle();
  // No entry of the style list carries 7, so the page has nothing to select and must keep the
  // value itself.
  odd.m_style = 7;
  for (bool choose : {false, true}) {
    SCOPED_TRACE(choose ? "dash-dot chosen" : "nothing chosen");
    // Set again on each pass, so that both start from style 7 whatever the previous sheet wrote
    // back.
    layer_.SetLineStyle(odd);
    // The start value differs from the expected empty string, which proves that the list was
    // really read.
    std::string shown = "?";
    OnPage(kSymbol, [&](CLayerDispSheet&, HWND page) {
      shown = Chosen(Ctl(page, IDC_LS_LINE_STYLE));
      if (choose) ChooseData(page, IDC_LS_LINE_STYLE, 3);
    });
    EXPECT_EQ(IDOK, Run(kSymbol));
    EXPECT_EQ("", shown);
    EXPECT_EQ(choose ? 3 : 7, layer_.GetLineStyle().m_style);
  }
}

}  // namespace
