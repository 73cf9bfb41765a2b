// The kind rows' lists and edit boxes applied: every selected object of the row's kinds is pended
// and changed, unless the first of them already holds the value. Values are taken in the ranges
// the object's page takes them in, so the grid never stores what the page would refuse.
#include "PropertyKindApply.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Drafton/CfgLists.h"
#include "Drafton/Gradient.h"
#include "Drafton/ObjectKinds.h"
#include "Drafton/PublicEdit.h"
#include "Drafton/ViewWnd.h"
#include "Drafton/props/PropertyKindRows.h"
#include "Drafton/props/PropertyView.h"
#include "EasyList.h"
#include "TypedValues.h"
#include "compat/gbk.h"
#include "graph/BarObj.h"
#include "graph/ClockObj.h"
#include "graph/CurverObj.h"
#include "graph/EllipseArc.h"
#include "graph/FeatureManage.h"
#include "graph/ImageObj.h"
#include "graph/PieGrp.h"
#include "graph/PlugObj.h"
#include "graph/PointObj.h"
#include "graph/PowerBase.h"
#include "graph/SpecialLine.h"
#include "graph/StatusObj.h"
#include "graph/TextObj.h"
#include "graph/YaoCeObj.h"

namespace propkind {
namespace {

using Serves = bool (*)(CBaseObj*);
namespace kinds = objectkinds;

// What the page of a text or a value text takes: shadow widths and decimals 0 to 10.
constexpr long kMaxShadowWidth = 10;
constexpr long kMaxDecimals = 10;
// Arrow and flow sizes are 16-bit in the line; lengths, steps and spacings at least 1.
constexpr long kMaxLineWord = 65535;
// The run-time colour a binding resets a symbol to.
constexpr COLORREF kUnsetRunColour = RGB(128, 128, 128);

// Reports that the row was recognised but no object was pended or altered, either because the
// value was already held or because it could not be used.
Applied Unchanged() {
  Applied out;
  out.outcome = Outcome::kUnchanged;
  return out;
}

// Mode 1 goes with changes that can move link points, namely the flips and the size lock; the
// other changes here keep 2.
Applied Changed(const char* name, int mode = 2) {
  Applied out;
  out.outcome = Outcome::kChanged;
  out.undoName = name;
  out.mode = mode;
  return out;
}

// Every served object takes the value unless the first one holds it already.
template <class Value, class Get, class Set>
Applied Change(CPropertyView* view, Serves serves, const Value& value, Get get, Set set, const char* name,
               int mode = 2) {
  const std::vector<CBaseObj*> objects = SelectedOfKind(view, serves);
  // The empty test has to come first, as front() needs an object. Only the first object is
  // compared: with two holding 0 and 1, choosing 1 sets both, while choosing 0 changes neither.
  if (objects.empty() || get(objects.front()) == value) return Unchanged();
  for (CBaseObj* obj : objects) {
    // Pending comes before the setter, so it still sees the object with its old value.
    view->PendObject(obj);
    set(obj, value);
    // Joined lines follow link points the change moved.
    if (mode == 1) view->GetCanvas()->AdjustLinkedObjects(view->GetSelList(), obj);
  }
  return Changed(name, mode);
}

// Any text other than exactly 是, an empty one included, counts as no.
int Yes(const CString& text) { return text == "是" ? 1 : 0; }

// Gives null for an object of another class or for no object. Setters and getters use the result
// unchecked because serves has already vetted the object; elsewhere null is the answer to the
// question whether the first object is of that class.
template <class T>
T* As(CBaseObj* obj) {
  return dynamic_cast<T*>(obj);
}

CTextObj* TextOf(CBaseObj* o) { return As<CTextObj>(o); }
CPointObj* SymbolOf(CBaseObj* o) { return As<CPointObj>(o); }
CSpecialLine* LineOf(CBaseObj* o) { return As<CSpecialLine>(o); }
CCurverObj* CurveOf(CBaseObj* o) { return As<CCurverObj>(o); }
CBarObj* BarOf(CBaseObj* o) { return As<CBarObj>(o); }
CPieGrp* PieOf(CBaseObj* o) { return As<CPieGrp>(o); }

// Chooses by ability rather than class: whatever object GradientOf can work on is served.
bool HasGradient(CBaseObj* o) { return GradientOf(o).ok(); }

// Admits only symbols with a device record, so the getters and setters of ControlOption can use
// GetPowerBase without a test.
bool SymbolHasDevice(CBaseObj* o) { return kinds::AnimatedSymbol(o) && GetPowerBase(o) != nullptr; }

CBaseObj* FirstSelected(CPropertyView* view) { return view->FirstSelected(); }

// A yes/no setting of the served objects of class T, read as 0 or 1 through get and written by set.
template <class T, class Get, class Set>
Applied Flag(CPropertyView* view, Serves serves, int value, Get get, Set set, const char* name) {
  // The getter's answer is folded to 0 or 1 before it is compared, so any nonzero flag counts as
  // yes. serves must admit only objects of class T, or As<T> would hand std::invoke a null
  // pointer.
  return Change(
      view, serves, value, [get](CBaseObj* o) { return std::invoke(get, As<T>(o)) ? 1 : 0; },
      [set](CBaseObj* o, int v) { std::invoke(set, As<T>(o), v); }, name);
}

// A clock's yes/no setting.
template <class Get, class Set>
Applied ClockFlag(CPropertyView* view, int value, Get get, Set set) {
  return Flag<CClockObj>(view, kinds::ClockKind, value, get, set, "时钟外观");
}

// A text's look that the object then draws with its own style.
Applied TextLook(CPropertyView* view, int value, unsigned (CTextObj::*get)(), unsigned (CTextObj::*set)(unsigned),
                 const char* name) {
  // WordIndex reports an unknown word as a negative number, which has to be stopped before the
  // cast turns it into a huge unsigned value.
  if (value < 0) return Unchanged();
  return Change(
      view, kinds::TextKind, static_cast<unsigned>(value), [get](CBaseObj* o) { return (TextOf(o)->*get)(); },
      [set](CBaseObj* o, unsigned v) {
        (TextOf(o)->*set)(v);
        o->SetDispMode(1);
      },
      name);
}

// One chosen name sets the text colour and the shadow colour together, as a pair taken from
// ClassicColourAt.
Applied ClassicColours(CPropertyView* view, int index) {
  if (index < 0) return Unchanged();
  const propview::ClassicColour colours = propview::ClassicColourAt(index);
  // Change compares a single value, so the pair becomes a yes/no question: holds tells whether
  // both colours already match, and that is compared with true. The setter ignores the flag it is
  // given.
  auto holds = [colours](CBaseObj* o) {
    return TextOf(o)->GetTextColor() == colours.text && TextOf(o)->GetTextShadowColor() == colours.shadow;
  };
  return Change(
      view, kinds::TextKind, true, holds,
      [colours](CBaseObj* o, bool) {
        TextOf(o)->SetTextColor(colours.text);
        TextOf(o)->SetTextShadowColor(colours.shadow);
        o->SetDispMode(1);
      },
      "经典色彩");
}

// The picture's device kind is the catalogue kind of that name; the first selected picture only.
Applied PictureDevice(CPropertyView* view, const CString& name) {
  auto* image = As<CImageObj>(FirstSelected(view));
  // Refuses when nothing is selected, when the first object is no picture, and when the picture is
  // not a GIF.
  if (!image || !image->IsGif()) return Unchanged();
  CEasyList* all = g_FeatureMan.GetAllFeature();
  for (int i = 0; all && i < all->GetListLen(); ++i) {
    const auto* kind = static_cast<const _featureinfo*>(all->GetNth(i));
    // The catalogue is searched by name, and the first kind that matches ends the search one way
    // or the other.
    if (!kind || name != gbk::FieldText(kind->szName, sizeof kind->szName).c_str()) continue;
    if (image->GetGifDevType() == kind->nDevType) return Unchanged();
    view->PendObject(image);
    image->SetGifDevType(kind->nDevType);
    return Changed("Gif选择设备");
  }
  // Reached only when no catalogue kind has the name, or when there is no catalogue at all; the
  // picture is left as it was.
  view->MessageBox("未知设备类型!", "提示", MB_OK);
  return Unchanged();
}

Applied PlugInName(CPropertyView* view, const CString& name) {
  return Change(
      view, kinds::PlugInKind, name, [](CBaseObj* o) { return As<CPlugObj>(o)->GetPlugObjName(); },
      [](CBaseObj* o, const CString& v) {
        auto* plug = As<CPlugObj>(o);
        // CreatePlug is passed no name, so the new one must already be on the object when it is
        // called.
        plug->SetPlugObjName(v);
        // Bound at once: a missing or broken library leaves the object its name and placeholder.
        plug->CreatePlug(nullptr);
      },
      "插件名称");
}

// 控制选项: the device's own control ("默认" in the associated display) or a display of its own.
Applied ControlOption(CPropertyView* view, const CString& text) {
  // Entry 0 stores the kSystemControl word as the device's display code. Entry 1 stores an empty
  // code, which the 控制画面 row can then fill in.
  const int option = propview::WordIndex(propview::kControlOptions, text);
  if (option < 0) return Unchanged();
  // A selected symbol without a device record has no control to choose.
  for (CBaseObj* obj : SelectedOfKind(view, kinds::AnimatedSymbol)) {
    // One animated symbol without a record stops the change for the whole selection, not just for
    // itself.
    if (!GetPowerBase(obj)) return Unchanged();
  }
  // Any code but kSystemControl reads as option 1. Choosing that option again is therefore no
  // change, and a display name already entered is not wiped.
  auto current = [](CBaseObj* o) { return std::strcmp(GetPowerBase(o)->GetAttchCode(), propview::kSystemControl) == 0 ? 0 : 1; };
  return Change(
      view, SymbolHasDevice, option, current,
      [](CBaseObj* o, int v) { GetPowerBase(o)->SetAttchCode(v == 0 ? propview::kSystemControl : ""); }, "控制选项");
}

// A typed number within [low, high]; false for a text that is not a number.
bool TypedWhole(const CString& text, long low, long high, long* value) {
  // The number is pulled into the range, not refused: for 0 to 10, "15" gives 10 and "-3" gives 0.
  // On false the caller's value is left untouched.
  if (!propview::StartsWithNumber(text)) return false;
  long v = propview::LeadingInteger(text);
  if (v < low) v = low;
  if (v > high) v = high;
  *value = v;
  return true;
}

// Whole degrees in 0..359.
int Degrees(double number) {
  // fmod keeps the sign, so a negative angle is turned once more: -30.5 is cut to -30 and becomes
  // 330, while 725.9 is cut to 725 and becomes 5.
  double whole = std::fmod(std::trunc(number), 360.0);
  if (whole < 0) whole += 360.0;
  return static_cast<int>(whole);
}

// Serves the arrow and flow rows alike; the row supplies the lower limit and the line's getter and
// setter.
Applied LineWord(CPropertyView* view, const CString& text, long low, unsigned short (CSpecialLine::*get)(),
                 void (CSpecialLine::*set)(unsigned short), const char* name) {
  long value = 0;
  // Limiting comes before the cast to 16 bits: 70000 is stored as 65535, where a bare cast would
  // wrap it to 4464.
  if (!TypedWhole(text, low, kMaxLineWord, &value)) return Unchanged();
  return Change(
      view, kinds::SpecialLineKind, static_cast<unsigned short>(value), [get](CBaseObj* o) { return (LineOf(o)->*get)(); },
      [set](CBaseObj* o, unsigned short v) { (LineOf(o)->*set)(v); }, name);
}

// 最小值 and 最大值 of bars or curves, as the first selected object is one or the other.
Applied Range(CPropertyView* view, const CString& text, bool maximum) {
  // A text that does not start with a number is dropped here, so a half-typed entry never becomes
  // a limit of 0.
  if (!propview::StartsWithNumber(text)) return Unchanged();
  const float value = static_cast<float>(propview::LeadingNumber(text));
  CBaseObj* first = FirstSelected(view);
  // The limits are floats, so equality is a distance below 0.0001: a held 10.00005 counts as 10.
  // As with the classic colours, Change then compares a yes/no answer with true.
  auto near = [value](float held) { return std::fabs(static_cast<double>(held) - value) < 0.0001; };
  // The first selected object settles the kind. In a mixed selection starting with a bar, the bars
  // change and the curves stay as they are.
  if (first && kinds::BarKind(first)) {
    return Change(
        view, kinds::BarKind, true,
        [near, maximum](CBaseObj* o) { return near(maximum ? BarOf(o)->GetBarMaxValue() : BarOf(o)->GetBarMinValue()); },
        [value, maximum](CBaseObj* o, bool) { maximum ? BarOf(o)->SetBarMaxValue(value) : BarOf(o)->SetBarMinValue(value); },
        maximum ? "棒图最大值" : "棒图最小值");
  }
  if (first && kinds::CurveKind(first)) {
    return Change(
        view, kinds::CurveKind, true,
        [near, maximum](CBaseObj* o) { return near(maximum ? CurveOf(o)->GetCurMaxValue() : CurveOf(o)->GetCurMinValue()); },
        [value, maximum](CBaseObj* o, bool) { maximum ? CurveOf(o)->SetCurMaxValue(value) : CurveOf(o)->SetCurMinValue(value); },
        maximum ? "曲线最大值" : "曲线最小值");
  }
  return Unchanged();
}

// 实时数据连接 typed: the first selected device symbol's status point or measured value's point.
Applied TypedDataLink(CPropertyView* view, const CString& code) {
  // Works on the first selected object alone, so it pends and compares by itself instead of going
  // through Change.
  CBaseObj* first = FirstSelected(view);
  if (first && kinds::DeviceSymbolKind(first)) {
    CPowerBase* device = GetPowerBase(first);
    // A symbol without a device record has nowhere to keep the code.
    if (!device || device->GetYXCode() == code) return Unchanged();
    view->PendObject(first);
    device->SetYXCode(code);
    // The colour shown for the old point no longer applies once the code has changed.
    first->SetRealSetColor(0, kUnsetRunColour);
    return Changed("数据链接");
  }
  if (first && kinds::MeasuredValue(first)) {
    auto* value = As<CYaoCeObj>(first);
    if (value->GetYCCode() == code) return Unchanged();
    view->PendObject(first);
    // The point's table and kind stay the value's own, as when the code is typed on its page.
    value->SetDataLink(value->GetTypeID(), value->GetTableID(), code, "Value");
    // Replaces the text left over from the old point with a fixed one.
    value->SetText("99.99");
    return Changed("数据链接");
  }
  return Unchanged();
}

// 关联设备连接 and 控制画面 typed: fields of the first selected device symbol's record.
Applied TypedDeviceField(CPropertyView* view, const CString& text, bool display) {
  CBaseObj* first = FirstSelected(view);
  // One null covers three cases: nothing selected, an object of another kind, and a symbol without
  // a device record.
  CPowerBase* device = first && kinds::DeviceSymbolKind(first) ? GetPowerBase(first) : nullptr;
  if (!device) return Unchanged();
  // Wrapping the first branch in CString gives both branches one type and allows a plain
  // comparison with the typed text.
  const CString current = display ? CString(device->GetAttchCode()) : device->GetDevCode();
  if (current == text) return Unchanged();
  view->PendObject(first);
  if (display) {
    device->SetAttchCode(text);
    return Changed("实时控制画面连接");
  }
  device->SetDevCode(text);
  // Only a new device code resets the colour; the control display above leaves it alone.
  first->SetRealSetColor(0, kUnsetRunColour);
  return Changed("实时设备连接");
}

}  // namespace

// Keeps the order of the selection, so the front of the result is the first object the row serves,
// which need not be the first one selected. Without a selection the result is empty.
std::vector<CBaseObj*> SelectedOfKind(CPropertyView* view, bool (*serves)(CBaseObj*)) {
  std::vector<CBaseObj*> objects;
  CEasyList* selection = view->GetSelList();
  for (int i = 0; selection && i < selection->GetListLen(); ++i) {
    auto* obj = static_cast<CBaseObj*>(selection->GetNth(i));
    if (obj && serves(obj)) objects.push_back(obj);
  }
  return objects;
}

// Applies the entry chosen in a list box. The id names the property, and the text is turned into
// the stored value, mostly by its place in a word table. The case then names the kind of object
// served, the getter and the setter, and Change or Flag does the comparing, pending and setting.
Applied ApplyChoice(CPropertyView* view, int editorId, const CString& text) {
  using namespace propview;
  // Worked out for every id, but used only by the rows that offer 是 and 否.
  const int yes = Yes(text);
  switch (editorId) {
    case propid::kListImageLock:
      return Flag<CImageObj>(view, kinds::PictureKind, yes, &CImageObj::IsLockWH, &CImageObj::SetLockWH, "锁定位图宽高比");
    case propid::kListFlow:
      // Only 流动 switches the flow on; any other word reads as 0. The direction below treats 正向 in
      // the same way.
      return Flag<CSpecialLine>(view, kinds::SpecialLineKind, text == "流动" ? 1 : 0,
          &CSpecialLine::IsFlow, &CSpecialLine::SetFlow, "流动标志");
    case propid::kListFlowDirection:
      return Flag<CSpecialLine>(view, kinds::SpecialLineKind, text == "正向" ? 1 : 0,
          &CSpecialLine::GetFlowDirect, &CSpecialLine::SetFlowDirect, "流动方向");
    case propid::kListTextFormat:
      // The comparison is made on names: the held format is turned into its name for the test, and
      // the chosen name into a format only when it is set.
      return Change(
          view, kinds::AnyText, text, [](CBaseObj* o) { return GetAlignName(TextOf(o)->GetFormat()); },
          [](CBaseObj* o, const CString& v) {
            TextOf(o)->SetFormat(GetAlignFromName(v));
            o->SetDispMode(1);
          },
          "文字字体");
    case propid::kListSymbolState: {
      if (!StartsWithNumber(text)) return Unchanged();
      // The entry starts with the state's number, and only that number is used; whatever follows
      // it is for the reader.
      const int state = static_cast<int>(LeadingInteger(text));
      return Change(
          view, kinds::SymbolBased, state,
          [](CBaseObj* o) {
            // The status comes back through a reference parameter, so it starts at 0 rather than
            // undefined.
            short status = 0;
            SymbolOf(o)->GetSymbolStatus(status);
            return static_cast<int>(status);
          },
          [](CBaseObj* o, int v) { SymbolOf(o)->SetSymbolStatus(static_cast<unsigned char>(v), 0); }, "点对象状态");
    }
    case propid::kListBarType: {
      // The word's place in the table is the code that gets stored, so the order of the table must
      // not change. The same holds for the other WordIndex rows here.
      const int type = WordIndex(kBarTypes, text);
      if (type < 0) return Unchanged();
      return Change(
          view, kinds::BarKind, type, [](CBaseObj* o) { return static_cast<int>(BarOf(o)->GetBarType()); },
          [](CBaseObj* o, int v) { BarOf(o)->SetBarType(static_cast<unsigned char>(v)); }, "棒图类型");
    }
    case propid::kListHorizontalFlip:
    case propid::kListVerticalFlip: {
      // 横向 mirrors left to right, 纵向 top to bottom; the joined lines follow the link points.
      const bool horizontal = editorId == propid::kListHorizontalFlip;
      // The 1 passed last is the mode that makes Change call AdjustLinkedObjects after each
      // object.
      return Change(
          view, kinds::SymbolBased, yes,
          [horizontal](CBaseObj* o) { return (horizontal ? SymbolOf(o)->GetHTurnFlag() : SymbolOf(o)->GetVTurnFlag()) ? 1 : 0; },
          [horizontal](CBaseObj* o, int v) { horizontal ? SymbolOf(o)->SetHTurnFlag(v) : SymbolOf(o)->SetVTurnFlag(v); },
          "对象横纵向反转", 1);
    }
    case propid::kListGradientType:
    case propid::kListGradientDirection: {
      const bool type = editorId == propid::kListGradientType;
      const int value = WordIndex(type ? kGradientTypes : kGradientDirections, text);
      if (value < 0) return Unchanged();
      // GradientOf is called afresh for every read and write, so this relies on setType and
      // setDirection writing through to the object itself.
      return Change(
          view, HasGradient, value,
          [type](CBaseObj* o) { return static_cast<int>(type ? GradientOf(o).type() : GradientOf(o).direction()); },
          [type](CBaseObj* o, int v) {
            type ? GradientOf(o).setType(static_cast<BYTE>(v)) : GradientOf(o).setDirection(static_cast<BYTE>(v));
          },
          "渐变类型");
    }
    // The clock rows up to the layout go through ClockFlag and so share one undo name.
    case propid::kListShowYear: return ClockFlag(view, yes, &CClockObj::GetDispYearFlag, &CClockObj::SetDispYearFlag);
    case propid::kListShowDate: return ClockFlag(view, yes, &CClockObj::GetDispDateFlag, &CClockObj::SetDispDateFlag);
    case propid::kListShowWeek: return ClockFlag(view, yes, &CClockObj::GetDispWeekFlag, &CClockObj::SetDispWeekFlag);
    case propid::kListShowTime: return ClockFlag(view, yes, &CClockObj::GetDispTimeFlag, &CClockObj::SetDispTimeFlag);
    case propid::kListText3D: return ClockFlag(view, yes, &CClockObj::Get3DTextFlag, &CClockObj::Set3DTextFlag);
    case propid::kListLayout:
      return ClockFlag(view, text == "横向" ? 1 : 0, &CClockObj::GetIsHorizental, &CClockObj::SetIsHorizental);
    case propid::kListTimeFormat: {
      const int format = WordIndex(kTimeFormats, text);
      if (format < 0) return Unchanged();
      return Flag<CClockObj>(view, kinds::ClockKind, format,
          &CClockObj::GetDispTimeType, &CClockObj::SetDispTimeType, "时钟样式");
    }
    case propid::kListGridOrRatio:
      // The one id means the grid for a curve and the percentage for a pie, and the first selected
      // object decides. With neither selected, the pie branch finds nothing to serve and reports
      // no change.
      if (CurveOf(FirstSelected(view))) {
        return Flag<CCurverObj>(view, kinds::CurveKind, yes,
            &CCurverObj::GetHaveGrid, &CCurverObj::SetHaveGrid, "曲线网格显示");
      }
      return Flag<CPieGrp>(view, kinds::PieChart, yes, &CPieGrp::GetDispRatio, &CPieGrp::SetDispRatio, "显示百分比");
    case propid::kListDataType:
      if (CurveOf(FirstSelected(view))) {
        const int type = WordIndex(kCurveTypes, text);
        if (type < 0) return Unchanged();
        // Held curve types above 1 read as 1. A first curve of type 3 therefore already matches
        // the second entry, and choosing that entry leaves its 3 in place.
        return Change(
            view, kinds::CurveKind, type, [](CBaseObj* o) { return CurveOf(o)->GetCurType() > 1 ? 1 : static_cast<int>(CurveOf(o)->GetCurType()); },
            [](CBaseObj* o, int v) { CurveOf(o)->SetCurType(static_cast<unsigned char>(v)); }, "数据类型");
      } else {
        const int type = WordIndex(kPieValueTypes, text);
        if (type < 0) return Unchanged();
        return Change(
            view, kinds::PieChart, type, [](CBaseObj* o) { return static_cast<int>(PieOf(o)->GetValType()); },
            [](CBaseObj* o, int v) { PieOf(o)->SetValType(static_cast<unsigned char>(v)); }, "数据类型");
      }
    case propid::kListShowValue:
      // Bars and curves share this row too; anything that is not a bar takes the curve branch.
      if (BarOf(FirstSelected(view))) {
        return Flag<CBarObj>(view, kinds::BarKind, yes, &CBarObj::GetDispValFlag, &CBarObj::SetDispValFlag, "显示当前值");
      }
      return Flag<CCurverObj>(view, kinds::CurveKind, yes,
          &CCurverObj::GetDispValFlag, &CCurverObj::SetDispValFlag, "显示当前值");
    case propid::kListShowStatistics:
      return Flag<CCurverObj>(view, kinds::CurveKind, yes,
          &CCurverObj::GetDispTJFlag, &CCurverObj::SetDispTJFlag, "曲线统计值");
    case propid::kListAutoScale:
      return Flag<CCurverObj>(view, kinds::CurveKind, yes,
          &CCurverObj::GetAutoAdjustFlag, &CCurverObj::SetAutoAdjustFlag, "纵坐标自适应");
    case propid::kListSymbolLock:
      // Locking fits the box to the symbol's picture, which new symbols of the class then take.
      return Change(
          view, kinds::SymbolBased, yes, [](CBaseObj* o) { return SymbolOf(o)->GetLockHWFlag() ? 1 : 0; },
          [view](CBaseObj* o, int v) {
            SymbolOf(o)->SetLockHWFlag(v);
            // Read after the lock is set, so the rectangle passed on is the box as it stands after
            // the fitting.
            CFRect rect = o->GetObjectRect();
            view->GetCanvas()->UpdateSymbolDefaultRect(o, &rect);
          },
          "设备锁定高宽比", 1);
    case propid::kListEnergyType: {
      const short type = GetKwhTypeFromName(text);
      return Change(
          view, kinds::MeasuredValue, type, [](CBaseObj* o) { return As<CYaoCeObj>(o)->GetKWHType(); },
          [](CBaseObj* o, short v) { As<CYaoCeObj>(o)->SetKWHType(v); }, "电度类型");
    }
    case propid::kListPieType: {
      const int type = WordIndex(kPieTypes, text);
      if (type < 0) return Unchanged();
      return Change(
          view, kinds::PieChart, type, [](CBaseObj* o) { return static_cast<int>(PieOf(o)->GetPieType()); },
          [](CBaseObj* o, int v) { PieOf(o)->SetPieType(static_cast<unsigned char>(v)); }, "饼图类型");
    }
    case propid::kListMeasureKind: {
      const int kind = WordIndex(kMeasureKinds, text);
      if (kind < 0) return Unchanged();
      // Any type id other than 0 reads as the second word, and the setter writes only 0 or 1.
      return Change(
          view, kinds::MeasuredValue, kind, [](CBaseObj* o) { return As<CYaoCeObj>(o)->GetTypeID() == 0 ? 0 : 1; },
          [](CBaseObj* o, int v) { As<CYaoCeObj>(o)->SetTypeID(static_cast<short>(v)); }, "模拟量类型");
    }
    case propid::kListTextStyle:
      // An unknown word is passed on as a negative index, since TextLook makes the check for this
      // row and the two shadow rows after it.
      return TextLook(view, WordIndex(kTextStyles, text), &CTextObj::GetTextStyle, &CTextObj::SetTextStyle, "文字式样");
    case propid::kListShadowDirection:
      return TextLook(view, WordIndex(kShadowDirections, text), &CTextObj::GetTextDir, &CTextObj::SetTextDir, "阴影方向");
    case propid::kListShadowKind:
      return TextLook(view, WordIndex(kShadowKinds, text), &CTextObj::GetTextSorD, &CTextObj::SetTextSorD, "阴影单双向");
    case propid::kListClassicColour: return ClassicColours(view, WordIndex(kClassicColours, text));
    case propid::kListPlugName: return PlugInName(view, text);
    case propid::kListGifDevice: return PictureDevice(view, text);
    case propid::kListMotion:
      // The reverse of Yes: only 否 gives 0, and any other word switches the motion on.
      return Flag<CPointObj>(view, kinds::AnimatedSymbol, text == "否" ? 0 : 1,
          &CPointObj::GetIsMotion, &CPointObj::SetIsMotion, "是否动画图元");
    case propid::kListMotionType: {
      const int type = WordIndex(kMotionTypes, text);
      if (type < 0) return Unchanged();
      return Change(
          view, kinds::AnimatedSymbol, type, [](CBaseObj* o) { return SymbolOf(o)->GetMotionType(); },
          [](CBaseObj* o, int v) { SymbolOf(o)->SetMotionType(v); }, "是否动画图元");
    }
    case propid::kListControlOption: return ControlOption(view, text);
    case propid::kListLogic: {
      // The entries come from the configured list, and the place in that list is the code stored
      // on the symbol. The loop stops at the first match, so of two equal names the earlier one
      // counts.
      const std::vector<std::string> names = drafton::LogicNames();
      int logic = -1;
      for (size_t i = 0; i < names.size() && logic < 0; ++i) {
        if (text == names[i].c_str()) logic = static_cast<int>(i);
      }
      if (logic < 0) return Unchanged();
      // Cast to short so that the value has the type the getter returns and the two compare
      // directly.
      return Change(
          view, kinds::AnimatedSymbol, static_cast<short>(logic), [](CBaseObj* o) { return SymbolOf(o)->GetDllType(); },
          [](CBaseObj* o, short v) { SymbolOf(o)->SetDllType(v); }, "动态库类型");
    }
    // An id without a case gets a default Applied, and no object is pended.
    default: return Applied{};
  }
}

// The counterpart of ApplyChoice for the edit box. The text is free here, so numeric rows check
// that it starts with a number and bring it into range before Change sees it; the text and link
// rows take it as typed.
Applied ApplyTyped(CPropertyView* view, int editorId, const CString& text) {
  switch (editorId) {
    case propid::kEditText:
      return Change(
          view, kinds::AnyText, text, [](CBaseObj* o) { return TextOf(o)->GetText(); },
          [](CBaseObj* o, const CString& v) { TextOf(o)->SetText(v); }, "文本内容");
    case propid::kEditFrontDegree:
      // Angles may be 0, but the lengths, the step and the spacing start at 1, so a 0 typed for
      // 前箭头长度 is stored as 1.
      return LineWord(view, text, 0, &CSpecialLine::GetFrontDegree, &CSpecialLine::SetFrontDegree, "前箭头角度");
    case propid::kEditFrontLength:
      return LineWord(view, text, 1, &CSpecialLine::GetFrontLength, &CSpecialLine::SetFrontLength, "前箭头长度");
    case propid::kEditRearDegree:
      return LineWord(view, text, 0, &CSpecialLine::GetRearDegree, &CSpecialLine::SetRearDegree, "后箭头角度");
    case propid::kEditRearLength:
      return LineWord(view, text, 1, &CSpecialLine::GetRearLength, &CSpecialLine::SetRearLength, "后箭头长度");
    case propid::kEditFlowStep:
      return LineWord(view, text, 1, &CSpecialLine::GetFlowStep, &CSpecialLine::SetFlowStep, "流动步长");
    case propid::kEditFlowSpace:
      return LineWord(view, text, 1, &CSpecialLine::GetFlowPointSpace, &CSpecialLine::SetFlowPointSpace, "流动间距");
    case propid::kEditStartDegree:
    case propid::kEditEndDegree: {
      if (!propview::StartsWithNumber(text)) return Unchanged();
      const bool start = editorId == propid::kEditStartDegree;
      // The angle is normalised before the comparison, so typing 370 on an arc that already holds
      // 10 counts as no change.
      return Change(
          view, kinds::ArcKind, Degrees(propview::LeadingNumber(text)),
          [start](CBaseObj* o) { return start ? As<CEllipseArc>(o)->GetStartDegree() : As<CEllipseArc>(o)->GetEndDegree(); },
          [start](CBaseObj* o, int v) { start ? As<CEllipseArc>(o)->SetStartDegree(v) : As<CEllipseArc>(o)->SetEndDegree(v); },
          "起始终止角度");
    }
    case propid::kEditShadowWidth: {
      long width = 0;
      // A typed 12 is stored as 10, and a text that is not a number leaves the width alone.
      if (!TypedWhole(text, 0, kMaxShadowWidth, &width)) return Unchanged();
      return Change(
          view, kinds::TextKind, static_cast<unsigned>(width), [](CBaseObj* o) { return TextOf(o)->GetTextShadowWidth(); },
          [](CBaseObj* o, unsigned v) { TextOf(o)->SetTextShadowWidth(v); }, "阴影宽度");
    }
    case propid::kEditMinimum: return Range(view, text, false);
    case propid::kEditMaximum: return Range(view, text, true);
    case propid::kEditDecimals: {
      long decimals = 0;
      if (!TypedWhole(text, 0, kMaxDecimals, &decimals)) return Unchanged();
      // LiveValueText objects come in two classes without a shared accessor here, so the measured
      // value is tried first. Whatever is not one must be a CRealStringObj, as the second cast is
      // used unchecked.
      auto get = [](CBaseObj* o) {
        if (auto* value = As<CYaoCeObj>(o)) return value->GetPointNum();
        return As<CRealStringObj>(o)->GetPointNum();
      };
      auto set = [](CBaseObj* o, int v) {
        if (auto* value = As<CYaoCeObj>(o)) {
          value->SetPointNum(v);
        } else {
          As<CRealStringObj>(o)->SetPointNum(v);
        }
      };
      return Change(view, kinds::LiveValueText, static_cast<int>(decimals), get, set, "尾数位数");
    }
    // This row and the two after it change only the first selected object, unlike the rows above,
    // which reach every object served.
    case propid::kEditDataLink: return TypedDataLink(view, text);
    case propid::kEditDeviceLink: return TypedDeviceField(view, text, false);
    case propid::kEditControlDisplay: return TypedDeviceField(view, text, true);
    default: return Applied{};
  }
}

}  // namespace propkind
