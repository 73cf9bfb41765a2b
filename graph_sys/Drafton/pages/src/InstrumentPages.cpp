// The instrument pages' registration, their point picker and their colour swatches.
#include "Drafton/pages/InstrumentPages.h"

#include <utility>

#include "Drafton/pages/BarPage.h"
#include "Drafton/pages/ButtonPages.h"
#include "Drafton/pages/CounterPage.h"
#include "Drafton/pages/CurvePage.h"
#include "Drafton/pages/GridPage.h"
#include "Drafton/pages/MeterPage.h"
#include "Drafton/pages/PiePage.h"
#include "Drafton/pages/PlugPage.h"
#include "Drafton/pages/PropertyDialog.h"
#include "afxcdlg.h"
#include "afxgdi.h"
#include "instrument_pages_ids.h"
#include "graph/ObjectTypes.h"

namespace pages {

namespace {
PointPicker& Picker() {
  static PointPicker picker;
  return picker;
}
}  // namespace

void SetInstrumentPointPicker(PointPicker picker) { Picker() = std::move(picker); }

bool PickInstrumentPoint(int kind, const char* current, CString* code) {
  return Picker() && Picker()(kind, current ? current : "", code);
}

void DrawColourSwatch(const DRAWITEMSTRUCT* item, COLORREF colour) {
  if (!item || !(item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT | ODA_FOCUS))) return;
  CDC* dc = CDC::FromHandle(item->hDC);
  CBrush brush;
  if (!brush.CreateSolidBrush(colour)) return;
  CBrush* old = dc->SelectObject(&brush);
  dc->Rectangle(&item->rcItem);
  dc->SelectObject(old);
}

bool ChooseSwatchColour(CWnd* parent, COLORREF* colour) {
  CColorDialog dialog(*colour, CC_FULLOPEN, parent);
  if (dialog.DoModal() != IDOK) return false;
  *colour = dialog.GetColor();
  return true;
}

void RegisterInstrumentPages() {
  // Neither page writes for a list: each one exchanges one object's whole record.
  RegisterObjectPage(SHAPE_METER, {"仪表属性", IDD_METER_PAGE, [] { return new CMeterDialog(); }, false});
  RegisterObjectPage(SHAPE_COUNTER, {"计数器", IDD_COUNTER_PAGE, [] { return new CCounterDlg(); }, false});
  RegisterObjectPage(SHAPE_BAR, {"棒图设置", IDD_BAR_PAGE, [] { return new CBarAttr(); }, true});
  RegisterObjectPage(SHAPE_PIEGRP, {"饼图设置", IDD_PIE_PAGE, [] { return new CDlgSetPieGrp(); }, true});
  RegisterObjectPage(SHAPE_GRID, {"网格设置", IDD_GRID_PAGE, [] { return new CGridObjSetDlg(); }, true});
  // Never opened on several plug-in objects: the canvas refuses that.
  RegisterObjectPage(SHAPE_PLUGIN, {"插件设置", IDD_PLUG_PAGE, [] { return new CPulgSetDialog(); }, false});
  // A button's two pages share its record: the caption page writes first, the light page after.
  RegisterObjectPage(SHAPE_BUTTON, {"按钮属性", IDD_BUTTON_PAGE, [] { return new CButtonDialog(); }, false});
  RegisterObjectPage(SHAPE_BUTTON, {"按钮扩展", IDD_BUTTONX_PAGE, [] { return new CButtonXDialog(); }, false});
  RegisterObjectPage(SHAPE_CURVE, {"曲线设置", IDD_CURVE_PAGE, [] { return new CCurveAttr(); }, false});
}

}  // namespace pages
