// The rows of one object kind. When every selected object is of one kind, the grid shows below the
// common rows (grid rows 1..16) an empty row and then the kind's own settings of the first object:
// gradients, arcs, texts, live values, pictures, clocks, tables, symbols and devices, special
// lines, plug-ins, train overviews, curves, bars, pies, terminal tables and remote controls. Each
// row is a label, a value worded as the object's page words it, and the editor a click opens.
#pragma once

#include <vector>

#include "compat/cstring.h"
#include "Drafton/props/PropertyRowTables.h"

class CBaseObj;
class CEasyList;


// Editor ids of the kind rows, beside those of the common rows (list, edit box and button each
// have their own id space).
namespace propid {
// list (0xF006)
constexpr int kListImageLock = 5;
constexpr int kListFlow = 9;
constexpr int kListFlowDirection = 10;
constexpr int kListTextFormat = 11;
constexpr int kListSymbolState = 12;
constexpr int kListBarType = 13;
constexpr int kListHorizontalFlip = 20;
constexpr int kListVerticalFlip = 21;
constexpr int kListGradientType = 25;
constexpr int kListGradientDirection = 26;
constexpr int kListShowYear = 27;
constexpr int kListShowDate = 28;
constexpr int kListShowWeek = 29;
constexpr int kListShowTime = 31;
constexpr int kListTimeFormat = 32;
constexpr int kListText3D = 33;
constexpr int kListGridOrRatio = 34;  // 显示网格 of curves, 显示百分比 of pies
constexpr int kListDataType = 35;     // 曲线类型 of curves, 数据类型 of pies
constexpr int kListShowValue = 36;
constexpr int kListShowStatistics = 37;
constexpr int kListSymbolLock = 38;
constexpr int kListEnergyType = 39;
constexpr int kListPieType = 41;
constexpr int kListLayout = 42;
constexpr int kListAutoScale = 43;
constexpr int kListMeasureKind = 44;
constexpr int kListTextStyle = 50;
constexpr int kListClassicColour = 51;
constexpr int kListShadowDirection = 52;
constexpr int kListShadowKind = 54;
constexpr int kListPlugName = 60;
constexpr int kListGifDevice = 61;
constexpr int kListMotion = 65;
constexpr int kListMotionType = 66;
constexpr int kListControlOption = 67;
constexpr int kListLogic = 68;
// edit box (0xF00A)
constexpr int kEditText = 43;
constexpr int kEditFrontDegree = 44;
constexpr int kEditFrontLength = 45;
constexpr int kEditRearDegree = 46;
constexpr int kEditRearLength = 47;
constexpr int kEditFlowStep = 48;
constexpr int kEditFlowSpace = 49;
constexpr int kEditStartDegree = 50;
constexpr int kEditEndDegree = 51;
constexpr int kEditUndoDepth = 53;
constexpr int kEditSizeFloor = 54;
constexpr int kEditShadowWidth = 55;
constexpr int kEditMinimum = 61;
constexpr int kEditMaximum = 62;
constexpr int kEditDecimals = 63;
constexpr int kEditDataLink = 66;
constexpr int kEditDeviceLink = 75;
constexpr int kEditControlDisplay = 76;
// button (0xF009)
constexpr int kButtonStatusPoint = 18;
constexpr int kButtonTextFont = 19;
constexpr int kButtonImageFile = 25;
constexpr int kButtonDataLink = 26;
constexpr int kButtonFrontArrow = 28;
constexpr int kButtonRearArrow = 29;
constexpr int kButtonFlowColour = 30;
constexpr int kButtonTextColour = 31;
constexpr int kButtonControlPicture = 37;  // 图片文件1 and 图片文件2: the row tells which
constexpr int kButtonGradient1 = 40;
constexpr int kButtonGradient2 = 41;
constexpr int kButtonGradient3 = 42;
constexpr int kButtonBarCode = 44;
constexpr int kButtonNormalColour = 45;
constexpr int kButtonOverColour = 46;
constexpr int kButtonDataItems = 47;
constexpr int kButtonTermMeasures = 49;
constexpr int kButtonGridSetup = 51;
constexpr int kButtonShadowColour = 53;
constexpr int kButtonGifPoint = 60;
constexpr int kButtonTrainColour = 65;  // 65 to 69: normal, hold, blocked, skip-stop and dwell
constexpr int kButtonDeviceLink = 72;
constexpr int kButtonControlDisplay = 73;
// The plug-in's own settings page: an id of its own beside those the other rows use.
constexpr int kButtonPlugSetup = 0x6D00;
}  // namespace propid

namespace propview {

// Words of the kinds' settings, each at the value it stands for.
using Words = std::vector<const char*>;
extern const Words kGradientTypes;       // 渐变类型
extern const Words kGradientDirections;  // 渐变方向
extern const Words kTextStyles;          // 文本式样
extern const Words kShadowDirections;    // 阴影方向
extern const Words kShadowKinds;         // 阴影单双向
extern const Words kClassicColours;      // 经典色彩 (their colours: ClassicColour)
extern const Words kTimeFormats;         // 显示格式
extern const Words kLayouts;             // 排列方式
extern const Words kMeasureKinds;        // 模拟量类型
extern const Words kCurveTypes;          // 曲线类型
extern const Words kPieValueTypes;       // 数据类型 of pies
extern const Words kPieTypes;            // 饼图类型
extern const Words kBarTypes;            // 棒类型
extern const Words kMotionTypes;         // 动画图元类型
extern const Words kControlOptions;      // 控制选项: 系统 (the device's own control), 设置 (a display)
// The index of text among the words, -1 when it is none of them.
int WordIndex(const Words& words, const CString& text);
// The word of a value; empty for a value the words do not name.
CString WordOf(const Words& words, int value);

// The text and shadow colours of a 经典色彩 entry.
struct ClassicColour {
  unsigned long text, shadow;
};
ClassicColour ClassicColourAt(int index);

// What the associated display field holds for the device's own (system) control.
constexpr const char* kSystemControl = "默认";
// The value of 实时数据连接 of a remote control that is not bound yet.
constexpr const char* kControlUnbound = "控制数据未关联";

// The kind rows of a selection whose objects are all of this shape, in order; none for kinds
// without settings of their own.
std::vector<const char*> KindRowLabels(int shape);
// The values of those rows, read from the object (the first selected one).
std::vector<CString> KindRowTexts(CBaseObj* object);

// What a click on a kind row opens: the editor of the label for the first selected object and
// the selection, kNone when the row opens nothing for them (the row just becomes current).
// value: the row's value text.
RowEditor KindEditorForLabel(const CString& label, CBaseObj* first, CEasyList* selection, const CString& value);
// True for the labels of kind rows (KindEditorForLabel knows them).
bool IsKindLabel(const CString& label);

}  // namespace propview
