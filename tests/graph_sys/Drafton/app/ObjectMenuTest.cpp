// The context menu the editor shows under the pointer: on a selected object the popup of its
// kind, with the general popup as its first submenu and the commands every kind shares as its
// second; on empty canvas the general popup as before. Each menu is pictured as the program shows
// it, and its items are enabled by the commands' rules.
#include <functional>
#include <memory>

#include "ObjectCommandsFixture.h"
#include "canvas_ids.h"
#include "graph/AtsObj.h"
#include "graph/BarObj.h"
#include "graph/ClockObj.h"
#include "graph/CurverObj.h"
#include "graph/DevPowerLine.h"
#include "graph/GridObj.h"
#include "graph/ImageObj.h"
#include "graph/LinkLine.h"
#include "graph/LinkNode.h"
#include "graph/ObjContainer.h"
#include "graph/PieGrp.h"
#include "graph/PointDevice.h"
#include "graph/PolyLine.h"
#include "graph/Polygon.h"
#include "graph/RectObj.h"
#include "graph/RoundRect.h"
#include "graph/EllipseArc.h"
#include "graph/StatusObj.h"
#include "graph/TermObj.h"
#include "graph/TextObj.h"
#include "graph/YaoCeObj.h"
#include "ViewWndTestPeer.h"

namespace editortest {
namespace object_menu_test {

struct MenuItem {
  std::string text;
  bool popup = false;
  bool enabled = true;
};

std::vector<MenuItem> ItemsOf(HMENU menu) {
  std::vector<MenuItem> out;
  const int n = ::GetMenuItemCount(menu);
  for (int i = 0; i < n; ++i) {
    MenuItem item;
    char text[64] = {};
    ::GetMenuString(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
    item.text = text;
    item.popup = ::GetSubMenu(menu, i) != nullptr;
    item.enabled = (::GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED)) == 0;
    out.push_back(item);
  }
  return out;
}

std::vector<std::string> Texts(const std::vector<MenuItem>& items) {
  std::vector<std::string> out;
  for (const MenuItem& item : items) out.push_back(item.text);
  return out;
}

template <class T>
T* WithPoints(T* line, std::initializer_list<FPOINT> points) {
  std::vector<FPOINT> pts(points);
  line->SetLineData(pts.data(), static_cast<int>(pts.size()));
  return line;
}

class ObjectMenuTest : public ObjectCommandsTest {
 protected:
  // What the menu under the pointer held when the program showed it, and where its window stood.
  struct Shown {
    std::vector<MenuItem> items;
    CRect window;
  };
  Shown RightClick(CPoint client, const std::string& picture) {
    Shown shown;
    compat::modal::QueueAction([&](HWND window) {
      shown.items = ItemsOf(compat::menu::TrackedMenu());
      ::GetWindowRect(window, &shown.window);
      EXPECT_TRUE(compat::SaveScreenPng(Picture(picture).c_str()));
    });
    // Each right click stands alone (two at one place would make a double click).
    compat::input::Reset();
    Run(Line("rclick", client));
    compat::modal::ClearAnswers();
    return shown;
  }
  // The texts of a popup of menu 168 as the resource holds it.
  static std::vector<std::string> PopupTexts(int index) {
    HMENU menu = ::LoadMenu(AfxGetInstanceHandle(), MAKEINTRESOURCE(168));
    std::vector<std::string> out = Texts(ItemsOf(::GetSubMenu(menu, index)));
    ::DestroyMenu(menu);
    return out;
  }
};

TEST_F(ObjectMenuTest, EmptyCanvasShowsTheGeneralPopupUnderThePointer) {
  StartWithEmptyWindow();
  const CPoint at(150, 120);
  const Shown shown = RightClick(at, "object-menu-empty-canvas.png");
  EXPECT_EQ(PopupTexts(0), Texts(shown.items));
  EXPECT_EQ(CPoint(ScreenOf(at)), shown.window.TopLeft());
  // A right click on an object that is not selected is a click on the canvas too.
  CBaseObj* rect = Add(new CRectObj(FRECT{100, 100, 200, 160}));
  EXPECT_EQ(PopupTexts(0), Texts(RightClick(Client(CFPoint(150, 130)), "object-menu-unselected.png").items));
  (void)rect;
}

TEST_F(ObjectMenuTest, ASelectedObjectShowsThePopupOfItsKind) {
  StartWithEmptyWindow();
  struct Row {
    int popup;
    std::function<CBaseObj*()> make;
    FT_TYPE feature;
    const char* enabled;  // an item of the kind's part that the object enables ("" for none)
  };
  const auto group = [] {
    auto* g = new CObjContainer(CFRect(0, 0, 0, 0));
    auto* member = new CRectObj(FRECT{120, 100, 180, 160});
    member->SetObjectStatus(OBJECT_STATUS_NORMAL);
    g->AddObj(member, "");
    g->FinishAdd();
    return g;
  };
  const std::vector<Row> rows = {
      {2, [] { return WithPoints(new CPolyLine(), {{100, 130}, {200, 130}}); }, 0, "增加新点"},
      {3, [] { return WithPoints(new CPolygon(), {{100, 100}, {200, 100}, {150, 170}}); }, 0, "背景..."},
      {4, [] { return new CRectObj(FRECT{100, 100, 200, 160}); }, 0, "渐变色..."},
      {5, [] { return new CRoundRect(CFRect(100, 100, 200, 160)); }, 0, "背景..."},
      {6, [] { return new CEllipseArc(CFRect(100, 100, 200, 160)); }, 0, ""},
      {7, [] { return new CPieGrp(CFRect(100, 100, 200, 160)); }, 0, "属性设置..."},
      {8, [] { return new CTextObj(CFRect(100, 100, 200, 160)); }, 0, "文字颜色..."},
      {9, [] { return new CImageObj(CFRect(100, 100, 200, 160)); }, 0, "图像大小设置"},
      {10, [] { return new CClockObj(CFRect(100, 100, 200, 160)); }, 0, "阴影色..."},
      {11, group, 0, "取消组合"},
      {12, [] { return new CPointDevice(CFRect(100, 100, 200, 160)); }, 100, "端子遥测..."},
      {13, [] { return new CYaoCeObj(CFRect(100, 100, 200, 160)); }, 53, "数据链接..."},
      {14, [] { return new CStatusObj(CFRect(100, 100, 200, 160)); }, 253, "当前状态..."},
      {15, [] { return new CCurverObj(CFRect(100, 100, 200, 160)); }, 0, "属性设置..."},
      {16, [] { return new CBarObj(CFRect(100, 100, 200, 160)); }, 0, "棒图属性..."},
      {17, [] { return WithPoints(new CDevBusLine(), {{100, 130}, {200, 130}}); }, 2, "端子遥测..."},
      {18, [] { return WithPoints(new CDevPowerLine(), {{100, 130}, {200, 130}}); }, 21, "增加新点"},
      {19, [] { return WithPoints(new CLinkLine(), {{100, 130}, {200, 130}}); }, 52, "连接线打断"},
      {20, [] { return WithPoints(new CRoadSect(), {{100, 130}, {200, 130}}); }, 0, "顶点倒序"},
      {21, [] { return new CTermObj(CFRect(100, 100, 200, 160)); }, 0, "端子量测..."},
      {22, [] { return new CGridObj(FRECT{100, 100, 200, 160}); }, 0, "网格设置..."},
      {23, [] { return new CAtsObj(CFRect(100, 100, 200, 160)); }, 0, "ATS属性设置"},
      {1, [] { return new CLinkNode(CFRect(140, 120, 160, 140)); }, 51, "尺寸设置"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "popup " << row.popup);
    CBaseObj* obj = Add(row.make(), row.feature);
    Select({obj});
    const int shape = obj->GetObjectShape();
    EXPECT_EQ(row.popup, CViewWnd::ObjectPopupOf(obj)) << "shape " << shape;
    // The middle of the object as it was laid out (a line's lies on its stroke).
    CFRect box = obj->GetObjectRect();
    box.NormalizeRect();
    const CPoint hit = Client(box.CenterPoint());
    const Shown shown = RightClick(hit, "object-menu-" + std::to_string(shape) + ".png");
    EXPECT_EQ(CPoint(ScreenOf(hit)), shown.window.TopLeft());
    ASSERT_GE(shown.items.size(), 3u);
    // The general popup first, one click away; the shared commands next; then the kind's own.
    EXPECT_EQ("常规", shown.items[0].text);
    EXPECT_TRUE(shown.items[0].popup);
    EXPECT_TRUE(shown.items[0].enabled);
    size_t own = 2;
    if (row.popup != 1) {
      EXPECT_EQ("图元基本属性", shown.items[1].text);
      EXPECT_TRUE(shown.items[1].popup);
      own = 3;
    }
    const std::vector<std::string> kind = PopupTexts(row.popup);
    const std::vector<std::string> texts = Texts(shown.items);
    EXPECT_EQ(kind, std::vector<std::string>(texts.begin() + static_cast<long>(own), texts.end()));
    bool found = std::string(row.enabled).empty();
    for (size_t i = own; i < shown.items.size(); ++i) {
      if (shown.items[i].text == row.enabled) {
        found = true;
        EXPECT_TRUE(shown.items[i].enabled) << row.enabled;
      }
    }
    EXPECT_TRUE(found) << row.enabled;
    // Gone again, so that the next object is the only one under the pointer.
    canvas_->DeselectAll();
    CViewWndTestPeer::RemoveObject(*canvas_, obj, FALSE);
    canvas_->RedrawAll();
    Pump();
  }
}

}  // namespace object_menu_test
}  // namespace editortest
