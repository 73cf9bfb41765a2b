// Start-up: this library's pages joined to their kinds, and the dialog put behind the canvas's
// double click.
#include "Drafton/CanvasDialogs.h"
#include "Drafton/pages/ArcDegreeDlg.h"
#include "Drafton/pages/ClockSetupDlg.h"
#include "Drafton/pages/InstrumentPages.h"
#include "Drafton/pages/PropertyDialog.h"
#include "Drafton/pages/ShadowDlg.h"
#include "Drafton/pages/SpecLineAttr.h"
#include "Drafton/pages/TextEditDlg.h"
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
    RegisterObjectPage(260, {"标示线设置", IDD_SPECLINE_PAGE, [] { return new CSpecLineAttr(); }, true});
    // Instruments: meters, counters, bar graphs, pie charts, tables and plug-in objects.
    pages::RegisterInstrumentPages();
  }
  CCanvasDialogs dialogs = GetCanvasDialogs();
  dialogs.objectProperties = RunObjectPropertyDialog;
  SetCanvasDialogs(dialogs);
}
