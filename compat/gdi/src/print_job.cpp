// Printer DCs for configured printers and the print job on them: pages go to a PDF through cairo or
// to one PNG each. Every file is first written under a temporary name in the output folder and only
// then given its final name, without ever replacing an existing file, so a failed or aborted job
// leaves nothing half-written behind.
#include "dc.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "compat/diag.h"
#include "compat/gbk.h"
#include "compat/gdi/device.h"
#include "compat/paths.h"

using namespace compat::gdi;

namespace compat::gdi {

struct PrintJob {
  enum class State { Open, InPage, Finished, Failed };
  State state = State::Open;
  compat::PrinterSetup printer;
  std::string stem;        // GBK bare name without extension
  std::string folderUtf8;  // resolved output folder
  int pages = 0;
  std::vector<std::string> files;      // GBK system paths, final names
  std::vector<std::string> diskFiles;  // the same on disk, to remove on abort
  // PDF
  std::FILE* pdfFile = nullptr;
  std::string pdfTemp;  // UTF-8
  cairo_surface_t* pdf = nullptr;
  bool writeFailed = false;

  ~PrintJob() { Discard(); }

  // Drops whatever the job wrote: the temporary PDF and any finished page files.
  void Discard() {
    if (pdf) {
      cairo_surface_finish(pdf);
      cairo_surface_destroy(pdf);
      pdf = nullptr;
    }
    if (pdfFile) {
      std::fclose(pdfFile);
      pdfFile = nullptr;
    }
    if (!pdfTemp.empty()) {
      ::unlink(pdfTemp.c_str());
      pdfTemp.clear();
    }
    if (state != State::Finished) {
      for (const std::string& path : diskFiles) ::unlink(path.c_str());
      diskFiles.clear();
      files.clear();
    }
  }
};

}  // namespace compat::gdi

namespace {

thread_local std::string t_lastPrintError;
std::atomic<int> g_nextJob{1};

int Fail(const std::string& reason) {
  t_lastPrintError = reason;
  TRACE("print: %s\n", reason.c_str());
  return SP_ERROR;
}

cairo_status_t WritePdfBytes(void* closure, const unsigned char* data, unsigned int length) {
  auto* job = static_cast<PrintJob*>(closure);
  if (std::fwrite(data, 1, length, job->pdfFile) != length) {
    job->writeFailed = true;
    return CAIRO_STATUS_WRITE_ERROR;
  }
  return CAIRO_STATUS_SUCCESS;
}

// Gives a finished temporary file its final name, never replacing a file: name, then "name (2)" ...
// Returns the GBK name taken, or empty when no name could be taken.
std::string PlaceFile(const std::string& tempUtf8, const std::string& folderUtf8, const std::string& stemGbk,
                      const char* extension, std::string* diskPath) {
  for (int n = 1; n < 10000; ++n) {
    std::string name = stemGbk;
    if (n > 1) name += " (" + std::to_string(n) + ")";
    name += extension;
    std::string utf8;
    if (!gbk::ToUtf8(name, utf8)) return std::string();
    std::string target = folderUtf8 + "/" + utf8;
    // A hard link fails when the name is taken, where a rename would replace the file.
    if (::link(tempUtf8.c_str(), target.c_str()) == 0) {
      ::unlink(tempUtf8.c_str());
      *diskPath = target;
      return name;
    }
    if (errno != EEXIST) return std::string();
  }
  return std::string();
}

// A temporary file in the folder, open for writing; empty path on failure.
std::FILE* MakeTemp(const std::string& folderUtf8, std::string* path) {
  std::string pattern = folderUtf8 + "/.print-XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  int fd = ::mkstemp(buffer.data());
  if (fd < 0) return nullptr;
  std::FILE* file = ::fdopen(fd, "wb");
  if (!file) {
    ::close(fd);
    ::unlink(buffer.data());
    return nullptr;
  }
  *path = buffer.data();
  return file;
}

DcObj* PrinterDc(HDC hdc) {
  DcObj* dc = FindDc(hdc);
  return (dc && dc->kind == DcKind::Printer) ? dc : nullptr;
}

}  // namespace

namespace compat {

std::string LastPrintError() { return t_lastPrintError; }

std::string BarePrintName(const char* documentName) {
  std::string lossless;
  std::string source = documentName ? documentName : "";
  // Bytes that are not GBK would not survive the name on disk; they become '_' below.
  if (!gbk::ToUtf8(source, lossless)) gbk::FromUtf8(gbk::ToUtf8Lossy(source), source);
  std::string out;
  for (size_t at = 0; at < source.size();) {
    size_t length = gbk::CharLength(source.data() + at, source.size() - at);
    unsigned char c = static_cast<unsigned char>(source[at]);
    if (length == 2) {
      out.append(source, at, 2);
    } else if (c < 0x20 || c == 0x7F || c >= 0x80 || std::strchr("\\/:*?\"<>|", c) != nullptr) {
      out += '_';
    } else if (c == '.' && (out.empty() || out.back() == '.')) {
      // no leading dot (hidden files, "..") and no run of dots
    } else {
      out += static_cast<char>(c);
    }
    at += length;
  }
  while (!out.empty() && (out.back() == ' ' || out.back() == '.')) out.pop_back();
  out.resize(gbk::FitLength(out.data(), out.size(), 120));  // room for a counter and the extension
  if (out.empty()) out = "untitled";
  return out;
}

HDC CreatePrinterDC(const PrinterSetup& setup) {
  // At most 1200 dpi over a page of about 1.2 m: anything larger is a damaged setting.
  if (setup.widthPixels <= 0 || setup.heightPixels <= 0 || setup.dpi <= 0 || setup.dpi > 2400 ||
      setup.widthPixels > 60000 || setup.heightPixels > 60000 ||
      static_cast<long long>(setup.widthPixels) * setup.heightPixels > 200LL * 1000 * 1000) {
    return nullptr;
  }
  HDC hdc = CreatePrinterDC(setup.widthPixels, setup.heightPixels, -1);
  DcObj* dc = FindDc(hdc);
  if (!dc) return nullptr;
  dc->dpi = setup.dpi;
  dc->printer = std::make_shared<PrinterSetup>(setup);
  return hdc;
}

bool GetPrinterSetup(HDC hdc, PrinterSetup* setup) {
  DcObj* dc = PrinterDc(hdc);
  if (!dc || !dc->printer || !setup) return false;
  *setup = *dc->printer;
  return true;
}

std::vector<std::string> PrintJobFiles(HDC hdc) {
  DcObj* dc = PrinterDc(hdc);
  if (!dc || !dc->job || dc->job->state != PrintJob::State::Finished) return {};
  return dc->job->files;
}

}  // namespace compat

int StartDoc(HDC hdc, const DOCINFO* info) {
  DcObj* dc = PrinterDc(hdc);
  if (!dc || !dc->printer) return Fail("not a printer's device context");
  if (dc->job && (dc->job->state == PrintJob::State::Open || dc->job->state == PrintJob::State::InPage)) {
    return Fail("a document is already being printed on this device context");
  }
  auto job = std::make_shared<PrintJob>();
  job->printer = *dc->printer;
  job->stem = compat::BarePrintName(info ? info->lpszDocName : nullptr);
  if (job->printer.outputFolder.empty() || !compat::MakeDirectories(job->printer.outputFolder)) {
    return Fail("打印机“" + job->printer.name + "”的输出文件夹“" + job->printer.outputFolder + "”无法建立。");
  }
  job->folderUtf8 = compat::ResolvePath(job->printer.outputFolder);
  // Proves the folder writable now rather than after the pages are drawn.
  std::string probePath;
  std::FILE* probe = MakeTemp(job->folderUtf8, &probePath);
  if (!probe) {
    return Fail("打印机“" + job->printer.name + "”的输出文件夹“" + job->printer.outputFolder + "”无法写入（" +
                std::strerror(errno) + "）。");
  }
  if (job->printer.format == compat::PrintFormat::Pdf) {
    job->pdfFile = probe;
    job->pdfTemp = probePath;
    double points = 72.0 / job->printer.dpi;
    job->pdf = cairo_pdf_surface_create_for_stream(WritePdfBytes, job.get(), job->printer.widthPixels * points,
                                                   job->printer.heightPixels * points);
    std::string title;
    if (info && info->lpszDocName && gbk::ToUtf8(info->lpszDocName, title)) {
      cairo_pdf_surface_set_metadata(job->pdf, CAIRO_PDF_METADATA_TITLE, title.c_str());
    }
    if (cairo_surface_status(job->pdf) != CAIRO_STATUS_SUCCESS) return Fail("the PDF cannot be started");
  } else {
    std::fclose(probe);
    ::unlink(probePath.c_str());
  }
  dc->job = job;
  t_lastPrintError.clear();
  return g_nextJob++;
}

int StartPage(HDC hdc) {
  DcObj* dc = PrinterDc(hdc);
  if (!dc || !dc->job || dc->job->state != PrintJob::State::Open) return Fail("StartPage outside a document");
  dc->ownedTarget->Fill(0xFFFFFF);
  dc->job->state = PrintJob::State::InPage;
  return 1;
}

int EndPage(HDC hdc) {
  DcObj* dc = PrinterDc(hdc);
  if (!dc || !dc->job || dc->job->state != PrintJob::State::InPage) return Fail("EndPage without StartPage");
  PrintJob& job = *dc->job;
  compat::PixelSurface& page = *dc->ownedTarget;
  ++job.pages;
  if (job.printer.format == compat::PrintFormat::Pdf) {
    cairo_surface_t* image = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(page.AllRows()), CAIRO_FORMAT_RGB24, page.Width(), page.Height(),
        page.Width() * 4);
    cairo_t* cr = cairo_create(job.pdf);
    cairo_scale(cr, 72.0 / job.printer.dpi, 72.0 / job.printer.dpi);
    cairo_set_source_surface(cr, image, 0, 0);
    // Page pixels stay sharp when the PDF is shown larger.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_show_page(cr);
    cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(image);
    if (status != CAIRO_STATUS_SUCCESS || job.writeFailed) {
      job.state = PrintJob::State::Failed;
      job.Discard();
      return Fail("page " + std::to_string(job.pages) + " could not be written to the PDF");
    }
  } else {
    std::string temp;
    std::FILE* file = MakeTemp(job.folderUtf8, &temp);
    bool written = false;
    if (file) {
      std::fclose(file);
      written = page.WritePng(temp);
    }
    std::string disk;
    std::string name = written ? PlaceFile(temp, job.folderUtf8, job.stem + "-" + std::to_string(job.pages),
                                           ".png", &disk)
                               : std::string();
    if (name.empty()) {
      if (!temp.empty()) ::unlink(temp.c_str());
      job.state = PrintJob::State::Failed;
      job.Discard();
      return Fail("page " + std::to_string(job.pages) + " could not be written to \"" + job.printer.outputFolder +
                  "\"");
    }
    job.files.push_back(job.printer.outputFolder + "\\" + name);
    job.diskFiles.push_back(disk);
  }
  job.state = PrintJob::State::Open;
  return 1;
}

int EndDoc(HDC hdc) {
  DcObj* dc = PrinterDc(hdc);
  if (!dc || !dc->job || dc->job->state != PrintJob::State::Open) return Fail("EndDoc outside a document");
  PrintJob& job = *dc->job;
  if (job.printer.format == compat::PrintFormat::Pdf) {
    if (job.pages == 0) {
      job.Discard();  // nothing was printed: no empty file
      job.state = PrintJob::State::Finished;
      t_lastPrintError.clear();
      return 1;
    }
    cairo_surface_finish(job.pdf);
    bool ok = cairo_surface_status(job.pdf) == CAIRO_STATUS_SUCCESS && !job.writeFailed;
    cairo_surface_destroy(job.pdf);
    job.pdf = nullptr;
    ok = std::fflush(job.pdfFile) == 0 && ::fsync(::fileno(job.pdfFile)) == 0 && ok;
    ok = std::fclose(job.pdfFile) == 0 && ok;
    job.pdfFile = nullptr;
    std::string disk;
    std::string name = ok ? PlaceFile(job.pdfTemp, job.folderUtf8, job.stem, ".pdf", &disk) : std::string();
    if (name.empty()) {
      job.state = PrintJob::State::Failed;
      job.Discard();
      return Fail("the PDF could not be written to \"" + job.printer.outputFolder + "\"");
    }
    job.pdfTemp.clear();
    job.files.push_back(job.printer.outputFolder + "\\" + name);
    job.diskFiles.push_back(disk);
  }
  job.state = PrintJob::State::Finished;
  t_lastPrintError.clear();
  TRACE("print: %d page(s) of \"%s\" on \"%s\"\n", job.pages, job.stem.c_str(),
        job.printer.name.c_str());
  return 1;
}

int AbortDoc(HDC hdc) {
  DcObj* dc = PrinterDc(hdc);
  if (!dc || !dc->job || (dc->job->state != PrintJob::State::Open && dc->job->state != PrintJob::State::InPage)) {
    return SP_ERROR;
  }
  dc->job->state = PrintJob::State::Failed;
  dc->job->Discard();
  dc->job.reset();
  return 1;
}
