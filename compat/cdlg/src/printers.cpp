// Reading printers.ini and the process's chosen printer.
#include "compat/cdlg/printers.h"

#include <cmath>
#include <cstdlib>
#include <mutex>

#include "compat/diag.h"
#include "compat/gbk.h"
#include "compat/paths.h"
#include "compat/whole_number.h"

namespace compat::print {

namespace {

// Reads the printer list from printers.ini and keeps the printer chosen for this process.
// LoadPrinters parses the file afresh on each call, skips damaged lines with a trace and falls
// back to a built-in PDF printer, so its result is not empty. SelectPrinter stores just a name and
// an orientation under a lock; CurrentPrinter looks that name up in a fresh list, so other
// settings follow the file. PageSetup turns a printer's millimetres and dpi into pixels.
struct Paper {
  const char* name;
  int width;
  int height;
};
// Sizes are upright, in millimetres; PageSetup swaps the sides for landscape. ParsePaper stores
// the spelling used here, whatever case the file has.
const Paper kPapers[] = {{"A3", 297, 420}, {"A4", 210, 297}, {"A5", 148, 210},
                         {"B5", 176, 250}, {"Letter", 216, 279}, {"Legal", 216, 356}};

// Guards the three selection variables below, which must be read and changed together.
std::mutex g_selectionLock;
bool g_selected = false;
std::string g_selectedName;
bool g_selectedLandscape = false;

// The carriage return is stripped too, because LoadPrinters cuts lines at '\n' and a file with
// Windows line ends leaves it behind.
std::string Trim(const std::string& text) {
  size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return std::string();
  size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// Splits at single-byte commas (GBK-aware) into at most maxParts parts; the last takes the rest.
std::vector<std::string> SplitFields(const std::string& text, size_t maxParts) {
  std::vector<std::string> parts(1);
  for (size_t at = 0; at < text.size();) {
    size_t length = gbk::CharLength(text.data() + at, text.size() - at);
    // Once the limit is reached, commas are kept as text. With a limit of 5,
    // "PDF,A4,portrait,300,a,b" ends in the folder "a,b".
    if (length == 1 && text[at] == ',' && parts.size() < maxParts) {
      parts.emplace_back();
    } else {
      parts.back().append(text, at, length);
    }
    at += length;
  }
  for (std::string& part : parts) part = Trim(part);
  return parts;
}

// Tries the named sizes, then width x height in whole millimetres from 10 to 2000: "100x150"
// becomes 100 by 150 with that text as its paper name. The printer is left unchanged on failure.
bool ParsePaper(const std::string& text, Printer* printer) {
  for (const Paper& paper : kPapers) {
    if (gbk::CompareNoCase(text, paper.name) == 0) {
      printer->paper = paper.name;
      printer->paperWidthMm = paper.width;
      printer->paperHeightMm = paper.height;
      return true;
    }
  }
  size_t x = text.find_first_of("xX");
  int width = 0, height = 0;
  if (x == std::string::npos || !compat::ParseWholeNumber(Trim(text.substr(0, x)), width, 10, 2000) ||
      !compat::ParseWholeNumber(Trim(text.substr(x + 1)), height, 10, 2000)) {
    return false;
  }
  printer->paper = text;
  printer->paperWidthMm = width;
  printer->paperHeightMm = height;
  return true;
}

// Why a printer line is damaged, or empty when it is good.
std::string ParsePrinter(const std::string& name, const std::string& value, Printer* printer) {
  if (name.empty()) return "no printer name";
  printer->name = name;
  std::vector<std::string> fields = SplitFields(value, 5);
  if (fields.size() < 4) return "fewer than four fields";
  if (gbk::CompareNoCase(fields[0], "PDF") == 0) {
    printer->format = compat::PrintFormat::Pdf;
  } else if (gbk::CompareNoCase(fields[0], "PNG") == 0) {
    printer->format = compat::PrintFormat::Png;
  } else {
    return "format \"" + fields[0] + "\" is neither PDF nor PNG";
  }
  if (!ParsePaper(fields[1], printer)) return "unknown paper \"" + fields[1] + "\"";
  if (gbk::CompareNoCase(fields[2], "portrait") == 0 || fields[2] == "纵向") {
    printer->landscape = false;
  } else if (gbk::CompareNoCase(fields[2], "landscape") == 0 || fields[2] == "横向") {
    printer->landscape = true;
  } else {
    return "orientation \"" + fields[2] + "\" is neither portrait nor landscape";
  }
  if (!compat::ParseWholeNumber(fields[3], printer->dpi, 72, 1200)) return "resolution \"" + fields[3] + "\" is not 72 to 1200";
  // A missing or empty fifth field means "print", which also guarantees that folder[0] below is a
  // real character.
  std::string folder = fields.size() > 4 && !fields[4].empty() ? fields[4] : std::string("print");
  // A leading slash or backslash is what counts as absolute; other folders go through KvPath.
  bool absolute = folder[0] == '/' || folder[0] == '\\';
  printer->outputFolder = absolute ? folder : compat::KvPath(folder);
  return std::string();
}

Printer BuiltIn() {
  Printer printer;
  printer.name = "PDF";
  printer.outputFolder = compat::KvPath("print");
  return printer;
}

}  // namespace

std::vector<Printer> LoadPrinters() {
  std::vector<Printer> printers;
  std::string path = compat::KvPath("cfg\\printers.ini");
  std::string bytes;
  if (compat::ReadWholeFile(path, bytes)) {
    bool inSection = false;
    int lineNumber = 0;
    size_t start = 0;
    // The <= allows a last pass at the very end of the text, which sees an empty line and skips
    // it. For "a\nb" the passes start at 0 and 2, then start becomes 4 and the loop ends.
    while (start <= bytes.size()) {
      size_t end = bytes.find('\n', start);
      if (end == std::string::npos) end = bytes.size();
      std::string line = Trim(bytes.substr(start, end - start));
      start = end + 1;
      // Counted before blank lines and comments are skipped, so the number in the trace is the
      // line's place in the file.
      ++lineNumber;
      if (line.empty() || line[0] == ';' || line[0] == '#') continue;
      if (line[0] == '[') {
        inSection = gbk::CompareNoCase(line, "[printers]") == 0;
        continue;
      }
      if (!inSection) continue;
      size_t equals = std::string::npos;
      // Stops at the first '=', so later ones belong to the value.
      for (size_t at = 0; at < line.size(); at += gbk::CharLength(line.data() + at, line.size() - at)) {
        if (line[at] == '=') {
          equals = at;
          break;
        }
      }
      Printer printer;
      std::string fault = equals == std::string::npos
                              ? std::string("no '='")
                              : ParsePrinter(Trim(line.substr(0, equals)), Trim(line.substr(equals + 1)), &printer);
      if (fault.empty()) {
        for (const Printer& known : printers) {
          // The first printer of a name wins, ignoring case. CurrentPrinter and the dialogs find
          // printers by name and rely on this.
          if (gbk::CompareNoCase(known.name, printer.name) == 0) fault = "printer named twice";
        }
      }
      if (!fault.empty()) {
        TRACE("printers.ini line %d skipped: %s\n", lineNumber, fault.c_str());
        continue;
      }
      printers.push_back(printer);
    }
    if (printers.empty()) TRACE("printers.ini names no usable printer; the built-in PDF printer is used\n");
  }
  if (printers.empty()) printers.push_back(BuiltIn());
  return printers;
}

compat::PrinterSetup PageSetup(const Printer& printer) {
  compat::PrinterSetup setup;
  setup.name = printer.name;
  setup.format = printer.format;
  setup.dpi = printer.dpi;
  // There are 25.4 millimetres to an inch. A4 at 300 dpi gives 210 * 300 / 25.4 = 2480 and 297 *
  // 300 / 25.4 = 3508 pixels, swapped for landscape after rounding.
  int width = static_cast<int>(std::lround(printer.paperWidthMm * printer.dpi / 25.4));
  int height = static_cast<int>(std::lround(printer.paperHeightMm * printer.dpi / 25.4));
  setup.widthPixels = printer.landscape ? height : width;
  setup.heightPixels = printer.landscape ? width : height;
  setup.outputFolder = printer.outputFolder;
  return setup;
}

Printer CurrentPrinter() {
  // The file is read before the lock is taken, so other threads do not wait for it.
  std::vector<Printer> printers = LoadPrinters();
  std::lock_guard<std::mutex> hold(g_selectionLock);
  if (g_selected) {
    for (Printer& printer : printers) {
      if (gbk::CompareNoCase(printer.name, g_selectedName) == 0) {
        printer.landscape = g_selectedLandscape;
        return printer;
      }
    }
  }
  // Reached when nothing is selected or the selected name has left the file; the list is never
  // empty here.
  return printers.front();
}

// The name is not checked here; an unknown one makes CurrentPrinter return the first printer.
void SelectPrinter(const std::string& name, bool landscape) {
  std::lock_guard<std::mutex> hold(g_selectionLock);
  g_selected = true;
  g_selectedName = name;
  g_selectedLandscape = landscape;
}

void ClearPrinterSelection() {
  std::lock_guard<std::mutex> hold(g_selectionLock);
  g_selected = false;
  g_selectedName.clear();
}

}  // namespace compat::print
