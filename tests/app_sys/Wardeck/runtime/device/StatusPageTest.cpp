// The status page (rows, live values, state texts, units) and the reply line of the control page.
#include <chrono>
#include <cstring>
#include <thread>

#include "DeviceFixture.h"
#include "Fennick/ScdCsi.h"
#include "compat/gdi/surface.h"
#include "compat/wnd/paint_api.h"

namespace {

// Pixels of the window's picture in the text colour (black).
long InkOf(HWND window) {
  compat::PixelSurface shot(1, 1);
  if (!compat::CaptureWindow(window, shot)) return -1;
  long ink = 0;
  for (int y = 0; y < shot.Height(); ++y)
    for (int x = 0; x < shot.Width(); ++x) ink += shot.GetPixel(x, y) == 0;
  return ink;
}

}  // namespace

TEST_F(DeviceTest, StatusPageRowsFollowTheirPoints) {
  SetDigital({{"DK0001", 1, 0}, {"DK0002", 5, 0}});
  SetAnalog(49.5f, 0, "Hz");
  Start(kDispatcher);
  ShowDevice(1, 2, "", "");
  CDevStatusPage* page = device_->GetStatusPage();
  ASSERT_NE(nullptr, page);
  // Every point of the device but types 600 to 699, digital first, by point number.
  const char* const codes[] = {"DK0001", "DK0002", "DK0003", "DK0004", "DK0005", "DK0006", "DK0007", "DA0001"};
  ASSERT_EQ(8, page->GetPointCount());
  for (int i = 0; i < 8; ++i) {
    EXPECT_STREQ(codes[i], page->GetPoint(i).szPointCode);
    EXPECT_STREQ("未知状态", page->GetValueText(i)) << i;
  }
  ASSERT_GE(page->GetSubscriptionId(), 0);
  CRect pattern;
  page->GetDlgItem(IDC_DEVSTAT_NAME_PATTERN)->GetWindowRect(&pattern);
  page->ScreenToClient(&pattern);
  EXPECT_EQ(8 * (pattern.Height() + 10) + 2 * pattern.top, page->GetContentHeight());

  ASSERT_TRUE(PumpUntil([&] { return page->GetUnitText(7) == "Hz"; }));
  struct Row {
    int index;
    const char* value;
  } rows[] = {{0, "合"}, {1, "     5"}, {2, "分"}, {6, "远方"}, {7, " 49.50"}};
  for (const Row& r : rows) EXPECT_STREQ(r.value, page->GetValueText(r.index)) << r.index;

  // Values follow the database; a new device replaces the rows and the subscription.
  SetDigital({{"DK0007", 1, 0}});
  ASSERT_TRUE(PumpUntil([&] { return page->GetValueText(6) == "就地"; }));
  device_->SendMessage(WM_CLOSE);
  device_->SetDevice(1, "DEVT2", 2, "", "", "", 0, 0, 0);
  EXPECT_EQ(3, page->GetPointCount());
  EXPECT_STREQ("DK0009", page->GetPoint(0).szPointCode);
}

// A new value is written on the page's colour, not over the previous text: once the value has
// gone from "合" to "分" and back, the row shows "合" as it did before, without the strokes of "分".
TEST_F(DeviceTest, StatusValueReplacesThePreviousText) {
  SetDigital({{"DK0001", 1, 0}});
  Start(kDispatcher);
  ShowDevice(1, 2, "", "");
  CDevStatusPage* page = device_->GetStatusPage();
  ASSERT_NE(nullptr, page);
  HWND value = page->GetRowControl(1);
  ASSERT_NE(nullptr, value);
  auto showsAfterPainting = [&](const char* text) {
    const bool shown = PumpUntil([&] { return page->GetValueText(0) == text; });
    compat::PumpPendingMessages();
    return shown;
  };
  ASSERT_TRUE(showsAfterPainting("合"));
  const long closed = InkOf(value);
  EXPECT_GT(closed, 0);
  SetDigital({{"DK0001", 0, 0}});
  ASSERT_TRUE(showsAfterPainting("分"));
  EXPECT_GT(InkOf(value), 0);
  SetDigital({{"DK0001", 1, 0}});
  ASSERT_TRUE(showsAfterPainting("合"));
  EXPECT_EQ(closed, InkOf(value));
}

TEST_F(DeviceTest, ReplyOfTheLastControlShowsOnThePage) {
  Start(kDispatcher);
  WriteLockScript("dac.setresult(0, '')");
  ShowDevice(0, 2, "", "DK0004:1");
  compat::modal::QueueAnswer(IDOK);
  Click(Page(), CDevControlPage::kFirstButtonId);
  ASSERT_EQ(1u, SentWhen(1).size());
  CString text;
  ASSERT_TRUE(PumpUntil([&] {
    device_->ShowScadaReply();
    Page()->GetDlgItemText(IDC_DEVCTL_REPLY, text);
    return !text.IsEmpty();
  }));
  const std::string shown = static_cast<const char*>(text);
  const std::string kind = static_cast<const char*>(wardeck::Registries::GetCommandTypeName(SCD_DISCRETE));
  EXPECT_EQ(0u, shown.find(kind)) << shown;
  EXPECT_EQ('!', shown.back()) << shown;
  EXPECT_GT(shown.size(), kind.size() + 1) << shown;
}

// A type-255 record gives "<command type><reply>!"; one too short for its offsets gives nothing.
TEST(DeviceReplyText, FromTheRecordWithinItsLength) {
  SCADA_GENERAL_REPLY reply{};
  reply.result = 1;
  reply.commandType = SCD_DISCRETE;
  std::strcpy(reply.text, "执行成功");
  const char* record = reinterpret_cast<const char*>(&reply);
  const std::string kind = static_cast<const char*>(wardeck::Registries::GetCommandTypeName(SCD_DISCRETE));
  const struct {
    int length;
    bool shown;
    std::string text;
  } cases[] = {
      {0, false, ""},
      {5, false, ""},
      {6, false, ""},  // the command type, no text
      {8, true, kind + "执!"},
      {static_cast<int>(sizeof reply), true, kind + "执行成功!"},
  };
  for (const auto& c : cases) {
    CString text = "unchanged";
    EXPECT_EQ(c.shown, CDeviceWnd::ReplyText(record, c.length, text)) << c.length;
    EXPECT_EQ(c.shown ? c.text : std::string("unchanged"), static_cast<const char*>(text)) << c.length;
  }
  CString text;
  EXPECT_FALSE(CDeviceWnd::ReplyText(nullptr, 128, text));
}
