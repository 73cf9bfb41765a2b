// The editor defaults file cfg\graphset\Draftonset.dat, read field by field into the defaults and
// written back as the editor writes it when it closes; a short text is then drawn on a small
// window with the default text font, and with the font record as the file holds it, as a new
// text object would be.
#include "Drafton/EditorDefaults.h"
#include "afxgdi.h"
#include "fuzz_support.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {

constexpr std::size_t kFontOffset = 33;  // the LOGFONTA record in the file

void DrawText(const LOGFONTA& font) {
  static compat::PixelSurface* surface = new compat::PixelSurface(96, 96, 0xFFFFFF);
  HDC dc = compat::CreateSurfaceDC(surface, POINT{0, 0}, RECT{0, 0, 96, 96});
  if (dc == nullptr) return;
  HFONT handle = CreateFontIndirect(&font);
  HGDIOBJ old = SelectObject(dc, handle);
  SetBkMode(dc, TRANSPARENT);
  TextOut(dc, 4, 4, "1#主变", 6);
  SelectObject(dc, old);
  DeleteObject(handle);
  DeleteDC(dc);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::TempRoot& root = fuzz::TempRoot::Get();
  root.Clear();
  root.Write("cfg/graphset/Draftonset.dat", std::string(reinterpret_cast<const char*>(data), size));
  CEditorDefaults defaults;
  CRWCfgService service;
  if (service.LoadEditorSet(defaults) == 1) service.SaveEditorSet(defaults);
  DrawText(defaults.m_TextFont.lfFont);
  if (size >= kFontOffset + sizeof(LOGFONTA)) {
    LOGFONTA stored;
    std::memcpy(&stored, data + kFontOffset, sizeof stored);
    stored.lfFaceName[LF_FACESIZE - 1] = '\0';
    DrawText(stored);
  }
  return 0;
}
