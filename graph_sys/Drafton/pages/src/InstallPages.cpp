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

void InstallObjectPropertyDialog() {
  static bool registered = false;
  if (!registered) {
    registered = true;
    for (int shape : {3, 4, 6}) {
      RegisterObjectPage(shape, {"渐变颜色", IDD_SHADOW_PAGE, [] { return new CShadowDlg(); }, true});
    }
    for (int shape : {8, 11}) {
      RegisterObjectPage(shape, {"圆弧角度", IDD_ARC_PAGE, [] { return new CArcDegreeDlg(); }, true});
    }
    RegisterObjectPage(12, {"文本设置", IDD_TEXT_PAGE, [] { return new CTextEditDlg(); }, true});
    RegisterObjectPage(14, {"时钟设置", IDD_CLOCK_PAGE, [] { return new CClockSetupDlg(); }, true});
    // Symbol objects: plain, device and status symbols.
    for (int shape : {17, 258, 266}) {
      RegisterObjectPage(shape, {"点对象设置", IDD_POINTATTR_PAGE, [] { return new CPointAttrDlg(); }, true});
    }
    // Images.
    RegisterObjectPage(13, {"位图设置", IDD_BMP_PAGE, [] { return new CBMPDialog(); }, true});
    // Remote-control objects.
    RegisterObjectPage(272, {"遥控设置", IDD_YK_PAGE, [] { return new CYkAttrDialog(); }, true});
    // Value texts.
    RegisterObjectPage(263, {"模拟量设置", IDD_POINT_PAGE, [] { return new CPointDialog(); }, true});
    RegisterObjectPage(271, {"实时量设置", IDD_POINT_PAGE, [] { return new CPointDialog(); }, true});
    // Train overviews and their track model.
    RegisterObjectPage(22, {"Ats设置", IDD_ATS_PAGE, [] { return new CAtsSetDlg(); }, false});
    RegisterObjectPage(25, {"ATS节点", IDD_ATS_NODE_PAGE, [] { return new CAtsNodeDlg(); }, false});
    RegisterObjectPage(32, {"ATS边", IDD_ATS_EDGE_PAGE, [] { return new CAtsEdgeDlg(); }, false});
    RegisterObjectPage(260, {"标示线设置", IDD_SPECLINE_PAGE, [] { return new CSpecLineAttr(); }, true});
    // Instruments: meters, counters, bar graphs, pie charts, tables and plug-in objects.
    pages::RegisterInstrumentPages();
  }
  CCanvasDialogs dialogs = GetCanvasDialogs();
  dialogs.objectProperties = RunObjectPropertyDialog;
  SetCanvasDialogs(dialogs);
  InstallObjectCommandPages();
}
