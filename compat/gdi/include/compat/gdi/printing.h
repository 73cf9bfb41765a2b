// Printing: a printer DC draws one page at the printer's resolution into a white surface of its own,
// and the print job on it (StartDoc .. EndDoc) writes the pages into the printer's output folder, as
// one PDF (through cairo) or one PNG per page. The file name comes from the document name made into a
// bare name (separators and ".." replaced) and never overwrites a file: " (2)", " (3)" ... is added.
// A job that fails or is aborted leaves no file behind; the reason is in compat::LastPrintError().
#pragma once

#include <string>
#include <vector>

#include "compat/wintypes.h"

struct DOCINFOA {
  int cbSize = sizeof(DOCINFOA);
  LPCSTR lpszDocName = nullptr;
  LPCSTR lpszOutput = nullptr;  // not used: output always goes to the printer's folder
  LPCSTR lpszDatatype = nullptr;
  DWORD fwType = 0;
};
typedef DOCINFOA DOCINFO;
typedef DOCINFO* LPDOCINFO;

#define SP_ERROR (-1)

// StartDoc returns a job number above 0; the page calls a value above 0; SP_ERROR on failure.
int StartDoc(HDC dc, const DOCINFO* info);
int StartPage(HDC dc);
int EndPage(HDC dc);
int EndDoc(HDC dc);
int AbortDoc(HDC dc);

namespace compat {

enum class PrintFormat { Pdf, Png };

// A printer as a DC sees it: the page in pixels at dpi (HORZRES, VERTRES, LOGPIXELSX/Y) and where
// its jobs write.
struct PrinterSetup {
  std::string name;          // GBK
  PrintFormat format = PrintFormat::Pdf;
  int widthPixels = 0;
  int heightPixels = 0;
  int dpi = 300;
  std::string outputFolder;  // GBK system path; made when missing
};

// Null when the page size or resolution is not positive or too large to hold.
HDC CreatePrinterDC(const PrinterSetup& setup);
// The setup of a DC made by CreatePrinterDC; false for any other DC.
bool GetPrinterSetup(HDC dc, PrinterSetup* setup);
// Files (GBK system paths) that the DC's last finished job wrote, in page order.
std::vector<std::string> PrintJobFiles(HDC dc);
// Why the last failed print call of this thread failed (GBK text); empty after a success.
std::string LastPrintError();
// The document name as a bare file name: separators, reserved characters and control characters
// become '_', runs of dots one dot, no leading dots; empty names become "untitled".
std::string BarePrintName(const char* documentName);

}  // namespace compat
