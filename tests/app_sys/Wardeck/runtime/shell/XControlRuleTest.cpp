// The one control rule on the runtime shown on an X server of its own, with the dispatcher's real
// input: 1# incoming in local control (YX0002 = 1), a click on its handle and a click on its breaker
// (whose device window would ask its confirmation first) are each refused in a box beside the
// click, in the rule's words, logged once; Return closes each box; nothing is sent and no device
// window is left open.
#include <gtest/gtest.h>

#include <string>

#include "ClickPictures.h"
#include "CommandLogLines.h"
#include "RealtimeFields.h"
#include "TestProcess.h"
#include "WaitBound.h"
#include "XRuntimeFixture.h"
#include "graph/RectObj.h"
#include "graph/YaokongObj.h"

namespace x_control_rule {

using namespace screenkeys;
using clickpictures::Area;
using clickpictures::OnMonitor;
using clickpictures::Placed;

constexpr Placed kHandle{{100, 100, 160, 160}, RGB(200, 0, 200)};
constexpr Placed kBreaker{{300, 400, 340, 440}, RGB(120, 0, 120)};

bool WriteDisplay(const RuntimeRoot& root, const std::string& name) {
  return WriteBoxDisplay(root, name, {{Area(kHandle.rect), kHandle.box}, {Area(kBreaker.rect), kBreaker.box}},
                         [](CVGGraph& graph) {
                           auto* handle = new CYaokongObj(Area(kHandle.rect));
                           handle->SetYKCode("YX0001");
                           handle->GetLineStyle().m_style = PS_NULL;
                           handle->GetBrushStyle().m_hollowFlag = 1;
                           return graph.AddAObject(handle) == 1 &&
                                  graph.AddAObject(clickpictures::Breaker(kBreaker.rect, "DEV0001", "YX0001", 1)) == 1;
                         });
}

class XControlRuleTest : public XRuntimeTest {
 protected:
  // The pixels of monitor 0 that differ from before, as one rectangle.
  static CRect Changed(const std::function<COLORREF(int, int)>& now, const std::vector<COLORREF>& before) {
    CRect area(0, 0, 0, 0);
    for (int y = 0; y < 1080; y += 3) {
      for (int x = 0; x < kScreenWidth; x += 3) {
        if (now(x, y) == before[static_cast<size_t>(y / 3) * (kScreenWidth / 3) + x / 3]) continue;
        area.UnionRect(area, CRect(x, y, x + 1, y + 1));
      }
    }
    return area;
  }
  std::vector<COLORREF> Picture() {
    std::vector<COLORREF> pixels;
    WaitForScreen([&](const std::function<COLORREF(int, int)>& at) {
      pixels.clear();
      for (int y = 0; y < 1080; y += 3) {
        for (int x = 0; x < kScreenWidth; x += 3) pixels.push_back(at(x, y));
      }
      return true;
    });
    return pixels;
  }
};

TEST_F(XControlRuleTest, LocalControlIsRefusedBesideTheHandleAndTheBreakerBeforeAnyQuestion) {
  ASSERT_TRUE(WriteDisplay(root_, "S0"));
  ASSERT_TRUE(WritePrivateProfileString("界面设置", "遥控登录", "0", root_.IniPath().c_str()));
  RealtimeFields::SetLong("digital", "YX0002", "Value", 1);
  StartRuntime();
  // The screen once the live values have come: two pictures running alike.
  std::vector<COLORREF> before = Picture();
  ASSERT_TRUE(WaitUntil([&] {
    std::vector<COLORREF> now = Picture();
    const bool settled = now == before;
    before.swap(now);
    return settled;
  }));
  const struct {
    const char* name;
    const Placed& object;
    const char* line;
  } clicks[] = {{"handle", kHandle, u8"拒绝: 用户=dispatcher 路径=遥控对象 "},
                {"breaker", kBreaker, u8"拒绝: 用户=dispatcher 路径=设备窗口 控制 "}};
  for (const auto& click : clicks) {
    SCOPED_TRACE(click.name);
    const CRect object(OnMonitor(click.object));
    const POINT at{object.CenterPoint().x, object.CenterPoint().y};
    ASSERT_TRUE(x11test::Xdotool({"mousemove", std::to_string(at.x), std::to_string(at.y), "click", "1"}));
    ASSERT_TRUE(runtime_->WaitForOutput(click.line)) << runtime_->Output();
    // The box, beside the object and not over it.
    CRect box;
    ASSERT_TRUE(WaitForScreen([&](const std::function<COLORREF(int, int)>& now) {
      box = Changed(now, before);
      return box.Width() * box.Height() > 5000;
    })) << "no box";
    CRect near(object);
    near.InflateRect(60, 60);
    CRect overlap;
    EXPECT_TRUE(overlap.IntersectRect(&box, &near) && !box.PtInRect(at)) << box.left << "," << box.top;
    ASSERT_TRUE(x11test::Xdotool({"key", "Return"}));
    EXPECT_TRUE(WaitForScreen([&](const std::function<COLORREF(int, int)>& now) {
      const CRect left = Changed(now, before);
      return left.Width() * left.Height() < 5000;
    })) << "the box or a window stayed open";
  }
  const std::string output = runtime_->Output();
  for (const auto& click : clicks) {
    const size_t at = output.find(click.line);
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(output.find(click.line, at + 1), std::string::npos) << "logged twice";
    EXPECT_NE(output.find(u8"原因=处于就地控制状态，禁止操作！", at), std::string::npos);
  }
  EXPECT_EQ(output.find(u8"控制确认"), std::string::npos) << "the confirmation came before the refusal";
  EXPECT_EQ(CommandLogLinesWith(root_.ReadFile("log/scada_commands.log"), {"\tYX0001\t", u8"成功"}), 0);
  EXPECT_EQ(RealtimeFields::Field("digital", "YX0001", "Value").value.lVal, 1);
}

}  // namespace x_control_rule
