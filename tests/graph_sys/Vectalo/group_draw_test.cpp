// Drawing a group on pixels: its children in list order, nothing of its own, nothing when hidden.
#include <gtest/gtest.h>

#include <memory>

#include "afxgdi.h"
#include "compat/wnd/window_api.h"
#include "compat/wnd/window_class.h"
#include "graph/Global.h"
#include "graph/ObjContainer.h"
#include "graph/TransDriver.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr int kSize = 200;

// World point (x, y) shows at client (x, 200 - y).
class GroupDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = CreateWindow(AfxRegisterWndClass(0), "group", WS_POPUP, 0, 0, kSize, kSize, nullptr, nullptr, nullptr,
                           nullptr);
    ASSERT_NE(window_, nullptr);
    ASSERT_EQ(driver_.AttachWnd(window_), 1);
    RECT page{0, 0, kSize, kSize};
    ASSERT_EQ(driver_.SetPage(&page), 1);
    ASSERT_EQ(driver_.SetPara(CFPoint(kSize / 2.0, kSize / 2.0), 1.0), 1);
    dc_.Attach(compat::CreateSurfaceDC(&surface_, POINT{0, 0}, RECT{0, 0, kSize, kSize}));
  }
  void TearDown() override {
    DeleteDC(dc_.Detach());
    if (IsWindow(window_)) DestroyWindow(window_);
    CGlobal::m_IsPaintFlag = paintFlag_;
  }
  COLORREF At(int x, int y) { return compat::PixelToColorRef(surface_.GetPixel(x, y)); }

  static CRectObj* Filled(const FRECT& rect, COLORREF colour) {
    auto* box = new CRectObj(rect);
    box->SetObjectStatus(OBJECT_STATUS_NORMAL);
    box->GetLineStyle().m_width = 0;
    box->GetBrushStyle().m_color = colour;
    box->GetBrushStyle().m_hollowFlag = 0;
    return box;
  }

  int paintFlag_ = CGlobal::m_IsPaintFlag;
  HWND window_ = nullptr;
  CTransDriver driver_;
  compat::PixelSurface surface_{kSize, kSize, 0xFFFFFF};
  CDC dc_;
};

}  // namespace

TEST_F(GroupDrawTest, ChildrenAreDrawnInListOrderAndNothingElse) {
  CGlobal::m_IsPaintFlag = 0;
  CObjContainer group(CFRect(0, 0, 0, 0));
  ASSERT_EQ(group.AddObj(Filled(FRECT{20, 40, 120, 160}, kGreen), ""), 1);
  ASSERT_EQ(group.AddObj(Filled(FRECT{80, 40, 180, 160}, kBlue), ""), 1);
  group.FinishAdd();
  group.GetBrushStyle().m_color = RGB(255, 0, 0);
  group.GetBrushStyle().m_hollowFlag = 0;  // the group's own brush is never drawn

  const std::size_t objects = compat::LiveGdiObjectCount();
  group.Draw(&dc_, &driver_);
  EXPECT_EQ(At(50, 100), kGreen);
  EXPECT_EQ(At(100, 100), kBlue) << "the later child lies over the earlier one";
  EXPECT_EQ(At(150, 100), kBlue);
  EXPECT_EQ(At(10, 100), kWhite);
  EXPECT_EQ(At(100, 20), kWhite);
  EXPECT_EQ(compat::LiveGdiObjectCount(), objects);
}

TEST_F(GroupDrawTest, AHiddenGroupDrawsNothingAtRunTime) {
  CGlobal::m_IsPaintFlag = 0;
  CObjContainer group(CFRect(0, 0, 0, 0));
  ASSERT_EQ(group.AddObj(Filled(FRECT{20, 40, 120, 160}, kGreen), ""), 1);
  group.FinishAdd();
  group.SetObjectVisible(0);
  group.Draw(&dc_, &driver_);
  EXPECT_EQ(At(50, 100), kWhite);
}
