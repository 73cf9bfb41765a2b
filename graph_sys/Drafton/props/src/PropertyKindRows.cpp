// The kind rows: which rows each object kind shows and how their values are worded. The words are
// those of the kind's page of the object dialog, so the grid and the dialog say the same.
#include "Drafton/props/PropertyKindRows.h"

#include <cstring>
#include <string>

#include "Drafton/CfgLists.h"
#include "Drafton/Gradient.h"
#include "Drafton/PublicEdit.h"
#include "compat/gbk.h"
#include "graph/AtsObj.h"
#include "graph/BarObj.h"
#include "graph/ClockObj.h"
#include "graph/CurverObj.h"
#include "graph/EllipseArc.h"
#include "graph/FeatureManage.h"
#include "graph/GridObj.h"
#include "graph/ImageObj.h"
#include "graph/PieGrp.h"
#include "graph/PlugObj.h"
#include "graph/PointObj.h"
#include "graph/PowerBase.h"
#include "graph/SpecialLine.h"
#include "graph/StatusObj.h"
#include "graph/SymbolLib.h"
#include "graph/TextObj.h"
#include "graph/YaoCeObj.h"
#include "graph/YaokongObj.h"

namespace propview {

// In these word tables the position of a word is the number it stands for: WordOf indexes them and
// WordIndex searches them. Reordering or inserting words changes the meaning of numbers the
// objects already hold. Here the order has a second use, as an ellipse is offered only the first
// two entries.
const Words kGradientTypes = {"无渐变", "两色渐变", "三色渐变"};
// The first entry must stay "上到下", because it is the only direction offered for an ellipse.
const Words kGradientDirections = {"上到下", "左到右", "左上到右下", "右上到左下", "中心到边"};
const Words kTextStyles = {"正常显示", "凸体", "凹体", "四周阴影", "拉伸阴影"};
const Words kShadowDirections = {"左上", "右上", "右下", "左下", "上", "下", "左", "右"};
const Words kShadowKinds = {"单向", "双向"};
// Runs parallel to the colour pairs in ClassicColourAt: name i belongs to pair i, so a name and
// its pair must be added or moved together.
const Words kClassicColours = {"黄金", "镀银", "水晶", "翡翠", "血红", "靛青", "梦幻"};
const Words kTimeFormats = {"00:00:00", "00时00分00秒"};
const Words kLayouts = {"纵向", "横向"};
// The first word is for type id 0; MeasureKind turns every other id into 1.
const Words kMeasureKinds = {"遥测量", "电度量"};
const Words kCurveTypes = {"遥测曲线", "电度曲线"};
const Words kPieValueTypes = {"遥测饼图", "电度饼图"};
const Words kPieTypes = {"平面饼图", "立体饼图"};
const Words kBarTypes = {"平面棒", "柱形棒", "立体棒"};
const Words kMotionTypes = {"正向", "反向", "双向", "正向变速", "反向变速"};
// The object stores no such number. ControlOption derives it from the device's attached code.
const Words kControlOptions = {"系统", "设置"};

// The reverse of WordOf, by exact byte comparison. "凹体" in kTextStyles gives 2; a text that is not
// in the table gives -1, which callers must test before using the result as a number.
int WordIndex(const Words& words, const CString& text) {
  for (size_t i = 0; i < words.size(); ++i) {
    if (std::strcmp(words[i], static_cast<LPCSTR>(text)) == 0) return static_cast<int>(i);
  }
  return -1;
}

// A number outside the table gives an empty text instead of a wrong word. In the five kTextStyles,
// 4 gives "拉伸阴影" while 5 and -1 give nothing. The sign is tested before the cast, which would turn
// a negative number into a huge index.
CString WordOf(const Words& words, int value) {
  return value >= 0 && value < static_cast<int>(words.size()) ? CString(words[static_cast<size_t>(value)]) : CString();
}

// The colour pair behind a name of kClassicColours. Index 1, "镀银", is the pair of white and black.
// An index outside 0 to 6 gives a pair of zeros, which is black for both, so the result alone does
// not show that the index was bad.
ClassicColour ClassicColourAt(int index) {
  static const ClassicColour kColours[] = {
      {RGB(255, 255, 0), RGB(100, 40, 70)}, {RGB(255, 255, 255), RGB(0, 0, 0)},  {RGB(0, 255, 255), RGB(0, 64, 100)},
      {RGB(0, 255, 0), RGB(50, 100, 50)},   {RGB(255, 0, 0), RGB(135, 30, 60)},  {RGB(0, 0, 255), RGB(25, 60, 110)},
      {RGB(255, 0, 255), RGB(70, 50, 90)},
  };
  // The 7 is the number of pairs above and has to grow with them and with kClassicColours.
  return index >= 0 && index < 7 ? kColours[index] : ClassicColour{0, 0};
}

namespace {

using Reader = CString (*)(CBaseObj*);
// A row's label and the function that words its value. The reader gets a non-null object, which
// KindRowTexts has checked, and in most cases uses its cast to the kind's class without testing
// it. A reader may therefore be listed only for shapes whose objects are of that class.
struct KindRow {
  const char* label;
  Reader value;
};

// Any value other than zero counts as yes, not just 1.
CString YesNoWord(int value) { return value ? "是" : "否"; }

// Takes long long so that the argument always has the width "%lld" expects, whatever integer type
// a getter returns.
CString DecimalText(long long value) {
  CString out;
  out.Format("%lld", value);
  return out;
}

// 99.5 is written as "99.50"; the value is rounded for display only.
CString TwoDecimals(double value) {
  CString out;
  out.Format("%1.2f", value);
  return out;
}

// For text held in fixed-size character fields. The size is passed along because a bare pointer
// does not carry it, and a null field reads as empty text.
CString FieldString(const char* field, size_t size) { return field ? CString(gbk::FieldText(field, size).c_str()) : CString(); }

// Gives null when the object is not a T. Readers shared by several kinds use that null to find out
// which kind they have.
template <class T>
T* As(CBaseObj* obj) {
  return dynamic_cast<T*>(obj);
}

// Gradients -------------------------------------------------------------------------------------------------

CString GradientType(CBaseObj* o) { return WordOf(kGradientTypes, GradientOf(o).type()); }
// Also serves as the bar's normal colour in kBarRows, as the second colour serves as its
// over-limit colour. A change to these readers shows in both places.
CString GradientColour1(CBaseObj* o) { return GetColorName(GradientOf(o).colour(0)); }
CString GradientColour2(CBaseObj* o) { return GetColorName(GradientOf(o).colour(1)); }
CString GradientColour3(CBaseObj* o) { return GetColorName(GradientOf(o).colour(2)); }
CString GradientDirection(CBaseObj* o) {
  int direction = GradientOf(o).direction();
  // An ellipse shades top to bottom only.
  if (o->GetObjectShape() == SHAPE_ELLIPSE && direction >= 2) direction = 0;
  return WordOf(kGradientDirections, direction);
}

// Arcs ------------------------------------------------------------------------------------------------------

CString StartDegree(CBaseObj* o) { return DecimalText(As<CEllipseArc>(o)->GetStartDegree()); }
CString EndDegree(CBaseObj* o) { return DecimalText(As<CEllipseArc>(o)->GetEndDegree()); }

// Texts -----------------------------------------------------------------------------------------------------

CTextObj* TextOf(CBaseObj* o) { return As<CTextObj>(o); }
// The measured and real-time tables list the text readers too, so objects of those shapes must
// also cast to CTextObj.
CString TextContent(CBaseObj* o) { return TextOf(o)->GetText(); }
// Face name and size in one text, separated by a comma; the size is worded from the font's
// lfHeight.
CString TextFont(CBaseObj* o) {
  const LOGFONT font = TextOf(o)->GetLogFont();
  return FieldString(font.lfFaceName, sizeof font.lfFaceName) + "," + GetFontSizeName(font.lfHeight);
}
CString TextColour(CBaseObj* o) { return GetColorName(static_cast<COLORREF>(TextOf(o)->GetTextColor())); }
CString TextFormat(CBaseObj* o) { return GetAlignName(TextOf(o)->GetFormat()); }
// The style, direction and kind are cast to int to serve as positions in their word tables; a
// value past the end shows as blank.
CString TextStyle(CBaseObj* o) { return WordOf(kTextStyles, static_cast<int>(TextOf(o)->GetTextStyle())); }
CString ShadowDirection(CBaseObj* o) { return WordOf(kShadowDirections, static_cast<int>(TextOf(o)->GetTextDir())); }
CString ShadowKind(CBaseObj* o) { return WordOf(kShadowKinds, static_cast<int>(TextOf(o)->GetTextSorD())); }
CString ShadowWidth(CBaseObj* o) { return DecimalText(TextOf(o)->GetTextShadowWidth()); }
CString ShadowColour(CBaseObj* o) { return GetColorName(static_cast<COLORREF>(TextOf(o)->GetTextShadowColor())); }
// The entry whose two colours the text has; empty for colours of the user's own.
CString ClassicColourName(CBaseObj* o) {
  for (int i = 0; i < static_cast<int>(kClassicColours.size()); ++i) {
    const ClassicColour c = ClassicColourAt(i);
    // Both colours have to match. Text RGB(255, 0, 0) with shadow RGB(135, 30, 60) reads "血红",
    // while the same red over another shadow matches no entry.
    if (TextOf(o)->GetTextColor() == c.text && TextOf(o)->GetTextShadowColor() == c.shadow) return kClassicColours[i];
  }
  return CString();
}

CString MeasureKind(CBaseObj* o) { return WordOf(kMeasureKinds, As<CYaoCeObj>(o)->GetTypeID() == 0 ? 0 : 1); }
CString EnergyType(CBaseObj* o) {
  auto* value = As<CYaoCeObj>(o);
  // LiveEditor looks for this very word in the row's text to withhold the list of energy types.
  // Changing it here alone would bring the list back for telemetry values.
  return value->GetTypeID() == 0 ? CString("模拟量值") : GetKwhTypeName(value->GetKWHType());
}
// Serves both live kinds. What is not a measured value is taken to be a CRealStringObj without a
// test, so no table of another kind may list this reader.
CString Decimals(CBaseObj* o) {
  if (auto* value = As<CYaoCeObj>(o)) return DecimalText(value->GetPointNum());
  return DecimalText(As<CRealStringObj>(o)->GetPointNum());
}

// The code a live object or device is bound to.
CString DataLink(CBaseObj* o) {
  // The classes that keep a code of their own are asked first, each by its cast; whatever is left
  // is treated as a device. One reader can thus serve the measured, real-time, device, bound and
  // control tables.
  if (auto* value = As<CYaoCeObj>(o)) return value->GetYCCode();
  if (auto* real = As<CRealStringObj>(o)) return real->GetRealStringCode();
  if (auto* status = As<CStatusObj>(o)) return status->GetStatusCode();
  if (auto* control = As<CYaokongObj>(o)) {
    const CString code = FieldString(control->GetYKCode(), 24);
    // An unbound control shows the text of kControlUnbound instead of a blank. The code is read
    // from a field of 24 characters.
    return code.IsEmpty() ? CString(kControlUnbound) : code;
  }
  CPowerBase* device = GetPowerBase(o);
  // An object with no device part is bound to nothing and shows a blank.
  if (!device) return CString();
  // Symbols are bound through their status point, lines and bus bars as devices.
  return dynamic_cast<CPointObj*>(o) ? device->GetYXCode() : device->GetDevCode();
}

// Pictures --------------------------------------------------------------------------------------------------

CImageObj* ImageOf(CBaseObj* o) { return As<CImageObj>(o); }
CString ImageFile(CBaseObj* o) { return ImageOf(o)->GetImageFile(); }
CString ImageLock(CBaseObj* o) { return YesNoWord(ImageOf(o)->IsLockWH()); }
// A still picture shows a blank here even if a code is stored; LiveEditor gives the row no editor
// in that case.
CString GifPoint(CBaseObj* o) { return ImageOf(o)->IsGif() ? FieldString(ImageOf(o)->GetGifYxCode(), IMAGE_CODE_SIZE) : CString(); }
CString GifDevice(CBaseObj* o) {
  if (!ImageOf(o)->IsGif()) return CString();
  // The first catalogue kind of that device type that pictures may show.
  CEasyList* kinds = g_FeatureMan.GetAllFeature();
  for (int i = 0; kinds && i < kinds->GetListLen(); ++i) {
    const auto* kind = static_cast<const _featureinfo*>(kinds->GetNth(i));
    // Several kinds may share one device type; the first in catalogue order gives the name. If the
    // picture's type is the second and the fifth kind's, the second is shown. The bit test is the
    // one PictureDeviceKinds uses for the list.
    if (kind && (kind->nOType & 1) && kind->nDevType == ImageOf(o)->GetGifDevType()) {
      return FieldString(kind->szName, sizeof kind->szName);
    }
  }
  // No catalogue, or no kind of that type that pictures may show.
  return CString();
}

// Clocks ----------------------------------------------------------------------------------------------------

CClockObj* ClockOf(CBaseObj* o) { return As<CClockObj>(o); }
CString ShowYear(CBaseObj* o) { return YesNoWord(ClockOf(o)->GetDispYearFlag()); }
CString ShowDate(CBaseObj* o) { return YesNoWord(ClockOf(o)->GetDispDateFlag()); }
CString ShowWeek(CBaseObj* o) { return YesNoWord(ClockOf(o)->GetDispWeekFlag()); }
CString ShowTime(CBaseObj* o) { return YesNoWord(ClockOf(o)->GetDispTimeFlag()); }
// Type 0 is "00:00:00" and every other type the worded form, so this row is never blank.
CString TimeFormat(CBaseObj* o) { return WordOf(kTimeFormats, ClockOf(o)->GetDispTimeType() == 0 ? 0 : 1); }
CString Text3D(CBaseObj* o) { return YesNoWord(ClockOf(o)->Get3DTextFlag()); }
// Zero is "纵向" and any other value "横向".
CString Layout(CBaseObj* o) { return WordOf(kLayouts, ClockOf(o)->GetIsHorizental() == 0 ? 0 : 1); }

// Tables ----------------------------------------------------------------------------------------------------

CGridObj* TableOf(CBaseObj* o) { return As<CGridObj>(o); }
// The setup rows carry a fixed text instead of a value: they are there for their button, so the
// object is not looked at.
CString GridSetup(CBaseObj*) { return "网格属性设置"; }
CString GridRows(CBaseObj* o) { return DecimalText(TableOf(o)->GetRowNum()); }
CString GridColumns(CBaseObj* o) { return DecimalText(TableOf(o)->GetColNum()); }
CString GridRowHeight(CBaseObj* o) {
  CFRect r = o->GetObjectRect();
  // A rectangle whose corners are swapped would give a negative height. Only the local copy is put
  // in order.
  r.NormalizeRect();
  // The average height, cut to a whole number: a height of 100 over 3 rows shows 33. A table
  // without rows shows a blank, which also avoids dividing by zero.
  return TableOf(o)->GetRowNum() > 0 ? DecimalText(static_cast<long long>(r.Height() / TableOf(o)->GetRowNum())) : CString();
}
CString GridColumnWidth(CBaseObj* o) {
  CFRect r = o->GetObjectRect();
  r.NormalizeRect();
  // Worked out like the row height: a width of 100 over 8 columns is 12.5 and shows as 12.
  return TableOf(o)->GetColNum() > 0 ? DecimalText(static_cast<long long>(r.Width() / TableOf(o)->GetColNum())) : CString();
}

// Symbols and devices ---------------------------------------------------------------------------------------

STRUCT_POINTOBJINFO SymbolInfo(CBaseObj* o) {
  // Each symbol reader fetches the whole record again through this function, so the rows show the
  // object's present state and nothing is kept between calls. The cast is not tested: only symbol
  // shapes may come here.
  STRUCT_POINTOBJINFO info{};
  As<CPointObj>(o)->GetPointInfo(info);
  return info;
}
CString SymbolClass(CBaseObj* o) {
  _symclass* symClass = g_SymLib.GetSymByClass(SymbolInfo(o).nClassID);
  // Blank if the library does not have the class.
  return symClass ? FieldString(symClass->szClassName, sizeof symClass->szClassName) : CString();
}
CString SymbolName(CBaseObj* o) {
  const STRUCT_POINTOBJINFO info = SymbolInfo(o);
  CSymbol* symbol = g_SymLib.GetSymbol(info.nClassID, info.nSymbolID);
  CString id;
  id.Format("(ID:%d)", info.nSymbolID);
  // The number is shown in any case. Symbol 7 reads as its name followed by "(ID:7)", or as
  // "(ID:7)" alone when the library no longer has it, so the missing symbol can still be told
  // apart.
  return symbol ? FieldString(symbol->GetSymbolName(), SYMBOL_NAME_SIZE) + id : id;
}
// A plain number, in the same form as the items of SymbolStates.
CString SymbolState(CBaseObj* o) { return DecimalText(SymbolInfo(o).nCurStatus); }
CString HorizontalFlip(CBaseObj* o) { return YesNoWord(SymbolInfo(o).bHTurn); }
CString VerticalFlip(CBaseObj* o) { return YesNoWord(SymbolInfo(o).bVTurn); }
CString SymbolLock(CBaseObj* o) { return YesNoWord(SymbolInfo(o).bLockHW); }
CString Motion(CBaseObj* o) { return YesNoWord(SymbolInfo(o).bMotion); }
// A type number outside the five words shows as blank.
CString MotionType(CBaseObj* o) { return WordOf(kMotionTypes, SymbolInfo(o).nMotionType); }
CString Logic(CBaseObj* o) {
  // Held in a local so that the names outlive the c_str() call below.
  const std::vector<std::string> names = drafton::LogicNames();
  const int logic = SymbolInfo(o).nDllType;
  // nDllType is the position in the list of names, the same list LiveEditor offers. With three
  // names, 2 shows the last one, while 3 or -1 shows a blank.
  return logic >= 0 && logic < static_cast<int>(names.size()) ? CString(names[static_cast<size_t>(logic)].c_str())
                                                               : CString();
}
CString DeviceCode(CBaseObj* o) {
  CPowerBase* device = GetPowerBase(o);
  return device ? device->GetDevCode() : CString();
}
CString ControlOption(CBaseObj* o) {
  CPowerBase* device = GetPowerBase(o);
  if (!device) return CString();
  // Only an exact match with kSystemControl reads "系统"; any other code reads "设置". LiveEditor
  // makes the same comparison before it lets a display be named.
  return WordOf(kControlOptions, std::strcmp(device->GetAttchCode(), kSystemControl) == 0 ? 0 : 1);
}
// Shows the attached code as stored, so a device set to "系统" shows the text of kSystemControl
// here.
CString ControlDisplay(CBaseObj* o) {
  CPowerBase* device = GetPowerBase(o);
  return device ? FieldString(device->GetAttchCode(), DEV_ATTACH_SIZE) : CString();
}

// Special lines (power lines; a display file keeps their arrows and flow, not the flow's direction) -----------

CSpecialLine* LineOf(CBaseObj* o) { return As<CSpecialLine>(o); }
CString FrontArrow(CBaseObj* o) { return GetArrowTypeName(LineOf(o)->GetFrontArrowType()); }
CString FrontDegree(CBaseObj* o) { return DecimalText(LineOf(o)->GetFrontDegree()); }
CString FrontLength(CBaseObj* o) { return DecimalText(LineOf(o)->GetFrontLength()); }
CString RearArrow(CBaseObj* o) { return GetArrowTypeName(LineOf(o)->GetRearArrowType()); }
CString RearDegree(CBaseObj* o) { return DecimalText(LineOf(o)->GetRearDegree()); }
CString RearLength(CBaseObj* o) { return DecimalText(LineOf(o)->GetRearLength()); }
// The two words must match the items in the fixed editor table for "流动标志".
CString Flow(CBaseObj* o) { return LineOf(o)->IsFlow() ? "流动" : "静止"; }
CString FlowStep(CBaseObj* o) { return DecimalText(LineOf(o)->GetFlowStep()); }
CString FlowSpace(CBaseObj* o) { return DecimalText(LineOf(o)->GetFlowPointSpace()); }
CString FlowColour(CBaseObj* o) { return GetColorName(static_cast<COLORREF>(LineOf(o)->GetFlowColor())); }

// Plug-ins, train overviews ---------------------------------------------------------------------------------

CString PlugName(CBaseObj* o) { return As<CPlugObj>(o)->GetPlugObjName(); }
CString PlugLength(CBaseObj* o) { return DecimalText(As<CPlugObj>(o)->GetExDataLen()); }
// Says only whether extra data is present, judged by a length other than zero; the length itself
// is in the row "数据长度".
CString PlugSetup(CBaseObj* o) { return As<CPlugObj>(o)->GetExDataLen() ? "扩展数据已设置" : "扩展数据未设置"; }

// The index is a template argument so that each colour becomes a plain function that fits Reader,
// which has no room for a second parameter.
template <int Index>
CString TrainColour(CBaseObj* o) {
  const STRUCT_ATSINFO info = As<CAtsObj>(o)->GetAtsInfo();
  // The order must match the labels in kTrainRows and the button ids counted up from
  // kButtonTrainColour. Index 3, for instance, is crSkip, shown under "列车跳站颜色" and edited through
  // kButtonTrainColour + 3.
  const COLORREF colours[] = {info.crRun, info.crHold, info.crBlock, info.crSkip, info.crStop};
  // There is no range test, so Index must be 0 to 4.
  return GetColorName(colours[Index]);
}

// Curves, bars and pies -------------------------------------------------------------------------------------

CCurverObj* CurveOf(CBaseObj* o) { return As<CCurverObj>(o); }
CString CurveGrid(CBaseObj* o) { return YesNoWord(CurveOf(o)->GetHaveGrid()); }
// Types above 1 all read as "电度曲线"; a type of 3 becomes 1. A negative type is passed on as it is
// and WordOf makes it blank.
CString CurveType(CBaseObj* o) { return WordOf(kCurveTypes, CurveOf(o)->GetCurType() > 1 ? 1 : CurveOf(o)->GetCurType()); }
CString Maximum(CBaseObj* o) {
  // Curves and bars share this reader. If the object is not a curve it is used as a bar without a
  // test, so only those two kinds may list it. Minimum and ShowValue follow the same rule.
  return TwoDecimals(CurveOf(o) ? CurveOf(o)->GetCurMaxValue() : As<CBarObj>(o)->GetBarMaxValue());
}
CString Minimum(CBaseObj* o) {
  return TwoDecimals(CurveOf(o) ? CurveOf(o)->GetCurMinValue() : As<CBarObj>(o)->GetBarMinValue());
}
CString ShowValue(CBaseObj* o) {
  return YesNoWord(CurveOf(o) ? CurveOf(o)->GetDispValFlag() : As<CBarObj>(o)->GetDispValFlag());
}
CString ShowStatistics(CBaseObj* o) { return YesNoWord(CurveOf(o)->GetDispTJFlag()); }
CString AutoScale(CBaseObj* o) { return YesNoWord(CurveOf(o)->GetAutoAdjustFlag()); }
CString CurveData(CBaseObj*) { return "设置曲线信息"; }

CBarObj* BarOf(CBaseObj* o) { return As<CBarObj>(o); }
CString BarCode(CBaseObj* o) { return FieldString(BarOf(o)->GetBarCode(), 24); }
// Unlike the curve's type, the number is not brought into range first: anything but 0 to 2 shows
// as blank.
CString BarType(CBaseObj* o) { return WordOf(kBarTypes, BarOf(o)->GetBarType()); }

CPieGrp* PieOf(CBaseObj* o) { return As<CPieGrp>(o); }
// The row's editor shares its list id with the curve's "显示网格", as both are plain yes/no choices.
CString PieRatio(CBaseObj* o) { return YesNoWord(PieOf(o)->GetDispRatio()); }
CString PieValueType(CBaseObj* o) { return WordOf(kPieValueTypes, PieOf(o)->GetValType()); }
CString PieType(CBaseObj* o) { return WordOf(kPieTypes, PieOf(o)->GetPieType()); }
CString PieData(CBaseObj*) { return "饼图信息设置"; }

// Terminal tables, remote controls --------------------------------------------------------------------------

CString TermFont(CBaseObj*) { return "字体设置..."; }
CString TermMeasures(CBaseObj*) { return "端子量测属性"; }

CYaokongObj* ControlOf(CBaseObj* o) { return As<CYaokongObj>(o); }
// The control's getters give bare pointers, so the field lengths (40 here, 64 for the pictures)
// are written out and must agree with the fields the control holds.
CString ControlStatusPoint(CBaseObj* o) { return FieldString(ControlOf(o)->GetAttchYx(), 40); }
// The pictures are counted from 1, as in their labels.
CString ControlPicture1(CBaseObj* o) { return FieldString(ControlOf(o)->GetBmpFile(1), 64); }
CString ControlPicture2(CBaseObj* o) { return FieldString(ControlOf(o)->GetBmpFile(2), 64); }

// The rows of each kind --------------------------------------------------------------------------------------

using Rows = std::vector<KindRow>;

// The order of the entries is the order of the rows on screen and in both results below. Each
// label must also appear in one of the two editor tables of PropertyKindEditors.cpp, or
// IsKindLabel will not recognise the row.
const Rows kGradientRows = {{"渐变类型", GradientType},
                            {"渐变颜色1", GradientColour1},
                            {"渐变颜色2", GradientColour2},
                            {"渐变颜色3", GradientColour3},
                            {"渐变方向", GradientDirection}};
const Rows kArcRows = {{"起始角度", StartDegree}, {"终止角度", EndDegree}};
const Rows kTextRows = {{"文本内容", TextContent},   {"文本字体", TextFont},       {"文本颜色", TextColour},
                        {"文本格式", TextFormat},    {"文本式样", TextStyle},      {"阴影方向", ShadowDirection},
                        {"阴影单双向", ShadowKind},  {"阴影宽度", ShadowWidth},    {"阴影颜色", ShadowColour},
                        {"经典色彩", ClassicColourName}};
// Has no rows for text style and shadow, which only plain texts offer.
const Rows kMeasuredRows = {{"文本内容", TextContent}, {"文本字体", TextFont},     {"文本颜色", TextColour},
                            {"文本格式", TextFormat},  {"模拟量类型", MeasureKind}, {"测点域", EnergyType},
                            {"尾数位数", Decimals},    {"实时数据连接", DataLink}};
const Rows kRealTimeRows = {{"文本内容", TextContent}, {"文本字体", TextFont},         {"文本颜色", TextColour},
                            {"文本格式", TextFormat},  {"实时数据连接", DataLink},     {"尾数位数", Decimals}};
const Rows kImageRows = {
    {"图象文件", ImageFile}, {"锁定宽高比", ImageLock}, {"图像关联点", GifPoint}, {"图像关联设备", GifDevice}};
const Rows kClockRows = {{"显示年", ShowYear},   {"显示日期", ShowDate}, {"显示星期", ShowWeek}, {"显示时间", ShowTime},
                         {"显示格式", TimeFormat}, {"立体字", Text3D},     {"排列方式", Layout}};
const Rows kTableRows = {{"网格设置", GridSetup},
                         {"网格行数", GridRows},
                         {"网格列数", GridColumns},
                         {"网格行高", GridRowHeight},
                         {"网格列宽", GridColumnWidth}};
// The rows common to all four symbol shapes: plain symbols, device symbols, status objects and
// signs. Their readers need an object that casts to CPointObj.
const Rows kSymbolHead = {{"大类", SymbolClass},       {"小类", SymbolName},       {"当前状态", SymbolState},
                          {"横向反转", HorizontalFlip}, {"纵向反转", VerticalFlip}, {"锁定高宽比", SymbolLock}};
const Rows kMotionRows = {{"是否动画图元", Motion}, {"动画图元类型", MotionType}, {"动态库类型", Logic}};
const Rows kDeviceRows = {{"实时数据连接", DataLink},
                          {"关联设备连接", DeviceCode},
                          {"控制选项", ControlOption},
                          {"控制画面", ControlDisplay}};
const Rows kLineRows = {{"前箭头类型", FrontArrow}, {"前箭头角度", FrontDegree}, {"前箭头长度", FrontLength},
                        {"后箭头类型", RearArrow},  {"后箭头角度", RearDegree},  {"后箭头长度", RearLength},
                        {"流动标志", Flow},         {"流动步长", FlowStep},      {"流动间距", FlowSpace},
                        {"流动颜色", FlowColour}};
// Kept as a table of its own because status objects, signs, power lines and bus bars all end with
// this row; DataLink finds the right code for each.
const Rows kBoundRows = {{"实时数据连接", DataLink}};
const Rows kPlugRows = {{"插件名称", PlugName}, {"数据长度", PlugLength}, {"插件属性", PlugSetup}};
// Label and index have to be moved together, since the button ids follow the same order.
const Rows kTrainRows = {{"列车正常颜色", TrainColour<0>},
                         {"列车扣车颜色", TrainColour<1>},
                         {"列车阻塞颜色", TrainColour<2>},
                         {"列车跳站颜色", TrainColour<3>},
                         {"列车靠站颜色", TrainColour<4>}};
const Rows kCurveRows = {{"显示网格", CurveGrid},       {"曲线类型", CurveType},     {"最大值", Maximum},
                         {"最小值", Minimum},           {"显示当前值", ShowValue},   {"显示统计值", ShowStatistics},
                         {"纵坐标自适应", AutoScale},   {"数据设置", CurveData}};
// The two colours are read from the bar's gradient: colour 0 is the normal one and colour 1 the
// one for values over the limit.
const Rows kBarRows = {{"对象代码", BarCode},    {"棒类型", BarType},          {"最大值", Maximum}, {"最小值", Minimum},
                       {"显示当前值", ShowValue}, {"正常颜色", GradientColour1}, {"越限颜色", GradientColour2}};
const Rows kPieRows = {{"显示百分比", PieRatio}, {"数据类型", PieValueType}, {"饼图类型", PieType}, {"数据设置", PieData}};
const Rows kTermRows = {{"文本字体", TermFont}, {"端子量测属性", TermMeasures}};
const Rows kControlRows = {{"实时数据连接", DataLink},
                           {"关联DI点", ControlStatusPoint},
                           {"图片文件1", ControlPicture1},
                           {"图片文件2", ControlPicture2}};

// Puts the parts one after another in the order given. The parts are passed by pointer, so each is
// copied once, into the result. A device symbol gets 6 + 4 + 3 = 13 rows.
Rows JoinRows(std::initializer_list<const Rows*> parts) {
  Rows out;
  for (const Rows* part : parts) out.insert(out.end(), part->begin(), part->end());
  return out;
}

// The one place where a shape is tied to its rows; labels and values both come through here, which
// keeps them in step. The result is a copy, so callers cannot alter the tables.
Rows RowsOf(int shape) {
  switch (shape) {
    case SHAPE_POLYGON:
    case SHAPE_RECT:
    case SHAPE_ELLIPSE: return kGradientRows;
    case SHAPE_ELLIPSEARC:
    case SHAPE_PIE: return kArcRows;
    case SHAPE_TEXT: return kTextRows;
    case SHAPE_YAOCE: return kMeasuredRows;
    case SHAPE_REALSTRING: return kRealTimeRows;
    case SHAPE_IMAGE: return kImageRows;
    case SHAPE_CLOCK: return kClockRows;
    case SHAPE_GRID: return kTableRows;
    case SHAPE_POINT: return JoinRows({&kSymbolHead, &kMotionRows});
    case SHAPE_POINTDEVICE: return JoinRows({&kSymbolHead, &kDeviceRows, &kMotionRows});
    case SHAPE_STATUS:
    case SHAPE_SIGN: return JoinRows({&kSymbolHead, &kBoundRows});
    // A link line's stored record has no arrow or flow part: it offers none of those rows.
    case SHAPE_POWERLINE: return JoinRows({&kLineRows, &kBoundRows});
    case SHAPE_BUSLINE: return kBoundRows;
    case SHAPE_PLUGIN: return kPlugRows;
    case SHAPE_ATS: return kTrainRows;
    case SHAPE_CURVE: return kCurveRows;
    case SHAPE_BAR: return kBarRows;
    case SHAPE_PIEGRP: return kPieRows;
    case SHAPE_TERM: return kTermRows;
    case SHAPE_YAOKONG: return kControlRows;
    // A shape not named above has no kind rows, which is a normal case and not an error.
    default: return {};
  }
}

}  // namespace

// The pointers stay valid after the temporary row list is gone, because the labels are string
// literals.
std::vector<const char*> KindRowLabels(int shape) {
  std::vector<const char*> labels;
  for (const KindRow& row : RowsOf(shape)) labels.push_back(row.label);
  return labels;
}

// Text i belongs to label i of KindRowLabels for the object's shape, so a caller can pair the two
// lists by position. A reader with nothing to show returns an empty text instead of dropping its
// row, which keeps the positions aligned. A null object gives an empty list.
std::vector<CString> KindRowTexts(CBaseObj* object) {
  std::vector<CString> texts;
  if (!object) return texts;
  for (const KindRow& row : RowsOf(object->GetObjectShape())) texts.push_back(row.value(object));
  return texts;
}

}  // namespace propview
