// The "..." of the kind rows: colour pop-ups and the arrow picker under the value cell, the font
// and picture dialogs, point and device picks through the program's selector, and the canvas's
// own commands for bindings, curve and pie items, tables and terminal tables. Each change of the
// selected objects is one undo step; a dialog or pick left without a new value changes nothing.
#include <cstring>
#include <string>
#include <vector>

#include "Drafton/CanvasDialogs.h"
#include "Drafton/DisplayFileChooser.h"
#include "Drafton/Gradient.h"
#include "Drafton/ObjectKinds.h"
#include "Drafton/ViewWnd.h"
#include "Drafton/controls/ArrowPickWnd.h"
#include "Drafton/controls/ColorPopupWnd.h"
#include "Drafton/controls/PictureImport.h"
#include "Drafton/props/PropButtonRows.h"
#include "Drafton/props/PropertyKindRows.h"
#include "Drafton/props/PropertyView.h"
#include "EasyList.h"
#include "Havrel/Select.h"
#include "PropertyKindApply.h"
#include "afxcdlg.h"
#include "compat/gbk.h"
#include "graph/AtsObj.h"
#include "graph/BarObj.h"
#include "graph/ImageObj.h"
#include "graph/PlugObj.h"
#include "graph/PowerBase.h"
#include "graph/SpecialLine.h"
#include "graph/TextObj.h"
#include "graph/YaokongObj.h"
#include "graph/ObjectTypes.h"

namespace drafton {
namespace {

namespace kinds = objectkinds;
using Serves = bool (*)(CBaseObj*);

// The run-time colour a new binding resets a symbol to.
constexpr COLORREF kUnboundRunColour = RGB(128, 128, 128);

// The first selected object when it is of the kind.
CBaseObj* FirstOf(CPropertyView* view, Serves serves) {
  CBaseObj* first = view->FirstSelected();
  return first && serves(first) ? first : nullptr;
}

CString FieldText(const char* field, size_t size) { return field ? CString(gbk::FieldText(field, size).c_str()) : CString(); }

// The top-left corner of a pop-up: under the current row's value cell, in screen coordinates.
CPoint UnderValueCell(CPropertyView* view) {
  CRect cell = view->GetRowRect(view->GetCurRow(), 1);
  CPoint at(cell.left, cell.bottom);
  at -= view->GetScrollPosition();
  at.y += 2;
  view->ClientToScreen(&at);
  return at;
}

// Ends a button whose dialog or pick changed nothing.
void NothingChanged(CPropertyView* view) { view->AfterApply(0); }

// The colours a pop-up offers a kind row, by its target (the button's id, or 3 and 5 for the flow
// and text colours); -1 for a button that is not a colour row.
int ColourTarget(int editorId) {
  switch (editorId) {
    case propid::kButtonFlowColour: return 3;
    case propid::kButtonTextColour: return 5;
    case propid::kButtonGradient1:
    case propid::kButtonGradient2:
    case propid::kButtonGradient3:
    case propid::kButtonNormalColour:
    case propid::kButtonOverColour:
    case propid::kButtonShadowColour: return editorId;
    default:
      return editorId >= propid::kButtonTrainColour && editorId < propid::kButtonTrainColour + 5 ? editorId : -1;
  }
}

COLORREF TrainColourOf(const STRUCT_ATSINFO& info, int which) {
  const COLORREF colours[] = {info.crRun, info.crHold, info.crBlock, info.crSkip, info.crStop};
  return colours[which];
}

void SetTrainColour(STRUCT_ATSINFO* info, int which, COLORREF colour) {
  COLORREF* colours[] = {&info->crRun, &info->crHold, &info->crBlock, &info->crSkip, &info->crStop};
  *colours[which] = colour;
}

// Gradient colour i of rectangles, ellipses and polygons, and colours 1 and 2 of bar graphs.
int GradientIndex(int target) {
  switch (target) {
    case propid::kButtonGradient1:
    case propid::kButtonNormalColour: return 0;
    case propid::kButtonGradient2:
    case propid::kButtonOverColour: return 1;
    case propid::kButtonGradient3: return 2;
    default: return -1;
  }
}

bool TakesGradientColour(CBaseObj* o, int index) {
  return kinds::ShapeIn(o, {SHAPE_POLYGON, SHAPE_RECT, SHAPE_ELLIPSE}) || (index < 2 && kinds::BarKind(o));
}

// The current colour of the first selected object for a colour target; false when it has none.
bool CurrentColour(CPropertyView* view, int target, COLORREF* colour) {
  CBaseObj* first = view->FirstSelected();
  if (!first) return false;
  if (target == 3) {
    auto* line = dynamic_cast<CSpecialLine*>(first);
    if (!line) return false;
    *colour = static_cast<COLORREF>(line->GetFlowColor());
    return true;
  }
  if (target == 5 || target == propid::kButtonShadowColour) {
    auto* text = dynamic_cast<CTextObj*>(first);
    if (!text) return false;
    *colour = static_cast<COLORREF>(target == 5 ? text->GetTextColor() : text->GetTextShadowColor());
    return true;
  }
  const int gradient = GradientIndex(target);
  if (gradient >= 0) {
    if (!TakesGradientColour(first, gradient)) return false;
    *colour = GradientOf(first).colour(gradient);
    return true;
  }
  auto* overview = dynamic_cast<CAtsObj*>(first);
  if (!overview || target < propid::kButtonTrainColour || target >= propid::kButtonTrainColour + 5) return false;
  *colour = TrainColourOf(overview->GetAtsInfo(), target - propid::kButtonTrainColour);
  return true;
}

// Changes every object of the list, pended first, as one step.
template <class Change>
void StepOver(CPropertyView* view, const std::vector<CBaseObj*>& objects, const char* name, Change change) {
  if (objects.empty()) return NothingChanged(view);
  for (CBaseObj* obj : objects) {
    view->PendObject(obj);
    change(obj);
  }
  view->FinishApply(name, TRUE);
}

// Fonts ---------------------------------------------------------------------------------------------------

// 文本字体: the font dialog on the first text's font and colour; every selected text takes both.
void TextFont(CPropertyView* view) {
  if (FirstOf(view, kinds::TerminalTable)) {
    // A terminal table's font is its own command's.
    view->GetCanvas()->OnTerminalFont();
    view->RefreshSelection();
    return NothingChanged(view);
  }
  auto* first = dynamic_cast<CTextObj*>(FirstOf(view, kinds::AnyText));
  if (!first) return NothingChanged(view);
  LOGFONT font = first->GetLogFont();
  CFontDialog dialog(&font, CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT, nullptr, view);
  dialog.m_cf.rgbColors = static_cast<COLORREF>(first->GetTextColor());
  if (dialog.DoModal() != IDOK) return NothingChanged(view);
  dialog.GetCurrentFont(&font);
  const COLORREF colour = dialog.GetColor();
  StepOver(view, propkind::SelectedOfKind(view, kinds::AnyText), "文本字体", [&](CBaseObj* obj) {
    auto* text = static_cast<CTextObj*>(obj);
    text->SetLogFont(font);
    text->SetTextColor(colour);
    obj->SetDispMode(1);
  });
}

// Pictures ------------------------------------------------------------------------------------------------

void ImageFile(CPropertyView* view) {
  auto* first = dynamic_cast<CImageObj*>(FirstOf(view, kinds::PictureKind));
  if (!first) return NothingChanged(view);
  CString name;
  if (ImportPicture(ImagePictureImport(), first->GetImageFile(), &name, view) != PICTURE_CHOSEN) {
    return NothingChanged(view);
  }
  StepOver(view, propkind::SelectedOfKind(view, kinds::PictureKind), "位图文件", [&](CBaseObj* obj) {
    static_cast<CImageObj*>(obj)->SetImageFile(name);
    obj->SetDispMode(1);
  });
}

// 图片文件1 / 图片文件2 of the first selected remote control; the row says which.
void ControlPicture(CPropertyView* view) {
  auto* control = dynamic_cast<CYaokongObj*>(FirstOf(view, kinds::RemoteControl));
  if (!control) {
    view->MessageBox("请选择控制图元!", "提示", MB_OK);
    return NothingChanged(view);
  }
  const int which = view->GetRowLabel(view->GetCurRow() - 1) == "图片文件2" ? 2 : 1;
  CString name;
  const CString current = FieldText(control->GetBmpFile(which), 64);
  if (ImportPicture(RemoteControlPictureImport(), current, &name, view) != PICTURE_CHOSEN) return NothingChanged(view);
  StepOver(view, {control}, which == 1 ? "图片文件1" : "图片文件2",
           [&](CBaseObj*) { control->SetBmpFile(which, name); });
}

// Picks -----------------------------------------------------------------------------------------------------

CSelect* Selector() { return GetCanvasDialogs().pointSelector; }

// A point of the kind picked through the selector, from the device and point codes given.
bool PickPoint(int kind, int n, const char* device, const char* point, _PNT* picked) {
  CSelect* select = Selector();
  if (!select) return false;
  select->SetFilter(kind, n, 0);
  return select->GetPntValue(*picked, 4, device, point, 1) != 0;
}

CString PointCode(const _PNT& point) { return FieldText(point.szCode, sizeof point.szCode); }

// 实时数据连接: a remote control picks its control point; the other kinds bind as the canvas's
// data link command binds them, with its own step.
void DataLink(CPropertyView* view) {
  if (auto* control = dynamic_cast<CYaokongObj*>(FirstOf(view, kinds::RemoteControl))) {
    const CString current = FieldText(control->GetYKCode(), 24);
    _PNT point{};
    if (!PickPoint(3, -1, current == propview::kControlUnbound ? "" : current, "", &point)) return NothingChanged(view);
    const CString code = PointCode(point);
    const CString status = FieldText(point.szStatusText, sizeof point.szStatusText);
    if (code == current && status == FieldText(control->GetYKStatus(), 40) &&
        point.cStatusValue == control->GetYKStatusValue()) {
      return NothingChanged(view);
    }
    return StepOver(view, {control}, "数据链接", [&](CBaseObj*) {
      control->SetYKCode(code);
      control->SetYKStatus(status);
      control->SetYKStatusValue(point.cStatusValue);
    });
  }
  CBaseObj* first = FirstOf(view, kinds::Bindable);
  const auto link = GetCanvasDialogs().linkObjectData;
  if (first && link) link(view->GetCanvas(), first, FALSE);
  view->RefreshSelection();
  NothingChanged(view);
}

// 关联DI点: the status point a remote control shows.
void ControlStatusPoint(CPropertyView* view) {
  auto* control = dynamic_cast<CYaokongObj*>(FirstOf(view, kinds::RemoteControl));
  if (!control) return NothingChanged(view);
  const CString current = FieldText(control->GetAttchYx(), 40);
  _PNT point{};
  if (!PickPoint(1, -1, current, "", &point) || PointCode(point) == current) return NothingChanged(view);
  const CString code = PointCode(point);
  StepOver(view, {control}, "关联DI点", [&](CBaseObj*) { control->SetAttchYx(code); });
}

// 图像关联点: the status point and device an animated picture follows.
void PicturePoint(CPropertyView* view) {
  auto* image = dynamic_cast<CImageObj*>(FirstOf(view, kinds::PictureKind));
  if (!image || !image->IsGif()) return NothingChanged(view);
  const CString point = FieldText(image->GetGifYxCode(), IMAGE_CODE_SIZE);
  const CString device = FieldText(image->GetGifDevCode(), IMAGE_CODE_SIZE);
  _PNT picked{};
  if (!PickPoint(1, -1, device, point, &picked) || PointCode(picked) == point) return NothingChanged(view);
  std::string code(static_cast<const char*>(PointCode(picked)));
  std::string deviceCode(gbk::FieldText(picked.szDevCode, sizeof picked.szDevCode));
  StepOver(view, {image}, "位图关联点", [&](CBaseObj*) {
    image->SetGifYxCode(&code[0]);
    image->SetGifDevCode(&deviceCode[0]);
  });
}

// 对象代码: the measured point every selected bar graph shows.
void BarCode(CPropertyView* view) {
  auto* first = dynamic_cast<CBarObj*>(FirstOf(view, kinds::BarKind));
  if (!first) return NothingChanged(view);
  const CString current = FieldText(first->GetBarCode(), 24);
  _PNT point{};
  if (!PickPoint(0, 0, "", current, &point) || PointCode(point) == current) return NothingChanged(view);
  const std::string code(static_cast<const char*>(PointCode(point)));
  StepOver(view, propkind::SelectedOfKind(view, kinds::BarKind), "数据链接",
           [&](CBaseObj* obj) { static_cast<CBarObj*>(obj)->SetBarCode(code.c_str()); });
}

// 关联设备连接: any device of the model for the first selected device symbol.
void DeviceLink(CPropertyView* view) {
  CBaseObj* first = FirstOf(view, kinds::DeviceSymbolKind);
  CPowerBase* device = first ? GetPowerBase(first) : nullptr;
  CSelect* select = Selector();
  if (!device || !select) return NothingChanged(view);
  select->SetFilter(-1, -1, 0);
  _DEV picked{};
  const CString current = device->GetDevCode();
  if (!select->GetDevValue(picked, current, "")) return NothingChanged(view);
  const CString code = FieldText(picked.szCode, sizeof picked.szCode);
  if (code == current) return NothingChanged(view);
  StepOver(view, {first}, "设备链接", [&](CBaseObj* obj) {
    STRUCT_DEVBASEINFO record{};
    device->GetDevInfo(record);
    // A model without device types answers 0: the symbol keeps its own type then.
    if (picked.nType != 0) record.nDevType = picked.nType;
    gbk::CopyToField(record.szDevCode, sizeof record.szDevCode, static_cast<const char*>(code));
    device->SetDevInfo(record);
    obj->SetRealSetColor(0, kUnboundRunColour);
  });
}

// 控制画面: the display of the Graph folder the device opens.
void ControlDisplay(CPropertyView* view) {
  CBaseObj* first = FirstOf(view, kinds::DeviceSymbolKind);
  CPowerBase* device = first ? GetPowerBase(first) : nullptr;
  if (!device) return NothingChanged(view);
  const CString current = FieldText(device->GetAttchCode(), DEV_ATTACH_SIZE);
  const CString chosen = BrowseDisplayFile(current);
  if (chosen == current) return NothingChanged(view);
  StepOver(view, {first}, "控制画面", [&](CBaseObj*) { device->SetAttchCode(chosen); });
}

// Canvas commands -------------------------------------------------------------------------------------------

// 数据设置: the items of the first selected curve or pie chart, in the dialog that records its step.
void DataItems(CPropertyView* view) {
  CBaseObj* first = FirstOf(view, [](CBaseObj* o) { return kinds::CurveKind(o) || kinds::PieChart(o); });
  const auto link = GetCanvasDialogs().linkObjectData;
  if (first && link) link(view->GetCanvas(), first, FALSE);
  view->RefreshSelection();
  NothingChanged(view);
}

void TermMeasures(CPropertyView* view) {
  if (!SingleSelected(view, "请选则单个对象设置端子量测属性!")) return NothingChanged(view);
  view->GetCanvas()->OnTerminalMeasures();
  view->RefreshSelection();
  NothingChanged(view);
}

void GridSetup(CPropertyView* view) {
  if (!SingleSelected(view, "请选则单个对象设置网格信息!")) return NothingChanged(view);
  view->GetCanvas()->OnGridSetup();
  view->RefreshSelection();
  NothingChanged(view);
}

// 插件属性: the plug-in's own settings page edits its data block.
void PlugSetup(CPropertyView* view) {
  auto* plug = dynamic_cast<CPlugObj*>(FirstOf(view, kinds::PlugInKind));
  if (!plug) return NothingChanged(view);
  const auto data = [plug] {
    const char* bytes = plug->GetExData();
    return bytes ? std::string(bytes, plug->GetExDataLen()) : std::string();
  };
  const std::string before = data();
  view->PendObject(plug);
  int length = static_cast<int>(plug->GetExDataLen());
  plug->ShowEditPage(&length);
  if (data() == before) {
    view->BeginApply();  // nothing to record
    return NothingChanged(view);
  }
  view->FinishApply("插件属性", TRUE);
}

}  // namespace

bool OnKindButton(CPropertyView* view, int editorId) {
  const int target = ColourTarget(editorId);
  if (target >= 0) {
    COLORREF current = 0;
    if (!CurrentColour(view, target, &current)) {
      NothingChanged(view);
      return true;
    }
    CColorPopupWnd::Open(UnderValueCell(view), current, RGB(0, 0, 0), view, target, "反色");
    view->FinishApply("", FALSE);
    return true;
  }
  switch (editorId) {
    case propid::kButtonFrontArrow:
    case propid::kButtonRearArrow: {
      auto* line = dynamic_cast<CSpecialLine*>(view->FirstSelected());
      const bool front = editorId == propid::kButtonFrontArrow;
      if (line) CArrowPickWnd::Open(UnderValueCell(view), front ? line->GetFrontArrowType() : line->GetRearArrowType(), view, front ? 1 : 2);
      view->FinishApply("", FALSE);
      return true;
    }
    case propid::kButtonTextFont: TextFont(view); return true;
    case propid::kButtonImageFile: ImageFile(view); return true;
    case propid::kButtonControlPicture: ControlPicture(view); return true;
    case propid::kButtonDataLink: DataLink(view); return true;
    case propid::kButtonStatusPoint: ControlStatusPoint(view); return true;
    case propid::kButtonGifPoint: PicturePoint(view); return true;
    case propid::kButtonBarCode: BarCode(view); return true;
    case propid::kButtonDeviceLink: DeviceLink(view); return true;
    case propid::kButtonControlDisplay: ControlDisplay(view); return true;
    case propid::kButtonDataItems: DataItems(view); return true;
    case propid::kButtonTermMeasures: TermMeasures(view); return true;
    case propid::kButtonGridSetup: GridSetup(view); return true;
    case propid::kButtonPlugSetup: PlugSetup(view); return true;
    default: return false;
  }
}

bool OnKindColour(CPropertyView* view, COLORREF colour, int target) {
  COLORREF current = 0;
  if (target == 3 || target == 5 || target == propid::kButtonShadowColour || GradientIndex(target) >= 0 ||
      (target >= propid::kButtonTrainColour && target < propid::kButtonTrainColour + 5)) {
    if (!CurrentColour(view, target, &current) || current == colour) {
      NothingChanged(view);
      return true;
    }
  } else {
    return false;
  }
  if (target == 3) {
    StepOver(view, propkind::SelectedOfKind(view, kinds::SpecialLineKind), "流动颜色",
             [colour](CBaseObj* obj) { dynamic_cast<CSpecialLine*>(obj)->SetFlowColor(colour); });
  } else if (target == 5 || target == propid::kButtonShadowColour) {
    const bool shadow = target != 5;
    StepOver(view, propkind::SelectedOfKind(view, kinds::AnyText), "文本颜色", [colour, shadow](CBaseObj* obj) {
      auto* text = static_cast<CTextObj*>(obj);
      shadow ? text->SetTextShadowColor(colour) : text->SetTextColor(colour);
    });
  } else if (GradientIndex(target) >= 0) {
    const int index = GradientIndex(target);
    static const char* const kNames[] = {"渐变色1", "渐变色2", "渐变色3"};
    std::vector<CBaseObj*> objects;
    for (CBaseObj* obj : propkind::SelectedOfKind(view, kinds::AnyKind)) {
      if (TakesGradientColour(obj, index)) objects.push_back(obj);
    }
    StepOver(view, objects, kNames[index],
             [colour, index](CBaseObj* obj) { GradientOf(obj).setColour(index, colour); });
  } else {
    const int which = target - propid::kButtonTrainColour;
    static const char* const kNames[] = {"列车正常颜色", "列车扣车颜色", "列车阻塞颜色", "列车跳站颜色", "列车靠站颜色"};
    StepOver(view, propkind::SelectedOfKind(view, kinds::TrainOverview), kNames[which], [colour, which](CBaseObj* obj) {
      auto* overview = static_cast<CAtsObj*>(obj);
      STRUCT_ATSINFO info = overview->GetAtsInfo();
      SetTrainColour(&info, which, colour);
      overview->SetAtsInfo(&info);
    });
  }
  return true;
}

void OnPropertyArrow(CPropertyView* view, int arrowType, int target) {
  if (!view || !view->IsAttached() || !view->BeginApply()) return;
  view->HideEditors();
  const bool front = target == 1;
  auto* first = dynamic_cast<CSpecialLine*>(view->FirstSelected());
  if (!first || (front ? first->GetFrontArrowType() : first->GetRearArrowType()) == arrowType) {
    return NothingChanged(view);
  }
  StepOver(view, propkind::SelectedOfKind(view, kinds::SpecialLineKind), "箭头属性", [arrowType, front](CBaseObj* obj) {
    auto* line = dynamic_cast<CSpecialLine*>(obj);
    front ? line->SetFrontArrowType(static_cast<ARROW_TYPE>(arrowType)) : line->SetRearArrowType(static_cast<ARROW_TYPE>(arrowType));
  });
}

}  // namespace drafton
