// Start-up: this library's pages joined to their kinds, and the dialog put behind the canvas's
// double click.
#include "Drafton/CanvasDialogs.h"
#include "Drafton/pages/ArcDegreeDlg.h"
#include "Drafton/pages/AtsSetDlg.h"
#include "Drafton/pages/AtsTrackPages.h"
#include "Drafton/pages/BMPDialog.h"
#include "Drafton/pages/PointAttrDlg.h"
#include "Drafton/pages/PointDialog.h"
#include "Drafton/pages/ClockSetupDlg.h"
#include "Drafton/pages/InstrumentPages.h"
#include "Drafton/pages/PropertyDialog.h"
#include "Drafton/pages/ShadowDlg.h"
#include "Drafton/pages/SpecLineAttr.h"
#include "Drafton/pages/TextEditDlg.h"
#include "Drafton/pages/YkAttrDialog.h"
#include "live_object_pages_ids.h"
#include "pages_ids.h"
#include "graph/ObjectTypes.h"

// Joins object shapes to the property pages that edit them and hooks the property dialog into the
// canvas. The first call registers each shape with a caption, a template id and a factory, then
// lets the instrument pages add theirs. Every call, the first included, installs the dialog
// callback again and finishes with the pages behind the object commands. The registrations must be
// in place before the property dialog is opened.
void InstallObjectPropertyDialog() {
  static bool registered = false;
  if (!registered) {
    // Registering is not a plain overwrite, as SHAPE_BUTTON holds two pages under one shape, so
    // this block must run only once.
    registered = true;
    for (int shape : {SHAPE_POLYGON, SHAPE_RECT, SHAPE_ELLIPSE}) {
      // The lambda creates a page when it is called, so no page object exists yet after
      // registration.
      RegisterObjectPage(shape, {"渐变颜色", IDD_SHADOW_PAGE, [] { return new CShadowDlg(); }, true});
    }
    for (int shape : {SHAPE_ELLIPSEARC, SHAPE_PIE}) {
      RegisterObjectPage(shape, {"圆弧角度", IDD_ARC_PAGE, [] { return new CArcDegreeDlg(); }, true});
    }
    RegisterObjectPage(SHAPE_TEXT, {"文本设置", IDD_TEXT_PAGE, [] { return new CTextEditDlg(); }, true});
    RegisterObjectPage(SHAPE_CLOCK, {"时钟设置", IDD_CLOCK_PAGE, [] { return new CClockSetupDlg(); }, true});
    // Symbol objects: plain, device and status symbols.
    for (int shape : {SHAPE_POINT, SHAPE_POINTDEVICE, SHAPE_STATUS}) {
      RegisterObjectPage(shape, {"点对象设置", IDD_POINTATTR_PAGE, [] { return new CPointAttrDlg(); }, true});
    }
    // Images.
    RegisterObjectPage(SHAPE_IMAGE, {"位图设置", IDD_BMP_PAGE, [] { return new CBMPDialog(); }, true});
    // Remote-control objects.
    RegisterObjectPage(SHAPE_YAOKONG, {"遥控设置", IDD_YK_PAGE, [] { return new CYkAttrDialog(); }, true});
    // Value texts.
    RegisterObjectPage(SHAPE_YAOCE, {"模拟量设置", IDD_POINT_PAGE, [] { return new CPointDialog(); }, true});
    // Same page class and template as SHAPE_YAOCE; only the caption differs.
    RegisterObjectPage(SHAPE_REALSTRING, {"实时量设置", IDD_POINT_PAGE, [] { return new CPointDialog(); }, true});
    // Train overviews and their track model.
    RegisterObjectPage(SHAPE_ATS, {"Ats设置", IDD_ATS_PAGE, [] { return new CAtsSetDlg(); }, false});
    RegisterObjectPage(SHAPE_ATSNODE, {"ATS节点", IDD_ATS_NODE_PAGE, [] { return new CAtsNodeDlg(); }, false});
    RegisterObjectPage(SHAPE_ATSEDGE, {"ATS边", IDD_ATS_EDGE_PAGE, [] { return new CAtsEdgeDlg(); }, false});
    RegisterObjectPage(SHAPE_POWERLINE, {"标示线设置", IDD_SPECLINE_PAGE, [] { return new CSpecLineAttr(); }, true});
    // Instruments: meters, counters, bar graphs, pie charts, tables and plug-in objects.
    pages::RegisterInstrumentPages();
  }
  // The current set is read, one entry replaced and the set stored again, so callbacks installed
  // by others survive.
  CCanvasDialogs dialogs = GetCanvasDialogs();
  dialogs.objectProperties = RunObjectPropertyDialog;
  SetCanvasDialogs(dialogs);
  InstallObjectCommandPages();
}
