// The printers of this workstation: the setting KVROOT/cfg/printers.ini, section [printers], one line
// per printer, the first one the default:
//   name=format,paper,orientation,dpi[,folder]
// format PDF or PNG; paper A3, A4, A5, B5, Letter, Legal or WIDTHxHEIGHT in millimetres; orientation
// portrait/landscape (纵向/横向); dpi 72 to 1200; the output folder relative to KVROOT (default
// "print") or absolute. A damaged line is skipped with a log line. Without the file (or without one
// good line) there is the built-in printer "PDF": PDF, A4, portrait, 300 dpi, KVROOT\print.
#pragma once

#include <string>
#include <vector>

#include "afxgdi.h"

namespace compat::print {

struct Printer {
  std::string name;  // GBK
  compat::PrintFormat format = compat::PrintFormat::Pdf;
  std::string paper = "A4";
  int paperWidthMm = 210;  // as the paper lies in portrait
  int paperHeightMm = 297;
  bool landscape = false;
  int dpi = 300;
  std::string outputFolder;  // GBK system path
};

std::vector<Printer> LoadPrinters();
// The page of a printer in pixels at its resolution, with its orientation.
compat::PrinterSetup PageSetup(const Printer& printer);

// The printer that print jobs of this process use until print setup picks another: by name (the
// default one when empty or gone) and orientation.
Printer CurrentPrinter();
void SelectPrinter(const std::string& name, bool landscape);
// Back to the setting's default printer with its own orientation.
void ClearPrinterSelection();

}  // namespace compat::print
