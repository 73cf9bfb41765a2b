// The rows of one object kind: a selection of one kind shows the first object's own settings below
// the common rows; a value chosen or typed there changes the selected objects of the kind as one
// undo step, the row then shows it as the object's page of the object dialog shows it.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "Drafton/CanvasDialogs.h"
#include "Drafton/ObjectCommandDialogs.h"
#include "Drafton/pages/ArcDegreeDlg.h"
#include "Drafton/pages/BMPDialog.h"
#include "Drafton/pages/BarPage.h"
#include "Drafton/pages/ClockSetupDlg.h"
#include "Drafton/pages/CurvePage.h"
#include "Drafton/pages/GridPage.h"
#include "Drafton/pages/PiePage.h"
#include "Drafton/pages/PlugPage.h"
#include "Drafton/pages/PointAttrDlg.h"
#include "Drafton/pages/PointDialog.h"
#include "Drafton/pages/PropertyDialog.h"
#include "Drafton/pages/ShadowDlg.h"
#include "Drafton/pages/SpecLineAttr.h"
#include "Drafton/pages/TextEditDlg.h"
#include "Drafton/pages/YkAttrDialog.h"
#include "Drafton/props/PropButtonRows.h"
#include "Drafton/props/PropertyKindRows.h"
#include "PropsFixture.h"
#include "graph/AtsObj.h"
#include "graph/FeatureManage.h"
#include "graph/RunPath.h"
#include "graph/BarObj.h"
#include "graph/ClockObj.h"
#include "graph/CurverObj.h"
#include "graph/GridObj.h"
#include "graph/PieGrp.h"
#include "graph/PlugObj.h"
#include "graph/StatusObj.h"
#include "graph/TermObj.h"
#include "graph/YaoCeObj.h"
#include "graph/YaokongObj.h"
#include "instrument_pages_ids.h"
#include "live_object_pages_ids.h"
#include "pages_ids.h"
#include "ViewWndTestPeer.h"

namespace {

using Dialog = CObjectPropertyDlg;

// Catalogue kinds of the animated-picture test: a lamp pictures may stand for, a line they may not.
constexpr short kPictureLampKind = 92;
constexpr short kPictureLineKind = 93;

// What a page of the open object dialog shows, worded as the grid words it.
template <class Page>
HWND PageControl(Dialog& d, int id) {
  // The page is found by its C++ type, so neither its position nor the number of pages matters.
  // The first page of that type wins, and id is looked up among that page's own controls, because
  // two pages may use the same control id.
  for (int i = 0; i < d.PageCount(); ++i) {
    if (auto* page = dynamic_cast<Page*>(d.Page(i))) return ::GetDlgItem(page->m_hWnd, id);
  }
  // A missing page is reported as a non-fatal failure, because a function that returns a value
  // cannot use ASSERT. The caller then goes on with a null window, and the test is already marked
  // as failed.
  ADD_FAILURE() << "no such page";
  return nullptr;
}
// Gives the text of the chosen item in a combo box. The index comes first, since CB_GETLBTEXT
// wants the item's position and the text must be fetched separately.
template <class Page>
std::string Sel(Dialog& d, int id) {
  HWND list = PageControl<Page>(d, id);
  const int at = static_cast<int>(::SendMessage(list, CB_GETCURSEL, 0, 0));
  // A combo box with nothing chosen answers CB_ERR, which is negative. The empty text returned
  // here then compares unequal to any worded value the grid shows.
  if (at < 0) return "";
  char text[256] = {};
  ::SendMessage(list, CB_GETLBTEXT, at, reinterpret_cast<LPARAM>(text));
  return text;
}
// Reads an edit box or a static text as it stands on the page, up to 511 bytes. No number is
// parsed or reformatted here, so a reader whose page words a number unlike the grid must do that
// itself.
template <class Page>
std::string Txt(Dialog& d, int id) {
  char text[512] = {};
  ::GetWindowText(PageControl<Page>(d, id), text, sizeof text);
  return text;
}
// Turns a check box or radio button into the grid's own words for yes and no, so that the result
// compares directly with a row's value. Every state other than BST_CHECKED counts as no.
template <class Page>
std::string Chk(Dialog& d, int id) {
  return ::SendMessage(PageControl<Page>(d, id), BM_GETCHECK, 0, 0) == BST_CHECKED ? "是" : "否";
}
// The word of the checked one of two radio buttons.
template <class Page>
std::string Radio(Dialog& d, int first, int second, const char* firstWord, const char* secondWord) {
  // The first button is asked first, and the second only when the first is off. With neither
  // checked the result is empty rather than a default word, so a page that sets no button fails
  // the comparison.
  if (Chk<Page>(d, first) == "是") return firstWord;
  return Chk<Page>(d, second) == "是" ? secondWord : "";
}

// Adds to the property-grid fixture what the kind rows need: the object dialog, the button rows, a
// taller grid and the two configuration files that lists are filled from. Its helpers address rows
// by label, so the tests do not depend on a row's position within its kind.
class KindRowsTest : public PropsTest {
 protected:
  void SetUp() override {
    PropsTest::SetUp();
    // Both dialog tables are program-wide. They are copied before the two install calls below, so
    // that TearDown can put back what stood there before this test and later tests do not inherit
    // these dialogs.
    canvasDialogs_ = GetCanvasDialogs();
    commandDialogs_ = GetObjectCommandDialogs();
    InstallObjectPropertyDialog();
    drafton::InstallPropertyButtonRows();
    // Tall enough for the longest kind.
    gridFrame_->MoveWindow(kWidth + 20, 0, kGridWidth, kTallGrid);
    // The grid has to be enlarged along with its frame. Rows are 18 pixels high, so 640 pixels
    // hold about 35 of them, and a row must lie inside the window before it can be clicked by
    // position.
    grid_->MoveWindow(0, 0, kGridWidth, kTallGrid);
    symbol_.Install();
    // The entries are numbered from 1, and a symbol keeps the number. The choice 合成 is the second
    // entry here, which is why the case for 动态库类型 expects nDllType to be 2. Reordering this list
    // changes that expectation.
    root_.WriteFile("cfg/logic.ini", "[全局定义]\r\n逻辑个数=2\r\n逻辑1=联锁\r\n逻辑2=合成\r\n");
    root_.WriteFile("cfg/graphset/DraftonPlug.ini", "[全局定义]\r\n插件个数=2\r\n插件1=测速插件\r\n插件2=计量插件\r\n");
  }
  // Undoes SetUp before the base fixture takes its own parts down. Answers still queued for a
  // modal dialog are dropped first: a test that stopped early could otherwise leave one to act on
  // a dialog of the next test.
  void TearDown() override {
    compat::modal::ClearAnswers();
    SetPropertyViewExtension(CPropertyViewExtension());
    SetObjectCommandDialogs(commandDialogs_);
    SetCanvasDialogs(canvasDialogs_);
    PropsTest::TearDown();
  }

  // Added as the canvas adds a new object; the history starts empty.
  template <class T>
  T* Add(T* obj) {
    // The addition is pushed as a command of its own and then cleared from the history. Without
    // this the first Undo in a test could take the object itself away instead of the row's change.
    EXPECT_TRUE(CViewWndTestPeer::AddNewObject(*canvas_, obj));
    CViewWndTestPeer::PushAddRmCommand(*canvas_);
    CViewWndTestPeer::History(*canvas_).Clear();
    return obj;
  }
  // Gives an object of the wanted shape on the canvas. Kinds with a case of their own are created
  // anew at each call, most of them in the same 60 by 40 box. The remaining shapes come from the
  // sample display.
  CBaseObj* Make(int shape) {
    const CFRect box(300, 200, 360, 240);
    switch (shape) {
      case SHAPE_IMAGE: return Add(new CImageObj(box));
      case SHAPE_CLOCK: return Add(new CClockObj(box));
      case SHAPE_GRID: return Add(new CGridObj(FRECT{300, 200, 360, 240}));
      case SHAPE_POINT: {
        auto* point = new CPointObj(box);
        // The symbol is given before the object is added, so the canvas receives an object that
        // already has its drawing. Status and sign objects below follow the same order.
        point->SetSymbolInfo(symbol_.classId, symbol_.symbolId, 0);
        return Add(point);
      }
      case SHAPE_PLUGIN: return Add(new CPlugObj(FRECT{300, 200, 360, 240}));
      case SHAPE_ATS: return Add(new CAtsObj(box));
      // The point 330,220 is the centre of the box the other kinds get: halfway between 300 and
      // 360, and between 200 and 240.
      case SHAPE_POINTDEVICE: return Add(symbol_.At(330, 220));
      case SHAPE_BUSLINE: return Add(NewBusBar({300, 260}, {380, 260}));
      case SHAPE_YAOCE: return Add(new CYaoCeObj(box));
      case SHAPE_CURVE: return Add(new CCurverObj(box));
      case SHAPE_BAR: return Add(new CBarObj(box));
      case SHAPE_STATUS: {
        auto* status = new CStatusObj(box);
        status->SetSymbolInfo(symbol_.classId, symbol_.symbolId, 0);
        return Add(status);
      }
      case SHAPE_SIGN: {
        auto* sign = new CSignObj(box);
        sign->SetDrawingAttr(symbol_.classId, symbol_.symbolId, 0);
        return Add(sign);
      }
      case SHAPE_PIEGRP: return Add(new CPieGrp(box));
      case SHAPE_TERM: return Add(new CTermObj(box));
      case SHAPE_REALSTRING: return Add(new CRealStringObj(box));
      case SHAPE_YAOKONG: return Add(new CYaokongObj(box));
      // Rectangles, texts, polygons, power lines and the other shapes without a case are not
      // created here but looked up. Repeated calls can therefore hand out the same object, and a
      // change that one case leaves behind can reach the next case of that shape.
      default: return FirstOfShape(shape);  // the sample's
    }
  }

  // The grid row of a kind row's label; 0 when the grid shows none.
  int KindRow(const char* label) {
    // Only the range of kind rows is searched, so a common row with the same label is never taken.
    // Labels are read by zero-based index while clicks use one-based row numbers; the added 1
    // converts between them and leaves 0 free to mean "not found".
    for (int index = CPropertyView::kFirstKindIndex; index < CPropertyView::kFirstKindIndex + 20; ++index) {
      if (grid_->GetRowLabel(index) == label) return index + 1;
    }
    return 0;
  }
  std::string KindValue(const char* label) {
    const int row = KindRow(label);
    // Takes the 1 off again, because value texts are read by index like labels. A missing row
    // yields a marker text instead of an empty one, so it cannot be mistaken for a row whose value
    // is empty.
    return row ? static_cast<LPCSTR>(grid_->GetRowValueText(row - 1)) : "no row";
  }
  void PressButton() {
    CWnd* button = grid_->GetDlgItem(IDC_PROP_BUTTON);
    grid_->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PROP_BUTTON, BN_CLICKED), reinterpret_cast<LPARAM>(button->m_hWnd));
  }
  // The grid's editors are child windows that can exist while hidden, so existence alone proves
  // nothing. An editor counts as open only when it is both there and visible.
  bool Shown(UINT id) {
    CWnd* editor = grid_->GetDlgItem(id);
    return editor && editor->IsWindowVisible();
  }

  // What the object dialog opened on obj shows, read by the reader, then the dialog cancelled.
  std::string DialogShows(CBaseObj* obj, std::string (*reader)(Dialog&)) {
    // This text remains if the queued action meets a window that is not the object dialog, so the
    // caller's comparison fails with a readable reason.
    std::string shown = "dialog not opened";
    // The action must be queued before the dialog is run, because the run is modal and returns
    // only once the dialog is closed. The action first lets the reader look at the pages and then
    // sends IDCANCEL to end the run. It writes to shown by reference, so it has to finish within
    // this call.
    compat::modal::QueueAction([&shown, reader](HWND window) {
      auto* dialog = dynamic_cast<Dialog*>(CWnd::FromHandlePermanent(window));
      if (dialog) shown = reader(*dialog);
      ::SendMessage(window, WM_COMMAND, IDCANCEL, 0);
    });
    // The result must be IDCANCEL: this is a look at the object, and nothing on the pages may be
    // written back. Messages left over from closing the window are handled before the caller goes
    // on with the grid.
    EXPECT_EQ(RunObjectPropertyDialog(canvas_.get(), obj, nullptr), IDCANCEL);
    compat::PumpPendingMessages();
    return shown;
  }

  static constexpr int kTallGrid = 640;
  CCanvasDialogs canvasDialogs_;
  CObjectCommandDialogs commandDialogs_;
};

TEST_F(KindRowsTest, EachKindShowsItsOwnRows) {
  using Labels = std::vector<std::string>;
  // These labels open the list of every symbol-based kind below; join then appends what is
  // particular to one kind. The order counts, since whole lists are compared.
  const Labels symbol = {"大类", "小类", "当前状态", "横向反转", "纵向反转", "锁定高宽比"};
  // A power line's arrows and flow (a display file keeps no flow direction); a link line's record
  // keeps neither, so it has no rows of its own.
  const Labels lines = {"前箭头类型", "前箭头角度", "前箭头长度", "后箭头类型", "后箭头角度", "后箭头长度",
                        "流动标志",   "流动步长",   "流动间距",   "流动颜色"};
  // Takes its first list by value, so appending changes a copy and the shared lists stay as they
  // are for the next use.
  auto join = [](Labels a, const Labels& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  // The expected labels, top to bottom, for each shape. An empty list is an expectation too: such
  // a kind must show nothing below the common rows.
  const struct {
    int shape;
    Labels labels;
  } cases[] = {
      {SHAPE_RECT, {"渐变类型", "渐变颜色1", "渐变颜色2", "渐变颜色3", "渐变方向"}},
      {SHAPE_POLYGON, {"渐变类型", "渐变颜色1", "渐变颜色2", "渐变颜色3", "渐变方向"}},
      {SHAPE_ELLIPSEARC, {"起始角度", "终止角度"}},
      {SHAPE_TEXT,
       {"文本内容", "文本字体", "文本颜色", "文本格式", "文本式样", "阴影方向", "阴影单双向", "阴影宽度", "阴影颜色",
        "经典色彩"}},
      {SHAPE_YAOCE, {"文本内容", "文本字体", "文本颜色", "文本格式", "模拟量类型", "测点域", "尾数位数", "实时数据连接"}},
      {SHAPE_REALSTRING, {"文本内容", "文本字体", "文本颜色", "文本格式", "实时数据连接", "尾数位数"}},
      {SHAPE_IMAGE, {"图象文件", "锁定宽高比", "图像关联点", "图像关联设备"}},
      {SHAPE_CLOCK, {"显示年", "显示日期", "显示星期", "显示时间", "显示格式", "立体字", "排列方式"}},
      {SHAPE_GRID, {"网格设置", "网格行数", "网格列数", "网格行高", "网格列宽"}},
      {SHAPE_POINT, join(symbol, {"是否动画图元", "动画图元类型", "动态库类型"})},
      {SHAPE_POINTDEVICE,
       join(join(symbol, {"实时数据连接", "关联设备连接", "控制选项", "控制画面"}), {"是否动画图元", "动画图元类型", "动态库类型"})},
      {SHAPE_STATUS, join(symbol, {"实时数据连接"})},
      {SHAPE_SIGN, join(symbol, {"实时数据连接"})},
      {SHAPE_LINKLINE, {}},
      {SHAPE_POWERLINE, join(lines, {"实时数据连接"})},
      {SHAPE_BUSLINE, {"实时数据连接"}},
      {SHAPE_PLUGIN, {"插件名称", "数据长度", "插件属性"}},
      {SHAPE_ATS, {"列车正常颜色", "列车扣车颜色", "列车阻塞颜色", "列车跳站颜色", "列车靠站颜色"}},
      {SHAPE_CURVE, {"显示网格", "曲线类型", "最大值", "最小值", "显示当前值", "显示统计值", "纵坐标自适应", "数据设置"}},
      {SHAPE_BAR, {"对象代码", "棒类型", "最大值", "最小值", "显示当前值", "正常颜色", "越限颜色"}},
      {SHAPE_PIEGRP, {"显示百分比", "数据类型", "饼图类型", "数据设置"}},
      {SHAPE_TERM, {"文本字体", "端子量测属性"}},
      {SHAPE_YAOKONG, {"实时数据连接", "关联DI点", "图片文件1", "图片文件2"}},
      {SHAPE_POLYLINE, {}},
      {SHAPE_CONTAINER, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shape);
    CBaseObj* obj = Make(c.shape);
    ASSERT_NE(obj, nullptr);
    Select({obj});
    EXPECT_EQ(grid_->GetRowLabel(16), "") << "an empty row before the kind's";
    Labels shown;
    // The first empty label marks the end of the rows, so no count is needed. A row too many or
    // too few shows up as a difference between the two lists, as does a changed order.
    for (int index = CPropertyView::kFirstKindIndex; !grid_->GetRowLabel(index).IsEmpty(); ++index) {
      shown.emplace_back(static_cast<LPCSTR>(grid_->GetRowLabel(index)));
    }
    EXPECT_EQ(shown, c.labels);
    // The last row can be clicked and the one after it cannot.
    const int last = CPropertyView::kFirstKindIndex + static_cast<int>(c.labels.size());
    int row = 0, inValue = 0;
    // The variable last is a one-based row number: the first kind index plus the number of labels.
    // With no labels it names the empty separator row, which is not meant to be clicked, so only
    // the row after it is tested then.
    if (!c.labels.empty()) {
      // Row n starts at 2 + n * 18 pixels, and the extra 5 puts the point inside the row instead
      // of on its edge. The check below uses the next row number and so lies exactly 18 pixels
      // lower.
      EXPECT_EQ(grid_->HitTestRow(10, 2 + last * 18 + 5, &row, &inValue), 1);
    }
    EXPECT_EQ(grid_->HitTestRow(10, 2 + (last + 1) * 18 + 5, &row, &inValue), 0);
    // With another kind beside it the grid shows the common rows only.
    Select({obj, Work(0) == obj ? Work(1) : Work(0)});
    // The partner is the first work object, or the second when the object under test is itself the
    // first. The selection therefore holds two different objects, which is what makes the kind
    // rows disappear.
    EXPECT_EQ(grid_->GetRowLabel(CPropertyView::kFirstKindIndex), "");
  }
}

// A list choice or a typed value of each kind: the object changes, the step is named, the row
// shows the value as the object's page does, and one undo gives back the display as it was.
TEST_F(KindRowsTest, ChoicesAndTypedValuesChangeTheObjectAsTheDialogShows) {
  using Reader = std::string (*)(Dialog&);
  // One edit and what must follow from it. Exactly one of choice and typed is set, and that
  // decides which editor the row has to open. The value is checked three ways: in the object by
  // changed, in the grid by shown, and on the object's page by dialog.
  struct Case {
    int shape;
    const char* label;
    const char* choice;  // a list item, or null for a typed text
    const char* typed;
    const char* shown;  // the row's value afterwards
    std::function<bool(CBaseObj*)> changed;
    const char* undo;
    // A plain function pointer, as DialogShows takes it, so readers cannot capture anything. The
    // checks on the object are std::function because many of them use the small helpers below.
    Reader dialog;  // null: no page shows the value
    std::function<void(CBaseObj*)> before = nullptr;
  };
  auto text = [](CBaseObj* o) { return static_cast<CTextObj*>(o); };
  // Fetches the symbol's settings anew at each call, so a check made after the edit sees the
  // edited values and not an earlier copy.
  auto symbol = [](CBaseObj* o) {
    STRUCT_POINTOBJINFO info{};
    static_cast<CPointObj*>(o)->GetPointInfo(info);
    return info;
  };
  auto line = [](CBaseObj* o) { return dynamic_cast<CSpecialLine*>(o); };
  // Where typed and shown differ, the row corrects the input. Angles wrap: -90 becomes 270 and 400
  // becomes 40. Other numbers are held to a limit: a shadow width of 15 gives 10, a flow step of 0
  // gives 1 and a spacing of 70000 gives 65535. The undo name is the command's and may differ from
  // the label, as with 渐变方向, which is undone as 渐变类型. A before step puts the object in a state
  // where the edit is possible or makes a difference.
  const Case cases[] = {
      // Gradients.
      {SHAPE_RECT, "渐变类型", "三色渐变", nullptr, "三色渐变",
       [](CBaseObj* o) { return static_cast<CRectObj*>(o)->GetShadowType() == 2; }, "渐变类型",
       [](Dialog& d) { return Sel<CShadowDlg>(d, IDC_SHADOW_TYPE); }},
      {SHAPE_POLYGON, "渐变方向", "中心到边", nullptr, "中心到边",
       [](CBaseObj* o) { return static_cast<CPolygon*>(o)->GetShadowDirection() == 4; }, "渐变类型",
       [](Dialog& d) { return Sel<CShadowDlg>(d, IDC_SHADOW_DIRECTION); }},
      // Arcs: whole degrees in 0..359.
      {SHAPE_ELLIPSEARC, "起始角度", nullptr, "-90", "270",
       [](CBaseObj* o) { return static_cast<CEllipseArc*>(o)->GetStartDegree() == 270; }, "起始终止角度",
       [](Dialog& d) { return Txt<CArcDegreeDlg>(d, IDC_ARC_START); }},
      {SHAPE_PIE, "终止角度", nullptr, "400", "40",
       [](CBaseObj* o) { return static_cast<CEllipseArc*>(o)->GetEndDegree() == 40; }, "起始终止角度",
       [](Dialog& d) { return Txt<CArcDegreeDlg>(d, IDC_ARC_END); }},
      // Texts.
      {SHAPE_TEXT, "文本内容", nullptr, "进线一", "进线一",
       [text](CBaseObj* o) { return text(o)->GetText() == "进线一"; }, "文本内容",
       [](Dialog& d) { return Txt<CTextEditDlg>(d, IDC_TEXT_CONTENT); }},
      {SHAPE_TEXT, "文本格式", "右对齐", nullptr, "右对齐",
       [text](CBaseObj* o) { return (text(o)->GetFormat() & 0x2) != 0 && o->IsSelfDispMode(); }, "文字字体",
       [](Dialog& d) { return Sel<CTextEditDlg>(d, IDC_TEXT_ALIGN); }},
      {SHAPE_TEXT, "文本式样", "四周阴影", nullptr, "四周阴影",
       [text](CBaseObj* o) { return text(o)->GetTextStyle() == 3; }, "文字式样",
       [](Dialog& d) { return Sel<CTextEditDlg>(d, IDC_TEXT_STYLE); }},
      {SHAPE_TEXT, "文本式样", "拉伸阴影", nullptr, "拉伸阴影",
       [text](CBaseObj* o) { return text(o)->GetTextStyle() == 4; }, "文字式样",
       [](Dialog& d) { return Sel<CTextEditDlg>(d, IDC_TEXT_STYLE); }},
      {SHAPE_TEXT, "阴影方向", "右下", nullptr, "右下", [text](CBaseObj* o) { return text(o)->GetTextDir() == 2; },
       "阴影方向", [](Dialog& d) { return Sel<CTextEditDlg>(d, IDC_TEXT_DIRECTION); }},
      {SHAPE_TEXT, "阴影单双向", "双向", nullptr, "双向", [text](CBaseObj* o) { return text(o)->GetTextSorD() == 1; },
       "阴影单双向", [](Dialog& d) { return Sel<CTextEditDlg>(d, IDC_TEXT_KIND); }},
      {SHAPE_TEXT, "阴影宽度", nullptr, "15", "10", [text](CBaseObj* o) { return text(o)->GetTextShadowWidth() == 10; },
       "阴影宽度", [](Dialog& d) { return Txt<CTextEditDlg>(d, IDC_TEXT_WIDTH); }},
      {SHAPE_TEXT, "经典色彩", "翡翠", nullptr, "翡翠",
       [text](CBaseObj* o) {
         // One choice sets two colours, that of the text and that of its shadow, so both are
         // checked. A correct text colour alone would not show that the whole scheme was applied.
         return text(o)->GetTextColor() == RGB(0, 255, 0) && text(o)->GetTextShadowColor() == RGB(50, 100, 50);
       },
       "经典色彩", nullptr},
      // Measured and real-time values.
      {SHAPE_YAOCE, "模拟量类型", "电度量", nullptr, "电度量",
       [](CBaseObj* o) { return static_cast<CYaoCeObj*>(o)->GetTypeID() == 1; }, "模拟量类型",
       [](Dialog& d) { return Sel<CPointDialog>(d, IDC_POINT_TYPE); }},
      {SHAPE_YAOCE, "测点域", "日累电度", nullptr, "日累电度",
       [](CBaseObj* o) { return static_cast<CYaoCeObj*>(o)->GetKWHType() == 3; },
       "电度类型", [](Dialog& d) { return Sel<CPointDialog>(d, IDC_POINT_KWH); },
       [](CBaseObj* o) { static_cast<CYaoCeObj*>(o)->SetTypeID(1); }},
      {SHAPE_YAOCE, "尾数位数", nullptr, "3", "3",
       [](CBaseObj* o) { return static_cast<CYaoCeObj*>(o)->GetPointNum() == 3; }, "尾数位数",
       [](Dialog& d) { return Txt<CPointDialog>(d, IDC_POINT_DECIMALS); }},
      {SHAPE_YAOCE, "实时数据连接", nullptr, "YC0001", "YC0001",
       [](CBaseObj* o) { return static_cast<CYaoCeObj*>(o)->GetYCCode() == "YC0001"; }, "数据链接",
       [](Dialog& d) { return Txt<CPointDialog>(d, IDC_POINT_LINK); }},
      {SHAPE_REALSTRING, "尾数位数", nullptr, "4", "4",
       [](CBaseObj* o) { return static_cast<CRealStringObj*>(o)->GetPointNum() == 4; }, "尾数位数",
       [](Dialog& d) { return Txt<CPointDialog>(d, IDC_POINT_DECIMALS); }},
      // Pictures.
      {SHAPE_IMAGE, "锁定宽高比", "否", nullptr, "否", [](CBaseObj* o) { return static_cast<CImageObj*>(o)->IsLockWH() == 0; },
       "锁定位图宽高比", [](Dialog& d) { return Chk<CBMPDialog>(d, IDC_BMP_LOCK); }},
      // Clocks.
      {SHAPE_CLOCK, "显示年", "否", nullptr, "否", [](CBaseObj* o) { return static_cast<CClockObj*>(o)->GetDispYearFlag() == 0; },
       "时钟外观", [](Dialog& d) { return Chk<CClockSetupDlg>(d, IDC_CLOCK_YEAR); }},
      {SHAPE_CLOCK, "立体字", "否", nullptr, "否", [](CBaseObj* o) { return static_cast<CClockObj*>(o)->Get3DTextFlag() == 0; },
       "时钟外观", [](Dialog& d) { return Chk<CClockSetupDlg>(d, IDC_CLOCK_3D); }},
      {SHAPE_CLOCK, "显示格式", "00时00分00秒", nullptr, "00时00分00秒",
       [](CBaseObj* o) { return static_cast<CClockObj*>(o)->GetDispTimeType() == 1; }, "时钟样式",
       [](Dialog& d) { return Radio<CClockSetupDlg>(d, IDC_CLOCK_COLONS, IDC_CLOCK_UNITS, "00:00:00", "00时00分00秒"); }},
      {SHAPE_CLOCK, "排列方式", "横向", nullptr, "横向",
       [](CBaseObj* o) { return static_cast<CClockObj*>(o)->GetIsHorizental() == 1; }, "时钟外观",
       [](Dialog& d) { return Radio<CClockSetupDlg>(d, IDC_CLOCK_VERTICAL, IDC_CLOCK_HORIZONTAL, "纵向", "横向"); }},
      // Symbols and devices.
      {SHAPE_POINT, "是否动画图元", "是", nullptr, "是", [symbol](CBaseObj* o) { return symbol(o).bMotion == 1; },
       "是否动画图元", [](Dialog& d) { return Chk<CPointAttrDlg>(d, IDC_SYM_MOTION); }},
      {SHAPE_POINT, "动画图元类型", "反向变速", nullptr, "反向变速", [symbol](CBaseObj* o) { return symbol(o).nMotionType == 4; },
       "是否动画图元", [](Dialog& d) { return Sel<CPointAttrDlg>(d, IDC_SYM_MOTION_TYPE); },
       [](CBaseObj* o) { static_cast<CPointObj*>(o)->SetIsMotion(1); }},
      {SHAPE_POINT, "动态库类型", "合成", nullptr, "合成", [symbol](CBaseObj* o) { return symbol(o).nDllType == 2; },
       "动态库类型", [](Dialog& d) { return Sel<CPointAttrDlg>(d, IDC_SYM_LOGIC); }},
      {SHAPE_POINTDEVICE, "横向反转", "是", nullptr, "是", [symbol](CBaseObj* o) { return symbol(o).bHTurn == 1 && symbol(o).bVTurn == 0; },
       "对象横纵向反转", [](Dialog& d) { return Sel<CPointAttrDlg>(d, IDC_SYM_HTURN); }},
      {SHAPE_POINTDEVICE, "纵向反转", "是", nullptr, "是", [symbol](CBaseObj* o) { return symbol(o).bVTurn == 1 && symbol(o).bHTurn == 0; },
       "对象横纵向反转", [](Dialog& d) { return Sel<CPointAttrDlg>(d, IDC_SYM_VTURN); }},
      {SHAPE_POINTDEVICE, "锁定高宽比", "否", nullptr, "否", [symbol](CBaseObj* o) { return symbol(o).bLockHW == 0; },
       "设备锁定高宽比", [](Dialog& d) { return Sel<CPointAttrDlg>(d, IDC_SYM_LOCK); }},
      {SHAPE_POINTDEVICE, "实时数据连接", nullptr, "YX0002", "YX0002",
       [](CBaseObj* o) { return GetPowerBase(o)->GetYXCode() == "YX0002"; }, "数据链接",
       [](Dialog& d) { return Txt<CPointAttrDlg>(d, IDC_SYM_DATALINK); }},
      {SHAPE_POINTDEVICE, "关联设备连接", nullptr, "DEV02", "DEV02",
       [](CBaseObj* o) { return GetPowerBase(o)->GetDevCode() == "DEV02"; }, "实时设备连接",
       [](Dialog& d) { return Txt<CPointAttrDlg>(d, IDC_SYM_DEVLINK); }},
      {SHAPE_POINTDEVICE, "控制选项", "系统", nullptr, "系统",
       [](CBaseObj* o) { return std::string(GetPowerBase(o)->GetAttchCode()) == "默认"; }, "控制选项",
       [](Dialog& d) { return Txt<CPointAttrDlg>(d, IDC_SYM_CONTROL) == "默认" ? std::string("系统") : "设置"; }},
      {SHAPE_POINTDEVICE, "控制画面", nullptr, "站\\主接线.svm", "站\\主接线.svm",
       [](CBaseObj* o) { return std::string(GetPowerBase(o)->GetAttchCode()) == "站\\主接线.svm"; }, "实时控制画面连接",
       [](Dialog& d) { return Txt<CPointAttrDlg>(d, IDC_SYM_CONTROL); },
       [](CBaseObj* o) { GetPowerBase(o)->SetAttchCode("旧.svm"); }},
      {SHAPE_STATUS, "锁定高宽比", "是", nullptr, "是", [symbol](CBaseObj* o) { return symbol(o).bLockHW == 1; },
       "设备锁定高宽比", [](Dialog& d) { return Sel<CPointAttrDlg>(d, IDC_SYM_LOCK); },
       [](CBaseObj* o) { static_cast<CPointObj*>(o)->SetLockHWFlag(0); }},
      {SHAPE_SIGN, "横向反转", "是", nullptr, "是", [symbol](CBaseObj* o) { return symbol(o).bHTurn == 1; },
       "对象横纵向反转", nullptr},
      // Special lines.
      {SHAPE_POWERLINE, "流动标志", "流动", nullptr, "流动", [line](CBaseObj* o) { return line(o)->IsFlow() != 0; },
       "流动标志", [](Dialog& d) { return Sel<CSpecLineAttr>(d, IDC_SPEC_FLOW); }},
      {SHAPE_POWERLINE, "流动步长", nullptr, "0", "1", [line](CBaseObj* o) { return line(o)->GetFlowStep() == 1; },
       "流动步长", [](Dialog& d) { return Txt<CSpecLineAttr>(d, IDC_SPEC_STEP); },
       [line](CBaseObj* o) { line(o)->SetFlowStep(5); }},
      {SHAPE_POWERLINE, "前箭头长度", nullptr, "12", "12", [line](CBaseObj* o) { return line(o)->GetFrontLength() == 12; },
       "前箭头长度", [](Dialog& d) { return Txt<CSpecLineAttr>(d, IDC_SPEC_FRONT_LENGTH); }},
      {SHAPE_POWERLINE, "后箭头角度", nullptr, "45", "45", [line](CBaseObj* o) { return line(o)->GetRearDegree() == 45; },
       "后箭头角度", [](Dialog& d) { return Txt<CSpecLineAttr>(d, IDC_SPEC_REAR_ANGLE); }},
      {SHAPE_POWERLINE, "流动间距", nullptr, "70000", "65535",
       [line](CBaseObj* o) { return line(o)->GetFlowPointSpace() == 65535; }, "流动间距", nullptr},
      // Instruments.
      {SHAPE_CURVE, "显示网格", "否", nullptr, "否", [](CBaseObj* o) { return static_cast<CCurverObj*>(o)->GetHaveGrid() == 0; },
       "曲线网格显示", [](Dialog& d) { return Chk<CCurveAttr>(d, IDC_CURVE_GRID); },
       [](CBaseObj* o) { static_cast<CCurverObj*>(o)->SetHaveGrid(1); }},
      {SHAPE_CURVE, "曲线类型", "电度曲线", nullptr, "电度曲线",
       [](CBaseObj* o) { return static_cast<CCurverObj*>(o)->GetCurType() == 1; }, "数据类型",
       [](Dialog& d) { return Sel<CCurveAttr>(d, IDC_CURVE_KIND); }},
      {SHAPE_CURVE, "最大值", nullptr, "250.5", "250.50",
       [](CBaseObj* o) { return static_cast<CCurverObj*>(o)->GetCurMaxValue() == 250.5f; }, "曲线最大值",
       [](Dialog& d) {
         // The page's text is read as a number and written with two decimals, as the row does, so
         // 250.5 becomes 250.50. Only the value is compared this way, not the page's own wording.
         // The object can be checked with == because 250.5 is exact in a float.
         CString shown;
         shown.Format("%1.2f", std::atof(Txt<CCurveAttr>(d, IDC_CURVE_MAX).c_str()));
         return std::string(static_cast<LPCSTR>(shown));
       }},
      {SHAPE_CURVE, "显示统计值", "是", nullptr, "是", [](CBaseObj* o) { return static_cast<CCurverObj*>(o)->GetDispTJFlag() == 1; },
       "曲线统计值", [](Dialog& d) { return Chk<CCurveAttr>(d, IDC_CURVE_STATISTICS); },
       [](CBaseObj* o) { static_cast<CCurverObj*>(o)->SetDispTJFlag(0); }},
      {SHAPE_CURVE, "纵坐标自适应", "是", nullptr, "是",
       [](CBaseObj* o) { return static_cast<CCurverObj*>(o)->GetAutoAdjustFlag() == 1; }, "纵坐标自适应",
       [](Dialog& d) { return Chk<CCurveAttr>(d, IDC_CURVE_AUTOSCALE); },
       [](CBaseObj* o) { static_cast<CCurverObj*>(o)->SetAutoAdjustFlag(0); }},
      {SHAPE_BAR, "棒类型", "立体棒", nullptr, "立体棒", [](CBaseObj* o) { return static_cast<CBarObj*>(o)->GetBarType() == 2; },
       "棒图类型", [](Dialog& d) { return Sel<CBarAttr>(d, IDC_BAR_TYPE); }},
      {SHAPE_BAR, "最小值", nullptr, "-5", "-5.00", [](CBaseObj* o) { return static_cast<CBarObj*>(o)->GetBarMinValue() == -5.0f; },
       "棒图最小值",
       [](Dialog& d) {
         // The same conversion for the bar's limit: -5 on the page becomes -5.00, the wording of
         // the row.
         CString shown;
         shown.Format("%1.2f", std::atof(Txt<CBarAttr>(d, IDC_BAR_MIN).c_str()));
         return std::string(static_cast<LPCSTR>(shown));
       }},
      {SHAPE_BAR, "显示当前值", "否", nullptr, "否", [](CBaseObj* o) { return static_cast<CBarObj*>(o)->GetDispValFlag() == 0; },
       "显示当前值", [](Dialog& d) { return Chk<CBarAttr>(d, IDC_BAR_SHOWVALUE); },
       [](CBaseObj* o) { static_cast<CBarObj*>(o)->SetDispValFlag(1); }},
      {SHAPE_PIEGRP, "显示百分比", "是", nullptr, "是", [](CBaseObj* o) { return static_cast<CPieGrp*>(o)->GetDispRatio() == 1; },
       "显示百分比", [](Dialog& d) { return Chk<CDlgSetPieGrp>(d, IDC_PIE_RATIO); },
       [](CBaseObj* o) { static_cast<CPieGrp*>(o)->SetDispRatio(0); }},
      {SHAPE_PIEGRP, "数据类型", "电度饼图", nullptr, "电度饼图",
       [](CBaseObj* o) { return static_cast<CPieGrp*>(o)->GetValType() == 1; }, "数据类型",
       [](Dialog& d) { return Radio<CDlgSetPieGrp>(d, IDC_PIE_MEASURE, IDC_PIE_ENERGY, "遥测饼图", "电度饼图"); }},
      {SHAPE_PIEGRP, "饼图类型", "平面饼图", nullptr, "平面饼图",
       [](CBaseObj* o) { return static_cast<CPieGrp*>(o)->GetPieType() == 0; }, "饼图类型",
       [](Dialog& d) { return Radio<CDlgSetPieGrp>(d, IDC_PIE_FLAT, IDC_PIE_3D, "平面饼图", "立体饼图"); }},
      {SHAPE_PLUGIN, "插件名称", "计量插件", nullptr, "计量插件",
       [](CBaseObj* o) { return static_cast<CPlugObj*>(o)->GetPlugObjName() == "计量插件"; }, "插件名称",
       [](Dialog& d) { return Sel<CPulgSetDialog>(d, IDC_PLUG_NAME); }},
  };
  for (const Case& c : cases) {
    // Label and shape number go into every failure message below, since many cases run through the
    // same lines and some labels belong to several kinds.
    SCOPED_TRACE(std::string(c.label) + " of " + std::to_string(c.shape));
    CBaseObj* obj = Make(c.shape);
    ASSERT_NE(obj, nullptr);
    // Runs directly on the object, outside the history, and before the selection and the snapshot.
    // The prepared state is therefore what the grid shows at first and what the undo must return
    // to.
    if (c.before) c.before(obj);
    Select({obj});
    // Taken with the object selected: a selected arc's bounds are its whole box.
    const Bytes before = Saved();
    const int row = KindRow(c.label);
    // Stops the test here, because a missing row gives 0 and there would be nothing sensible to
    // click.
    ASSERT_GT(row, 0);
    // Taken just before the edit, so the check below measures this edit alone. Exactly one more
    // step is allowed: a value applied in two commands would need two undos.
    const int steps = UndoCount();
    ClickRow(row);
    // The editor that opens is part of the expectation. A row that offers a list where text is to
    // be typed, or the reverse, stops the test before anything is entered.
    if (c.choice) {
      ASSERT_TRUE(Shown(IDC_PROP_LIST));
      Choose(c.choice);
    } else {
      ASSERT_TRUE(Shown(IDC_PROP_EDIT));
      Type(c.typed);
    }
    EXPECT_TRUE(c.changed(obj));
    EXPECT_EQ(KindValue(c.label), c.shown);
    EXPECT_EQ(UndoCount(), steps + 1);
    EXPECT_EQ(TopUndoName(), c.undo);
    EXPECT_FALSE(Shown(IDC_PROP_LIST) || Shown(IDC_PROP_EDIT)) << "the editor closes";
    if (c.dialog) {
      // The page is compared with the fixed expected text and not with the grid's current text, so
      // both sides must be right and not merely equal to each other.
      EXPECT_EQ(DialogShows(obj, c.dialog), c.shown) << "the dialog shows what the grid shows";
    }
    // The dialog was opened and cancelled after the edit. If that had added a step of its own,
    // this single undo would take back the wrong one and the comparison of the saved bytes would
    // show it. When nothing can be undone, the comparison is skipped and the next case runs.
    if (CViewWndTestPeer::History(*canvas_).Undo() != 1) {
      ADD_FAILURE() << "nothing to undo";
      continue;
    }
    // The whole display is saved again and compared byte for byte with the earlier copy. This also
    // catches side effects on other objects or on settings the case does not look at.
    const Bytes undone = Saved();
    EXPECT_TRUE(undone == before) << Differ(undone, before);
    // Drops what remains of this case's history, including the step that was just undone, before
    // the next object is made.
    CViewWndTestPeer::History(*canvas_).Clear();
  }
}

// An animated picture's device kind is chosen among the catalogue's kinds by name; a still
// picture's row opens nothing.
TEST_F(KindRowsTest, AnAnimatedPicturesDeviceKindIsChosenByName) {
  auto* image = Make(SHAPE_IMAGE);
  ASSERT_NE(image, nullptr);
  Select({image});
  ClickRow(KindRow("图像关联设备"));
  EXPECT_FALSE(Shown(IDC_PROP_LIST)) << "a still picture has no device";

  // Pictures are found under the run path; the one before is given back at the end.
  struct KeepRunPath {
    // The path is copied into a string of its own before SetRunPath changes it. The destructor
    // restores it on every way out of the test, including the early return of a failed ASSERT.
    std::string saved = RUN_ENV_PATH;
    ~KeepRunPath() { SetRunPath(saved.c_str()); }
  } keep;
  SetRunPath(root_.Path().c_str());
  // Two catalogue kinds: a device kind that pictures may stand for, and a line kind that they may not.
  struct CatalogueKinds {
    CatalogueKinds() {
      // The first element spells out its tuple type so that the second, a bare brace list, is
      // converted to the same type. The three numbers are the catalogue id, the device type and
      // the object type.
      for (auto [fid, type, otype] : {std::tuple<short, short, int>{kPictureLampKind, 9, 1}, {kPictureLineKind, 11, 2}}) {
        _featureinfo info{};
        info.nFID = fid;
        std::snprintf(info.szName, sizeof info.szName, "%s", fid == kPictureLampKind ? "信号灯" : "线路");
        // The device type is what the picture keeps after a choice, not the catalogue id. Choosing
        // 信号灯 must therefore store 9 and not 92, as checked further down.
        info.nDevType = type;
        info.nOType = static_cast<unsigned char>(otype);
        g_FeatureMan.AddNewFeature(info);
      }
    }
    ~CatalogueKinds() {
      // Both kinds leave the shared catalogue again at the end of the test, also after a failed
      // ASSERT. This object is declared after the saved run path, so it is destroyed first.
      for (short fid : {kPictureLampKind, kPictureLineKind}) g_FeatureMan.RemoveOneFeature(fid);
    }
  } catalogue;
  WriteAnimatedPicture("anim.gif");
  // The file is written first, so the picture already exists under the new run path when the
  // object is given its name. Selecting the object again afterwards lets the grid read the new
  // picture.
  static_cast<CImageObj*>(image)->SetImageFile("anim.gif");
  Select({image});
  // Taken once the picture is shown: showing an animation fits its box to the picture.
  canvas_->RedrawAll();
  compat::PumpPendingMessages();
  const Bytes before = Saved();
  ClickRow(KindRow("图像关联设备"));
  ASSERT_TRUE(Shown(IDC_PROP_LIST));
  // The items are copied while the list is open, since a choice closes the editor. Only the two
  // kinds registered above are looked for, because the catalogue may hold others whose names do
  // not matter here.
  const std::vector<std::string> kinds = ListItems();
  EXPECT_NE(std::find(kinds.begin(), kinds.end(), "信号灯"), kinds.end());
  EXPECT_EQ(std::find(kinds.begin(), kinds.end(), "线路"), kinds.end()) << "not a kind pictures stand for";
  const std::string chosen = "信号灯";
  Choose(chosen.c_str());
  EXPECT_EQ(static_cast<CImageObj*>(image)->GetGifDevType(), 9);
  EXPECT_EQ(TopUndoName(), "Gif选择设备");
  EXPECT_EQ(KindValue("图像关联设备"), chosen);
  EXPECT_EQ(DialogShows(image, [](Dialog& d) { return Sel<CBMPDialog>(d, IDC_BMP_DEVICE); }), chosen);
  ASSERT_EQ(CViewWndTestPeer::History(*canvas_).Undo(), 1);
  const Bytes undone = Saved();
  EXPECT_TRUE(undone == before) << Differ(undone, before);
  // The saved bytes already agree at this point; this also checks the object in memory, which must
  // no longer hold the chosen device type.
  EXPECT_NE(static_cast<CImageObj*>(image)->GetGifDevType(), 9);
}

// Each row a page also edits shows what the page shows, whatever the object holds.
TEST_F(KindRowsTest, TheGridAndTheDialogShowTheSame) {
  using Reader = std::string (*)(Dialog&);
  // Here set writes straight into the object instead of going through the grid, and no expected
  // text is given. The row and the page must merely word the same stored value alike.
  struct Case {
    int shape;
    const char* label;
    std::function<void(CBaseObj*)> set;
    Reader dialog;
  };
  // Some entries have an empty set function: they compare how the two sides show the object just
  // as Make delivers it.
  const Case cases[] = {
      {SHAPE_ELLIPSE, "渐变方向", [](CBaseObj* o) { static_cast<CRectObj*>(o)->SetShadowDirection(3); },
       [](Dialog& d) { return Sel<CShadowDlg>(d, IDC_SHADOW_DIRECTION); }},
      {SHAPE_RECT, "渐变颜色2", [](CBaseObj* o) { static_cast<CRectObj*>(o)->SetShadowColor2(RGB(255, 0, 0)); },
       [](Dialog& d) { return Sel<CShadowDlg>(d, IDC_SHADOW_COLOR2); }},
      {SHAPE_TEXT, "文本字体",
       [](CBaseObj* o) {
         auto* text = static_cast<CTextObj*>(o);
         // The font is fetched, altered and written back as a whole, so the fields not named here
         // keep their values. A negative lfHeight asks for a character height rather than a cell
         // height.
         LOGFONT font = text->GetLogFont();
         std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", "黑体");
         font.lfHeight = -16;
         text->SetLogFont(font);
       },
       [](Dialog& d) { return Txt<CTextEditDlg>(d, IDC_TEXT_FONTNAME); }},
      {SHAPE_YAOCE, "文本字体", [](CBaseObj*) {}, [](Dialog& d) { return Txt<CPointDialog>(d, IDC_POINT_FONTDESC); }},
      {SHAPE_YAOCE, "文本格式", [](CBaseObj* o) { static_cast<CTextObj*>(o)->SetFormat(0x25); },
       [](Dialog& d) { return Sel<CPointDialog>(d, IDC_POINT_ALIGN); }},
      {SHAPE_REALSTRING, "实时数据连接",
       [](CBaseObj* o) { static_cast<CRealStringObj*>(o)->SetRealStringBaseAttr("digital", "Value", "YX0009"); },
       [](Dialog& d) { return Txt<CPointDialog>(d, IDC_POINT_LINK); }},
      {SHAPE_IMAGE, "图象文件", [](CBaseObj* o) { static_cast<CImageObj*>(o)->SetImageFile("主变.bmp"); },
       [](Dialog& d) { return Txt<CBMPDialog>(d, IDC_BMP_FILE); }},
      {SHAPE_CLOCK, "显示星期", [](CBaseObj* o) { static_cast<CClockObj*>(o)->SetDispWeekFlag(0); },
       [](Dialog& d) { return Chk<CClockSetupDlg>(d, IDC_CLOCK_WEEK); }},
      {SHAPE_GRID, "网格行数", [](CBaseObj* o) { static_cast<CGridObj*>(o)->SetRowNum(4); },
       [](Dialog& d) { return Txt<CGridObjSetDlg>(d, IDC_GRID_ROWS); }},
      {SHAPE_GRID, "网格列数", [](CBaseObj* o) { static_cast<CGridObj*>(o)->SetColNum(3); },
       [](Dialog& d) { return Txt<CGridObjSetDlg>(d, IDC_GRID_COLS); }},
      {SHAPE_POINTDEVICE, "大类", [](CBaseObj*) {}, [](Dialog& d) { return Txt<CPointAttrDlg>(d, IDC_SYM_CLASS); }},
      {SHAPE_POINTDEVICE, "小类", [](CBaseObj*) {}, [](Dialog& d) { return Txt<CPointAttrDlg>(d, IDC_SYM_SYMBOL); }},
      {SHAPE_POINTDEVICE, "当前状态", [](CBaseObj*) {}, [](Dialog& d) { return Sel<CPointAttrDlg>(d, IDC_SYM_STATE); }},
      {SHAPE_POINTDEVICE, "动态库类型", [](CBaseObj*) {}, [](Dialog& d) { return Sel<CPointAttrDlg>(d, IDC_SYM_LOGIC); }},
      {SHAPE_STATUS, "实时数据连接", [](CBaseObj* o) { static_cast<CStatusObj*>(o)->SetStatusBaseAttr("digital", "Value", "YX0003"); },
       [](Dialog& d) { return Txt<CPointAttrDlg>(d, IDC_SYM_DATALINK); }},
      {SHAPE_POWERLINE, "前箭头类型", [](CBaseObj* o) { dynamic_cast<CSpecialLine*>(o)->SetFrontArrowType(static_cast<ARROW_TYPE>(2)); },
       [](Dialog& d) { return Txt<CSpecLineAttr>(d, IDC_SPEC_FRONT_ARROW); }},
      {SHAPE_POWERLINE, "流动颜色", [](CBaseObj* o) { dynamic_cast<CSpecialLine*>(o)->SetFlowColor(RGB(0, 0, 255)); },
       [](Dialog& d) { return Sel<CSpecLineAttr>(d, IDC_SPEC_COLOR); }},
      {SHAPE_BAR, "棒类型", [](CBaseObj* o) { static_cast<CBarObj*>(o)->SetBarType(1); },
       [](Dialog& d) { return Sel<CBarAttr>(d, IDC_BAR_TYPE); }},
      {SHAPE_BAR, "对象代码", [](CBaseObj* o) { static_cast<CBarObj*>(o)->SetBarCode("YC0005"); },
       [](Dialog& d) { return Txt<CBarAttr>(d, IDC_BAR_CODE); }},
      {SHAPE_PLUGIN, "数据长度", [](CBaseObj* o) { static_cast<CPlugObj*>(o)->SetExData("abc", 3); },
       [](Dialog& d) { return Txt<CPulgSetDialog>(d, IDC_PLUG_LENGTH); }},
      {SHAPE_YAOKONG, "实时数据连接", [](CBaseObj* o) { static_cast<CYaokongObj*>(o)->SetYKCode("YK0001"); },
       [](Dialog& d) { return Txt<CYkAttrDialog>(d, IDC_YK_CODE); }},
      {SHAPE_YAOKONG, "关联DI点", [](CBaseObj* o) { static_cast<CYaokongObj*>(o)->SetAttchYx("YX0004"); },
       [](Dialog& d) { return Txt<CYkAttrDialog>(d, IDC_YK_ATTACHED); }},
      {SHAPE_YAOKONG, "图片文件2", [](CBaseObj* o) { static_cast<CYaokongObj*>(o)->SetBmpFile(2, "合.bmp"); },
       [](Dialog& d) { return Txt<CYkAttrDialog>(d, IDC_YK_PICTURE2); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.label) + " of " + std::to_string(c.shape));
    CBaseObj* obj = Make(c.shape);
    ASSERT_NE(obj, nullptr);
    // The value is set before the object is selected, so the grid reads it when it fills its rows.
    // Set afterwards, it would not have to appear until the grid is refreshed.
    c.set(obj);
    Select({obj});
    const std::string shown = KindValue(c.label);
    // A missing row is reported by itself, before the comparison with the dialog, where it would
    // look like a difference in wording.
    EXPECT_NE(shown, "no row");
    EXPECT_EQ(DialogShows(obj, c.dialog), shown);
  }
}

}  // namespace

namespace {

// What a row shows of an object after a value was set through it, for every row that a reopened
// display could lose: the kind rows' texts and the common rows' values.
std::string CommonState(CVGGraph* graph, CBaseObj* o) {
  CBrushStyle fill;
  o->GetBrushStyle(fill);
  const CLineStyle pen = o->GetLineStyle();
  // Hot links are kept by the feature layers and not by the object, so every layer is asked for
  // those that belong to this feature type and object id. Only their number enters the state, not
  // their targets.
  int hotLinks = 0;
  CEasyList* layers = graph->GetAllFeatureLayers();
  for (int i = 0; i < layers->GetListLen(); ++i) {
    CEasyList found;
    static_cast<CFeatureLayer*>(layers->GetNth(i))->GetObjHotLinks(o->GetFeatureType(), o->GetObjectID(), found);
    hotLinks += found.GetListLen();
    found.DelAll(nullptr);
  }
  char text[512];
  // All values go into one text, so two states are compared with a single string comparison and a
  // failure prints both in full. For the script it is enough that one of the two lengths is above
  // zero; its content is not compared.
  std::snprintf(text, sizeof text, "名称=%s 可见=%d 锁定=%d 角度=%d 随层=%d 线=%d/%d/%lx 填充=%lx/%d/%d/%d/%s 热链接=%d 脚本=%d",
                o->GetObjectName(), o->IsObjectVisible(), o->IsLock(), o->GetRotateAngle(), o->IsSelfDispMode(),
                pen.m_style, pen.m_width, static_cast<unsigned long>(pen.m_color), static_cast<unsigned long>(fill.m_color),
                fill.m_hollowFlag, fill.m_style, fill.m_backImageFlag, fill.GetBackImageName(), hotLinks,
                o->GetScriptLen() > 0 || o->GetScriptLenRun() > 0);
  return text;
}

// Pairs each label with the text the grid would show for this object. It asks the row code
// directly and needs no selection, so it also works for an object in a reopened display that no
// canvas shows. A kind without rows gives an empty text.
std::string KindState(CBaseObj* o) {
  std::string out;
  const std::vector<const char*> labels = propview::KindRowLabels(o->GetObjectShape());
  const std::vector<CString> texts = propview::KindRowTexts(o);
  for (size_t i = 0; i < labels.size() && i < texts.size(); ++i) {
    out += std::string(labels[i]) + "=" + static_cast<LPCSTR>(texts[i]) + " ";
  }
  return out;
}

// Finds the counterpart of an object in another graph. The id alone is not trusted to be unique
// across layers, so the feature type must match too, and the search goes on past an object with
// the same id but another type. Null means that the object is not in the file.
CBaseObj* FindInAnyLayer(CVGGraph* graph, unsigned id, short featureType) {
  CEasyList* layers = graph->GetAllFeatureLayers();
  for (int i = 0; i < layers->GetListLen(); ++i) {
    CBaseObj* obj = static_cast<CFeatureLayer*>(layers->GetNth(i))->FindObject(id);
    if (obj && obj->GetFeatureType() == featureType) return obj;
  }
  return nullptr;
}

}  // namespace

// Every row the grid offers for each kind, common and the kind's own: a value chosen, typed or
// picked there (the dialogs' picks stood in for by what they set), the display saved and opened
// again, and what every row shows of the reopened object is what it showed before saving. A row
// whose value a display file cannot keep is not offered.
TEST_F(KindRowsTest, EveryRowOfEveryKindShowsTheSameAfterSavingAndOpening) {
  // Typed values by label (any other edit box gets "7").
  const std::map<std::string, const char*> typed = {
      {"旋转角度", "30"},     {"边框线宽", "3"},         {"文本内容", "新文字"},
      {"前箭头角度", "40"},       {"前箭头长度", "14"},   {"后箭头角度", "50"},     {"后箭头长度", "16"},
      {"流动步长", "11"},          {"流动间距", "9"},      {"起始角度", "60"},       {"终止角度", "200"},
      {"阴影宽度", "4"},          {"最小值", "-5"},       {"最大值", "250.5"},      {"尾数位数", "3"},
      {"实时数据连接", "YC0009"}, {"关联设备连接", "DEV09"}, {"控制画面", "站\\新.svm"},
  };
  // Colour pop-ups by label: the target the row's pop-up reports.
  const std::map<std::string, int> colours = {
      {"边框颜色", 2},
      {"对象背景色", 4},
      {"流动颜色", 3},
      {"文本颜色", 5},
      {"阴影颜色", propid::kButtonShadowColour},
      {"渐变颜色1", propid::kButtonGradient1},
      {"渐变颜色2", propid::kButtonGradient2},
      {"渐变颜色3", propid::kButtonGradient3},
      {"正常颜色", propid::kButtonNormalColour},
      {"越限颜色", propid::kButtonOverColour},
      {"列车正常颜色", propid::kButtonTrainColour},
      {"列车扣车颜色", propid::kButtonTrainColour + 1},
      {"列车阻塞颜色", propid::kButtonTrainColour + 2},
      {"列车跳站颜色", propid::kButtonTrainColour + 3},
      {"列车靠站颜色", propid::kButtonTrainColour + 4},
  };
  // What the dialogs of the other "..." rows set (their own tests drive the dialogs).
  // A setter answers false when the object has nothing the row shows to set.
  using Setter = std::function<bool(CVGGraph*, CBaseObj*)>;
  // Used for rows that open a button instead of a list or an edit box. The label 实时数据连接 also
  // occurs among the typed values: some kinds edit it in the grid and others through a dialog, and
  // the control that appears decides which of the two maps is used.
  const std::map<std::string, Setter> dialogs = {
      {"文本字体",
       [](CVGGraph*, CBaseObj* o) {
         auto* text = dynamic_cast<CTextObj*>(o);
         if (!text) return false;  // a terminal table's fonts: its row shows none of them
         LOGFONT font = text->GetLogFont();
         std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", "黑体");
         font.lfHeight = -20;
         text->SetLogFont(font);
         return true;
       }},
      {"图象文件", [](CVGGraph*, CBaseObj* o) { return static_cast<CImageObj*>(o)->SetImageFile("新图.bmp"), true; }},
      {"对象代码", [](CVGGraph*, CBaseObj* o) { return static_cast<CBarObj*>(o)->SetBarCode("YC0010"), true; }},
      {"网格设置",
       [](CVGGraph*, CBaseObj* o) {
         static_cast<CGridObj*>(o)->SetRowNum(4);
         static_cast<CGridObj*>(o)->SetColNum(5);
         return true;
       }},
      {"图片文件1", [](CVGGraph*, CBaseObj* o) { return static_cast<CYaokongObj*>(o)->SetBmpFile(1, "合.bmp"), true; }},
      {"图片文件2", [](CVGGraph*, CBaseObj* o) { return static_cast<CYaokongObj*>(o)->SetBmpFile(2, "分.bmp"), true; }},
      {"关联DI点", [](CVGGraph*, CBaseObj* o) { return static_cast<CYaokongObj*>(o)->SetAttchYx("YX0011"), true; }},
      {"实时数据连接",
       [](CVGGraph*, CBaseObj* o) {
         // The specific classes are asked for before the general power base, since a status object
         // is also a point object and has its own code to set. Among the rest, a point device gets
         // the YX code and any other power object a device code. An object without a power base
         // answers false.
         if (auto* status = dynamic_cast<CStatusObj*>(o)) return status->SetStatusCode("YX0012"), true;
         if (auto* real = dynamic_cast<CRealStringObj*>(o)) return real->SetRealStringCode("RT0012"), true;
         if (auto* control = dynamic_cast<CYaokongObj*>(o)) return control->SetYKCode("YK0012"), true;
         CPowerBase* device = GetPowerBase(o);
         if (device && dynamic_cast<CPointObj*>(o)) return device->SetYXCode("YX0012"), true;
         if (device) device->SetDevCode("DEV12");
         return device != nullptr;
       }},
      {"热链接", [](CVGGraph* g, CBaseObj* o) { return g->AddHotLink(o, 1, "目标.svm", "说明") == 1; }},
      {"脚本链接",
       [](CVGGraph*, CBaseObj* o) {
         // The length 8 covers the seven characters of the text and its terminating zero.
         o->SetScriptLen(8);
         o->SetScriptData("a=1    ");
         return true;
       }},
  };
  // Rows offered whose apply leaves the object as it is (the grid goes on showing its value).
  const std::set<std::pair<int, std::string>> refused = {
      {SHAPE_GRID, "旋转角度"},          {SHAPE_CURVE, "旋转角度"},       {SHAPE_CONTAINER, "旋转角度"},
      {SHAPE_GRID, "对象背景色"},        {SHAPE_POINT, "背景样式"},       {SHAPE_CURVE, "背景样式"},
      {SHAPE_LINKLINE, "属性是否随层"},  {SHAPE_POWERLINE, "属性是否随层"}, {SHAPE_BUSLINE, "属性是否随层"},
  };
  // The shapes of the label test, plus the ellipse and the pie, which share their rows with the
  // rectangle and the arc. A new kind has to be added here as well to be covered.
  const int shapes[] = {SHAPE_RECT,       SHAPE_POLYGON,   SHAPE_ELLIPSE, SHAPE_ELLIPSEARC, SHAPE_PIE,
                        SHAPE_TEXT,       SHAPE_YAOCE,     SHAPE_REALSTRING, SHAPE_IMAGE,   SHAPE_CLOCK,
                        SHAPE_GRID,       SHAPE_POINT,     SHAPE_POINTDEVICE, SHAPE_STATUS, SHAPE_SIGN,
                        SHAPE_LINKLINE,   SHAPE_POWERLINE, SHAPE_BUSLINE, SHAPE_PLUGIN,     SHAPE_ATS,
                        SHAPE_CURVE,      SHAPE_BAR,       SHAPE_PIEGRP,  SHAPE_TERM,       SHAPE_YAOKONG,
                        SHAPE_POLYLINE,   SHAPE_CONTAINER};
  for (int shape : shapes) {
    CBaseObj* obj = Make(shape);
    ASSERT_NE(obj, nullptr) << shape;
    Select({obj});
    // The common rows, then the kind's own, in the grid's order; 对象锁定 last (a locked object
    // takes no more changes).
    std::vector<std::string> labels;
    // Starts at index 1, so the grid's topmost row is left out.
    for (int index = 1; index < CPropertyView::kObjectRows; ++index) {
      labels.emplace_back(static_cast<LPCSTR>(grid_->GetRowLabel(index)));
    }
    for (int index = CPropertyView::kFirstKindIndex; !grid_->GetRowLabel(index).IsEmpty(); ++index) {
      labels.emplace_back(static_cast<LPCSTR>(grid_->GetRowLabel(index)));
    }
    // The lock row is moved from its place to the end of the list. The erase needs the label to be
    // present, so this step depends on the common rows containing it for every kind.
    labels.erase(std::find(labels.begin(), labels.end(), "对象锁定"));
    labels.emplace_back("对象锁定");
    for (const std::string& label : labels) {
      SCOPED_TRACE(label + " of kind " + std::to_string(shape));
      // Selected anew for each row, because the previous round may have changed the object behind
      // the grid. Changes are not undone in this test: they pile up on the object, so later rows
      // are saved together with all earlier values.
      Select({obj});
      int row = 0;
      // Unlike KindRow, this search starts at the top, because common rows are tried here too. The
      // first matching label ends it.
      for (int index = 0; index < CPropertyView::kFirstKindIndex + 20 && !row; ++index) {
        if (grid_->GetRowLabel(index) == label.c_str()) row = index + 1;
      }
      ASSERT_GT(row, 0);
      const std::string shownBefore = static_cast<LPCSTR>(grid_->GetRowValueText(row - 1));
      const std::string before = CommonState(graph_.get(), obj) + KindState(obj);
      ClickRow(row);
      // Stays true only if a value was really entered. It is cleared when a row offers nothing to
      // change, so that the check for a visible change is not applied to it.
      bool set = true;
      if (Shown(IDC_PROP_LIST)) {
        std::vector<std::string> items = ListItems();
        // Takes the first item that differs from the value shown now. For a yes/no row that shows
        // 是 this gives 否; choosing the same value again would change nothing and prove nothing.
        auto other = std::find_if(items.begin(), items.end(), [&](const std::string& i) { return i != shownBefore; });
        if (other == items.end()) {
          set = false;  // a list of one value: nothing else to choose
        } else {
          Choose(other->c_str());
        }
      } else if (Shown(IDC_PROP_EDIT)) {
        auto found = typed.find(label);
        const std::string name = "名" + std::to_string(shape);  // names are unique in a display
        // The object name gets a text made from the shape number, such as 名 followed by that
        // number; other labels take their entry in the map, and labels without one get 7.
        Type(label == "对象名称" ? name.c_str() : found != typed.end() ? found->second : "7");
      } else if (Shown(IDC_PROP_LINESTYLE) || Shown(IDC_PROP_HATCH)) {
        const UINT id = Shown(IDC_PROP_HATCH) ? IDC_PROP_HATCH : IDC_PROP_LINESTYLE;
        auto* list = static_cast<CComboBox*>(grid_->GetDlgItem(id));
        // Picks item 1, or item 2 if item 1 is already chosen, so the new index always differs
        // from the current one. Item 0 is never picked.
        const int at = list->GetCurSel() == 1 ? 2 : 1;
        list->SetCurSel(at);
        // CB_SETCURSEL sends no notification to the parent window, so the message a user's choice
        // would cause is sent by hand. Without it the grid would not learn of the new item.
        grid_->SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list->m_hWnd));
      } else if (Shown(IDC_PROP_BUTTON)) {
        if (colours.count(label)) {
          // Calls the function that receives a picked colour, with the target number belonging to
          // this label, in place of opening the pop-up. A wrong number in the table would colour
          // another property, and the state of this row would not change as expected.
          drafton::OnPropertyColour(grid_, RGB(12, 34, 56), colours.at(label));
        } else if (label == "前箭头类型" || label == "后箭头类型") {
          // The last argument names the end of the line: 1 for the front arrow and 2 for the rear
          // one.
          drafton::OnPropertyArrow(grid_, ARROW_DIAMOND, label == "前箭头类型" ? 1 : 2);
        } else if (dialogs.count(label)) {
          set = dialogs.at(label)(graph_.get(), obj);
        } else {
          set = false;  // a dialog of settings the rows do not show (数据设置, 端子量测属性, ...)
        }
      } else {
        set = false;  // shown, not edited here
      }
      grid_->RefreshSelection();
      const std::string after = CommonState(graph_.get(), obj) + KindState(obj);
      // Only the demand for a visible change is waived for the refused rows. They are still saved
      // and compared below like all the others.
      if (set && !refused.count({shape, label})) {
        EXPECT_NE(after, before) << "the row changed nothing";
      }
      const std::string path = root_.Join("every_row.svm");
      ASSERT_EQ(graph_->SavePic(path.c_str()), 1);
      // A fresh graph for every row, so nothing from an earlier opening can hide a lost value. The
      // object found in it belongs to this graph and is used only while the graph lives.
      CVGGraph reopened;
      ASSERT_EQ(reopened.OpenPic(path.c_str()), 1);
      CBaseObj* back = FindInAnyLayer(&reopened, obj->GetObjectID(), obj->GetFeatureType());
      ASSERT_NE(back, nullptr);
      // Compares the complete state and not just the edited row, so a value entered in an earlier
      // round that is lost only now is noticed too. The reference is the state after the edit,
      // whether or not the row changed anything.
      EXPECT_EQ(CommonState(&reopened, back) + KindState(back), after) << "lost on saving";
      // Removes dialog answers that this row may have left queued, so they cannot act on a dialog
      // opened by the next one.
      compat::modal::ClearAnswers();
    }
  }
}

// A display file keeps no flow direction: the special-line page shows the line's direction in a
// list it does not enable, and its OK writes none.
TEST_F(KindRowsTest, TheSpecialLinePageOffersNoFlowDirection) {
  auto* line = dynamic_cast<CSpecialLine*>(Make(SHAPE_POWERLINE));
  ASSERT_NE(line, nullptr);
  // The flow is switched on so that the line is a flowing one when its page opens. The direction
  // is left as the sample line has it.
  line->SetFlow(1);
  // Both start values are the wrong answers. If the queued action never meets the dialog, the
  // checks at the end fail instead of passing by accident.
  bool enabled = true;
  std::string shown;
  // Runs inside the modal dialog. It reads the list's state and text first, then changes the
  // selection and closes with OK. The order matters, since a reading taken after the change would
  // no longer show what the page had offered.
  compat::modal::QueueAction([&](HWND window) {
    auto* dialog = dynamic_cast<Dialog*>(CWnd::FromHandlePermanent(window));
    if (dialog) {
      HWND direction = PageControl<CSpecLineAttr>(*dialog, IDC_SPEC_DIRECTION);
      enabled = ::IsWindowEnabled(direction) != FALSE;
      shown = Sel<CSpecLineAttr>(*dialog, IDC_SPEC_DIRECTION);
      ::SendMessage(direction, CB_SETCURSEL, 0, 0);  // "反向", as a program could still set it
    }
    ::SendMessage(window, WM_COMMAND, IDOK, 0);
  });
  RunObjectPropertyDialog(canvas_.get(), line, nullptr);
  compat::PumpPendingMessages();
  EXPECT_FALSE(enabled);
  EXPECT_EQ(shown, "正向");
  // The list was moved to its other item before OK. Had the page written the list back, the line
  // would no longer hold 1 here.
  EXPECT_EQ(line->GetFlowDirect(), 1) << "forward, as the line reads back from a file";
}
