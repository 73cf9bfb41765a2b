// What a click on a kind row opens: a list of the setting's words, an edit box for a number or a
// text, a "..." button for a dialog, a colour or a pick, or nothing where the first selected
// object has no such setting to change (a still picture's animation, a symbol that is not
// animated, a device driven by its own control).
#include <cstdint>
#include <cstring>
#include <string>

#include "Drafton/CfgLists.h"
#include "Drafton/PublicEdit.h"
#include "Drafton/props/PropertyKindRows.h"
#include "EasyList.h"
#include "compat/gbk.h"
#include "graph/BaseObj.h"
#include "graph/FeatureManage.h"
#include "graph/ImageObj.h"
#include "graph/PointObj.h"
#include "graph/PowerBase.h"
#include "graph/SymbolLib.h"

namespace propview {
namespace {

// How many energy value types the measured values know.
constexpr short kEnergyTypes = 18;

// Common builder for the rows' editors. Only the two-part editors (kEditButton) pass a buttonId:
// id then names the edit box and buttonId the button beside it. Editors without a list leave items
// empty.
RowEditor KindEditor(EditorKind kind, int id, std::vector<CString> items = {}, int buttonId = 0) {
  RowEditor editor;
  editor.kind = kind;
  editor.id = id;
  editor.buttonId = buttonId;
  editor.items = std::move(items);
  return editor;
}

// Keeps the table's order, so an item's place in the list is also its index in the words table.
// Both limits are tested, so a count larger than the table gives the whole table; a count of 2 on
// kGradientTypes gives "无渐变" and "两色渐变".
std::vector<CString> WordItems(const Words& words, size_t count = SIZE_MAX) {
  std::vector<CString> items;
  for (size_t i = 0; i < words.size() && i < count; ++i) items.emplace_back(words[i]);
  return items;
}

// The list is filled from the same table the row's value is worded from, so the two cannot drift
// apart.
RowEditor WordList(int id, const Words& words) { return KindEditor(EditorKind::kList, id, WordItems(words)); }
// These must stay the two words YesNoWord returns for the row's value, or the value shown would
// not be among the items offered.
RowEditor YesNoList(int id) { return KindEditor(EditorKind::kList, id, {"是", "否"}); }
RowEditor EditRow(int id) { return KindEditor(EditorKind::kEdit, id); }
RowEditor ButtonRow(int id) { return KindEditor(EditorKind::kButton, id); }
// For a known row that cannot be edited. It differs from the kClearRow that LiveEditor returns for
// a label it does not know.
RowEditor NoEditor() { return KindEditor(EditorKind::kNone, 0); }

// One row label and the function that builds its editor. The function is a plain pointer, so the
// lambdas in the table cannot capture anything, and each click gets a freshly built item list.
// Some ids serve two labels (kListGridOrRatio, kListDataType, kButtonControlPicture), so the id
// alone does not tell which row was clicked. The train colours use the ids kButtonTrainColour + 0
// to + 4, in the order of TrainColour's array in the rows file.
struct FixedEditor {
  const char* label;
  RowEditor (*make)();
};

// The rows whose editor does not depend on the object.
const FixedEditor kFixedEditors[] = {
    {"锁定宽高比", [] { return YesNoList(propid::kListImageLock); }},
    {"流动标志", [] { return KindEditor(EditorKind::kList, propid::kListFlow, {"流动", "静止"}); }},
    {"流动方向", [] { return KindEditor(EditorKind::kList, propid::kListFlowDirection, {"正向", "反向"}); }},
    {"文本格式", [] { return KindEditor(EditorKind::kList, propid::kListTextFormat, {"左对齐", "中对齐", "右对齐"}); }},
    {"棒类型", [] { return WordList(propid::kListBarType, kBarTypes); }},
    {"横向反转", [] { return YesNoList(propid::kListHorizontalFlip); }},
    {"纵向反转", [] { return YesNoList(propid::kListVerticalFlip); }},
    {"显示年", [] { return YesNoList(propid::kListShowYear); }},
    {"显示日期", [] { return YesNoList(propid::kListShowDate); }},
    {"显示星期", [] { return YesNoList(propid::kListShowWeek); }},
    {"显示时间", [] { return YesNoList(propid::kListShowTime); }},
    {"显示格式", [] { return WordList(propid::kListTimeFormat, kTimeFormats); }},
    {"立体字", [] { return YesNoList(propid::kListText3D); }},
    {"显示网格", [] { return YesNoList(propid::kListGridOrRatio); }},
    {"显示百分比", [] { return YesNoList(propid::kListGridOrRatio); }},
    {"曲线类型", [] { return WordList(propid::kListDataType, kCurveTypes); }},
    {"数据类型", [] { return WordList(propid::kListDataType, kPieValueTypes); }},
    {"显示当前值", [] { return YesNoList(propid::kListShowValue); }},
    {"显示统计值", [] { return YesNoList(propid::kListShowStatistics); }},
    {"锁定高宽比", [] { return YesNoList(propid::kListSymbolLock); }},
    {"饼图类型", [] { return WordList(propid::kListPieType, kPieTypes); }},
    {"排列方式", [] { return WordList(propid::kListLayout, kLayouts); }},
    {"纵坐标自适应", [] { return YesNoList(propid::kListAutoScale); }},
    {"模拟量类型", [] { return WordList(propid::kListMeasureKind, kMeasureKinds); }},
    {"文本式样", [] { return WordList(propid::kListTextStyle, kTextStyles); }},
    {"经典色彩", [] { return WordList(propid::kListClassicColour, kClassicColours); }},
    {"阴影方向", [] { return WordList(propid::kListShadowDirection, kShadowDirections); }},
    {"阴影单双向", [] { return WordList(propid::kListShadowKind, kShadowKinds); }},
    {"是否动画图元", [] { return YesNoList(propid::kListMotion); }},
    {"控制选项", [] { return WordList(propid::kListControlOption, kControlOptions); }},
    {"前箭头角度", [] { return EditRow(propid::kEditFrontDegree); }},
    {"前箭头长度", [] { return EditRow(propid::kEditFrontLength); }},
    {"后箭头角度", [] { return EditRow(propid::kEditRearDegree); }},
    {"后箭头长度", [] { return EditRow(propid::kEditRearLength); }},
    {"流动步长", [] { return EditRow(propid::kEditFlowStep); }},
    {"流动间距", [] { return EditRow(propid::kEditFlowSpace); }},
    {"起始角度", [] { return EditRow(propid::kEditStartDegree); }},
    {"终止角度", [] { return EditRow(propid::kEditEndDegree); }},
    {"阴影宽度", [] { return EditRow(propid::kEditShadowWidth); }},
    {"最小值", [] { return EditRow(propid::kEditMinimum); }},
    {"最大值", [] { return EditRow(propid::kEditMaximum); }},
    {"尾数位数", [] { return EditRow(propid::kEditDecimals); }},
    {"关联DI点", [] { return ButtonRow(propid::kButtonStatusPoint); }},
    {"文本字体", [] { return ButtonRow(propid::kButtonTextFont); }},
    {"图象文件", [] { return ButtonRow(propid::kButtonImageFile); }},
    {"前箭头类型", [] { return ButtonRow(propid::kButtonFrontArrow); }},
    {"后箭头类型", [] { return ButtonRow(propid::kButtonRearArrow); }},
    {"流动颜色", [] { return ButtonRow(propid::kButtonFlowColour); }},
    {"文本颜色", [] { return ButtonRow(propid::kButtonTextColour); }},
    {"图片文件1", [] { return ButtonRow(propid::kButtonControlPicture); }},
    {"图片文件2", [] { return ButtonRow(propid::kButtonControlPicture); }},
    {"渐变颜色1", [] { return ButtonRow(propid::kButtonGradient1); }},
    {"渐变颜色2", [] { return ButtonRow(propid::kButtonGradient2); }},
    {"渐变颜色3", [] { return ButtonRow(propid::kButtonGradient3); }},
    {"对象代码", [] { return ButtonRow(propid::kButtonBarCode); }},
    {"正常颜色", [] { return ButtonRow(propid::kButtonNormalColour); }},
    {"越限颜色", [] { return ButtonRow(propid::kButtonOverColour); }},
    {"数据设置", [] { return ButtonRow(propid::kButtonDataItems); }},
    {"端子量测属性", [] { return ButtonRow(propid::kButtonTermMeasures); }},
    {"网格设置", [] { return ButtonRow(propid::kButtonGridSetup); }},
    {"阴影颜色", [] { return ButtonRow(propid::kButtonShadowColour); }},
    {"列车正常颜色", [] { return ButtonRow(propid::kButtonTrainColour); }},
    {"列车扣车颜色", [] { return ButtonRow(propid::kButtonTrainColour + 1); }},
    {"列车阻塞颜色", [] { return ButtonRow(propid::kButtonTrainColour + 2); }},
    {"列车跳站颜色", [] { return ButtonRow(propid::kButtonTrainColour + 3); }},
    {"列车靠站颜色", [] { return ButtonRow(propid::kButtonTrainColour + 4); }},
    {"插件属性", [] { return ButtonRow(propid::kButtonPlugSetup); }},
    {"大类", NoEditor},
    {"小类", NoEditor},
    {"网格行数", NoEditor},
    {"网格列数", NoEditor},
    {"网格行高", NoEditor},
    {"网格列宽", NoEditor},
    {"数据长度", NoEditor},
};

// The rows whose editor depends on the object or the selection.
const char* const kLiveEditors[] = {"文本内容",     "渐变类型",   "渐变方向",     "图像关联点", "图像关联设备",
                             "当前状态",     "动画图元类型", "动态库类型",   "插件名称",   "测点域",
                             "实时数据连接", "关联设备连接", "控制画面"};

// Compares bytes, so a label must be spelt here exactly as in the row tables of
// PropertyKindRows.cpp. A label that differs by a single character counts as unknown.
bool LabelIs(const CString& label, const char* text) { return std::strcmp(static_cast<LPCSTR>(label), text) == 0; }

// Every selected object has this shape.
bool AllOfShape(CEasyList* selection, int shape) {
  // Without this test an empty selection would pass the loop and count as all of the shape.
  if (!selection || selection->GetListLen() == 0) return false;
  for (int i = 0; i < selection->GetListLen(); ++i) {
    // The list hands out untyped pointers; the cast relies on the selection holding CBaseObj
    // pointers.
    auto* obj = static_cast<CBaseObj*>(selection->GetNth(i));
    if (!obj || obj->GetObjectShape() != shape) return false;
  }
  return true;
}

// A null object is allowed: the cast then gives null and the answer is no.
bool IsAnimatedPicture(CBaseObj* first) {
  auto* image = dynamic_cast<CImageObj*>(first);
  return image && image->IsGif();
}

// Lists the catalogue's device kinds that have the lowest bit of nOType set. GifDevice in the rows
// file applies the same test when it words the row, so the name shown there is one of these items;
// change both together.
std::vector<CString> PictureDeviceKinds() {
  std::vector<CString> items;
  CEasyList* kinds = g_FeatureMan.GetAllFeature();
  // A missing catalogue ends the loop at once and leaves an empty list.
  for (int i = 0; kinds && i < kinds->GetListLen(); ++i) {
    const auto* kind = static_cast<const _featureinfo*>(kinds->GetNth(i));
    if (kind && (kind->nOType & 1)) items.emplace_back(gbk::FieldText(kind->szName, sizeof kind->szName).c_str());
  }
  return items;
}

// The states of the object's symbol in the common symbol library, by number.
std::vector<CString> SymbolStates(CBaseObj* first) {
  std::vector<CString> items;
  auto* symbol = dynamic_cast<CPointObj*>(first);
  if (!symbol) return items;
  // Starts zeroed, so the lookup below never reads indeterminate class and symbol numbers.
  STRUCT_POINTOBJINFO info{};
  symbol->GetPointInfo(info);
  CSymbol* library = g_SymLib.GetSymbol(info.nClassID, info.nSymbolID);
  // A symbol the library does not have counts as having no states, which gives an empty list.
  const int states = library ? library->GetStatusNum() : 0;
  // A symbol with three states gives "0", "1" and "2", written as SymbolState writes the current
  // state in the row.
  for (int i = 0; i < states; ++i) {
    CString number;
    number.Format("%d", i);
    items.push_back(number);
  }
  return items;
}

// Keeps the order of the names. For the logic names this matters, because the row reads the
// symbol's nDllType as a position in the same list.
std::vector<CString> ItemTexts(const std::vector<std::string>& names) {
  std::vector<CString> items;
  for (const std::string& name : names) items.emplace_back(name.c_str());
  return items;
}

// Reached only for labels that the fixed table does not have. Apart from the text content row,
// which looks at the whole selection, the choice rests on the first selected object. That object
// may be null: its shape then reads as 0 and the branches below test for it before using it.
RowEditor LiveEditor(const CString& label, CBaseObj* first, CEasyList* selection, const CString& value) {
  const int shape = first ? first->GetObjectShape() : 0;
  if (LabelIs(label, "文本内容")) {
    // A live value's text is what the runtime writes; the editor types only plain texts.
    if (AllOfShape(selection, SHAPE_YAOCE) || AllOfShape(selection, SHAPE_REALSTRING)) return NoEditor();
    // One plain text among the selected objects is enough to get the edit box, since AllOfShape
    // then fails for both live shapes.
    return EditRow(propid::kEditText);
  }
  if (LabelIs(label, "渐变类型")) {
    // An ellipse is offered only the first two entries, no gradient and two colours; the other
    // shapes get all three. This works only while the three-colour entry stands last in the table.
    return KindEditor(EditorKind::kList, propid::kListGradientType, WordItems(kGradientTypes, shape == SHAPE_ELLIPSE ? 2 : 3));
  }
  if (LabelIs(label, "渐变方向")) {
    // A count of 1 leaves an ellipse only "上到下", the first entry; SIZE_MAX means no limit.
    return KindEditor(EditorKind::kList, propid::kListGradientDirection,
                  WordItems(kGradientDirections, shape == SHAPE_ELLIPSE ? 1 : SIZE_MAX));
  }
  // For a still picture GifPoint leaves the row's value blank as well, so the row is then both
  // empty and closed.
  if (LabelIs(label, "图像关联点")) return IsAnimatedPicture(first) ? ButtonRow(propid::kButtonGifPoint) : NoEditor();
  if (LabelIs(label, "图像关联设备")) {
    return IsAnimatedPicture(first) ? KindEditor(EditorKind::kList, propid::kListGifDevice, PictureDeviceKinds()) : NoEditor();
  }
  // If the first object is not a symbol, or its symbol is not in the library, the list opens with
  // no items.
  if (LabelIs(label, "当前状态")) return KindEditor(EditorKind::kList, propid::kListSymbolState, SymbolStates(first));
  if (LabelIs(label, "动画图元类型")) {
    auto* symbol = dynamic_cast<CPointObj*>(first);
    // The type can be chosen only while the first symbol's motion flag is on. The flag has its own
    // row, "是否动画图元", whose yes/no list is offered whatever the flag's state.
    return symbol && symbol->GetIsMotion() ? WordList(propid::kListMotionType, kMotionTypes) : NoEditor();
  }
  if (LabelIs(label, "动态库类型")) return KindEditor(EditorKind::kList, propid::kListLogic, ItemTexts(drafton::LogicNames()));
  if (LabelIs(label, "插件名称")) return KindEditor(EditorKind::kList, propid::kListPlugName, ItemTexts(drafton::PlugInNames()));
  // The row's own text decides here, not the object. EnergyType writes "模拟量值" for a value whose
  // type id is 0, so the word must stay the same in both places.
  if (LabelIs(label, "测点域")) {
    // A telemetry value has no energy type to choose.
    if (value.Find("模拟量值") >= 0) return NoEditor();
    std::vector<CString> items;
    // The type number is the position in the list: the first item is type 0 and the last is type
    // 17. The row's value is worded by the same GetKwhTypeName.
    for (short type = 0; type < kEnergyTypes; ++type) items.push_back(GetKwhTypeName(type));
    return KindEditor(EditorKind::kList, propid::kListEnergyType, items);
  }
  if (LabelIs(label, "实时数据连接")) {
    // The code is typed only for device symbols and measured values; the others pick it.
    if (shape == SHAPE_POINTDEVICE || shape == SHAPE_YAOCE) {
      // Two ids are given: a typed code comes in under kEditDataLink and a pick through the button
      // under kButtonDataLink.
      return KindEditor(EditorKind::kEditButton, propid::kEditDataLink, {}, propid::kButtonDataLink);
    }
    return ButtonRow(propid::kButtonDataLink);
  }
  if (LabelIs(label, "关联设备连接")) {
    return KindEditor(EditorKind::kEditButton, propid::kEditDeviceLink, {}, propid::kButtonDeviceLink);
  }
  if (LabelIs(label, "控制画面")) {
    // Only a device that opens a display of its own has one to name.
    CPowerBase* device = first ? GetPowerBase(first) : nullptr;
    // The same comparison as in ControlOption, so the row is closed exactly when the first
    // device's "控制选项" row reads "系统". An object without a device part has nothing to name either.
    if (!device || std::strcmp(device->GetAttchCode(), kSystemControl) == 0) return NoEditor();
    return KindEditor(EditorKind::kEditButton, propid::kEditControlDisplay, {}, propid::kButtonControlDisplay);
  }
  // Taken when no branch above matched the label.
  return KindEditor(EditorKind::kClearRow, 0);
}

}  // namespace

// Tells whether a label belongs to the kind rows. A new row whose editor depends on the object
// needs both an entry in kLiveEditors and a branch in LiveEditor: without the entry it is not
// recognised here, and without the branch it is recognised but gets kClearRow.
bool IsKindLabel(const CString& label) {
  for (const FixedEditor& row : kFixedEditors) {
    if (LabelIs(label, row.label)) return true;
  }
  for (const char* live : kLiveEditors) {
    if (LabelIs(label, live)) return true;
  }
  return false;
}

// The fixed table is asked first, so a label listed there never reaches LiveEditor, and the
// object, selection and value play no part in its editor.
RowEditor KindEditorForLabel(const CString& label, CBaseObj* first, CEasyList* selection, const CString& value) {
  for (const FixedEditor& row : kFixedEditors) {
    if (LabelIs(label, row.label)) return row.make();
  }
  return LiveEditor(label, first, selection, value);
}

}  // namespace propview
