// Fonts, text output and measuring, and font enumeration.
#include "paint.h"
#include "text_engine.h"
#include "text_output.h"

#include "compat/gdi/text_functions.h"
#include "compat/gbk.h"
#include "compat/geometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace compat::gdi;

namespace compat::gdi {

// The reference points into the DC's font object, so use it only while that font stays selected
// and alive. With no font selected it is an all-zero LOGFONTA, which the text engine opens as the
// CJK face with an em of 16.
const LOGFONTA& CurrentFont(const DcObj& dc) {
  static const LOGFONTA fallback{};
  return dc.st.font ? dc.st.font->lf : fallback;
}

// Works in three steps: place the text in device coordinates, move the current position if asked,
// then add outlines to an open path or paint. The result is the text's advance width on every
// return, also when nothing was painted.
int OutputText(DcObj& dc, int x, int y, UINT align, const std::string& text, const RECT* opaqueRect,
               const RECT* clipRect, bool cellBackground) {
  const LOGFONTA& lf = CurrentFont(dc);
  TextBox box = MeasureText(lf, text, dc.st.textCharExtra);
  bool updateCp = (align & TA_UPDATECP) != 0;
  // With TA_UPDATECP the text starts at the DC's current position and x and y are ignored.
  PointF ref = updateCp ? LogicalToDevice(dc, dc.st.current.x, dc.st.current.y) : LogicalToDevice(dc, x, y);
  TextPlacement at;
  at.refX = ref.x;
  at.refY = ref.y;
  at.escapement = lf.lfEscapement;
  // TA_CENTER (6) contains the TA_RIGHT bit (2), so the field is masked out whole and compared,
  // not tested bit by bit. TA_BASELINE (24) and TA_BOTTOM (8) overlap the same way below.
  switch (align & (TA_LEFT | TA_RIGHT | TA_CENTER)) {
    case TA_CENTER: at.offsetX = -box.width / 2; break;
    case TA_RIGHT: at.offsetX = -box.width; break;
    default: at.offsetX = 0; break;
  }
  switch (align & (TA_TOP | TA_BOTTOM | TA_BASELINE)) {
    case TA_BASELINE: at.offsetY = -box.baseline; break;
    case TA_BOTTOM: at.offsetY = -box.height; break;
    default: at.offsetY = 0; break;
  }
  if (updateCp) {
    // The current position moves along the text's direction by its advance.
    double a = lf.lfEscapement * M_PI / 1800.0;
    // The second test keeps centred text, which also has the TA_RIGHT bit, from counting as
    // right-aligned.
    double advance = (align & TA_RIGHT) == TA_RIGHT && (align & TA_CENTER) != TA_CENTER ? -box.width : box.width;
    // Device y grows downward while escapement turns counter-clockwise, hence the minus. With
    // escapement 900 and a width of 40, the position moves 40 pixels up and none across.
    PointF next{ref.x + advance * std::cos(a), ref.y - advance * std::sin(a)};
    // Done before the returns below, so the position advances even when the text goes to a path or
    // is clipped away.
    dc.st.current = DeviceToLogicalPoint(dc, static_cast<int>(std::lround(next.x)), static_cast<int>(std::lround(next.y)));
  }
  // Inside an open path the text only adds its outlines: neither the opaque rectangle nor the cell
  // background is painted.
  if (dc.pathOpen) {
    for (PointList& f : TextOutlines(lf, text, dc.st.textCharExtra, at)) dc.path.push_back(PathFigure{std::move(f), true});
    return box.width;
  }
  Painter painter(dc);
  if (!painter.Ready()) return box.width;
  std::uint32_t bk = compat::ColorRefToPixel(dc.st.bkColor);
  // The mapping may flip an axis, so the corners are sorted again: a top of 10 and bottom of 30
  // mapped to -10 and -30 give a top of -30.
  auto surfaceRect = [&](const RECT& r) {
    POINT a = LogicalToSurfacePoint(dc, r.left, r.top), b = LogicalToSurfacePoint(dc, r.right, r.bottom);
    return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  };
  // Must come before the glyphs, which it would otherwise cover. It does not depend on the
  // background mode.
  if (opaqueRect) {
    const RECT r = surfaceRect(*opaqueRect);
    painter.FillRect(r.left, r.top, r.right, r.bottom, SolidInk(dc.st.bkColor), R2_COPYPEN);
  }
  Region limit;
  bool limited = clipRect != nullptr;
  RECT limitRect{};
  if (limited) {
    limitRect = surfaceRect(*clipRect);
    limit = Region::FromRect(limitRect.left, limitRect.top, limitRect.right, limitRect.bottom);
  }
  // The background is the cell's four corners as a polygon, so it turns with the escapement as the
  // glyphs do.
  if (cellBackground && dc.st.bkMode == OPAQUE && !text.empty()) {
    PointList cell = CellCorners(box, at);
    for (PointF& p : cell) p = DeviceToSurface(dc, p);
    Region background = FillPolygons({cell}, ALTERNATE, painter.Bounds());
    if (limited) background = background.Intersect(limit);
    Ink ink;
    ink.fg = bk;
    painter.Fill(background, ink, R2_COPYPEN);
  }
  // Until here the placement is in device coordinates. Glyphs are compared with the painter's
  // bounds and written to the surface, so the DC's origin is added.
  TextPlacement onSurface = at;
  onSurface.refX += dc.origin.x;
  onSurface.refY += dc.origin.y;
  // Text that lies wholly outside the clip (a far-off position) is not laid out at all.
  double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
  for (const PointF& p : CellCorners(box, onSurface)) {
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
  }
  // Italic or overhanging glyphs may leave the cell, so it is widened before the test. With a
  // height of 16 the margin is 18: a cell ending at x = 80 is skipped for a clip starting at 100,
  // one ending at 85 is not.
  const double margin = box.height + 2.0;
  const RECT& clip = painter.Bounds();
  if (maxX + margin < clip.left || minX - margin > clip.right || maxY + margin < clip.top ||
      minY - margin > clip.bottom)
    return box.width;
  // Where the glyphs may land: the clip, cut by the text's own rectangle when it has one. A clip of
  // one rectangle cut by another is still one rectangle, so clipped text takes the glyph masks too.
  RECT area = clip;
  // An empty intersection ends only the glyph drawing; the opaque rectangle is already painted by
  // then.
  if (limited && !IntersectRect(&area, &clip, &limitRect)) return box.width;
  std::vector<PlacedGlyph> placed;
  placed.reserve(text.size());
  Region lines;
  RECT within;
  // The direct writes below are cropped to one rectangle only, so they need a simple clip. When
  // TextGlyphMasks returns false, for instance because a glyph has no usable mask, TextCoverage
  // further down draws the text instead.
  if (painter.SimpleClip() &&
      TextGlyphMasks(lf, text, dc.st.textCharExtra, box, onSurface, area, placed, lines, within)) {
    // Copy mode: painting each glyph's pixels is the same as painting their union once.
    std::uint32_t ink = compat::ColorRefToPixel(dc.st.textColor);
    // The glyph loops write pixels themselves instead of going through painter.Fill, so a mono
    // target's colour is converted here.
    if (painter.Mono()) ink = ToMono(ink);
    // Glyph positions are 64-bit because text may be placed far off the surface; cropping in long
    // long comes before the casts to int.
    const long long left = std::max<long long>(within.left, area.left), right = std::min<long long>(within.right, area.right);
    const long long top = std::max<long long>(within.top, area.top), bottom = std::min<long long>(within.bottom, area.bottom);
    PixelSurface& surface = *painter.Surface();
    for (const PlacedGlyph& g : placed) {
      const long long x0 = std::max(left, g.x), x1 = std::min(right, g.x + g.width);
      const long long y0 = std::max(top, g.y), y1 = std::min(bottom, g.y + g.height);
      if (x0 >= x1 || y0 >= y1) continue;
      painter.AddWork(static_cast<unsigned long long>(y1 - y0));
      // Cached masks carry runs. A glyph too large for a mask comes from DrawClippedGlyph with
      // only its byte map and takes the second loop.
      if (g.runs) {
        // Only the covered pixels are written, a run at a time.
        for (long long y = y0; y < y1; ++y) {
          std::uint32_t* row = surface.WriteRow(static_cast<int>(y));
          const int r = static_cast<int>(y - g.y);
          // rowRuns has one entry more than the glyph has rows: with {0, 2, 3}, row 0 owns runs 0
          // and 1 and row 1 owns run 2.
          for (int k = g.rowRuns[r]; k < g.rowRuns[r + 1]; ++k) {
            // Runs count from the glyph's left edge, end exclusive. With g.x = 10, run {2, 5}
            // covers 12 to 14; cropped at x0 = 13 it leaves two pixels.
            const long long a = std::max(x0, g.x + g.runs[k].x0), b = std::min(x1, g.x + g.runs[k].x1);
            if (a < b) FillPixels(row + a, b - a, ink);
          }
        }
        continue;
      }
      for (long long y = y0; y < y1; ++y) {
        // Starts at the first visible pixel so that covered[i] and row[i] match. For width 8, two
        // rows and three columns cropped off, the offset is 2 * 8 + 3 = 19.
        const unsigned char* covered = g.covered + static_cast<size_t>(y - g.y) * g.width + (x0 - g.x);
        std::uint32_t* row = surface.WriteRow(static_cast<int>(y)) + x0;
        // Without a branch per pixel: covered is 0 or 1, so -covered keeps all of ink or none.
        for (long long i = 0; i < x1 - x0; ++i) row[i] ^= (row[i] ^ ink) & (0u - covered[i]);
      }
    }
    // The underline and strike-out come back cut to the placement box only, so the text's own
    // rectangle still has to be applied.
    if (limited) lines = lines.Intersect(limit);
    if (!lines.Empty()) painter.Fill(lines, SolidInk(dc.st.textColor), R2_COPYPEN);
    return box.width;
  }
  Region glyphs = TextCoverage(lf, text, dc.st.textCharExtra, onSurface, clip);
  if (limited) glyphs = glyphs.Intersect(limit);
  painter.Fill(glyphs, SolidInk(dc.st.textColor), R2_COPYPEN);  // text ignores the raster operation
  return box.width;
}

}  // namespace compat::gdi

namespace {

// A negative length reads up to the terminating NUL. Any other length takes exactly that many
// bytes, embedded NULs included, so the buffer must hold them.
std::string TextOf(LPCSTR text, int length) {
  if (!text) return std::string();
  if (length < 0) return std::string(text);
  return std::string(text, static_cast<size_t>(length));
}

}  // namespace

// Copies the caller's LOGFONTA and forces a NUL into the last byte of the face name, so later
// string reads of the copy stay within the field.
HFONT CreateFontIndirect(const LOGFONTA* lf) {
  if (!lf) return nullptr;
  auto* f = new FontObj();
  f->lf = *lf;
  f->lf.lfFaceName[LF_FACESIZE - 1] = '\0';
  return static_cast<HFONT>(RegisterObject(f));
}

// Only the low byte of each DWORD setting is kept, the size of its LOGFONTA field.
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                 DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                 DWORD pitchAndFamily, LPCSTR face) {
  LOGFONTA lf{};
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  lf.lfItalic = static_cast<BYTE>(italic);
  lf.lfUnderline = static_cast<BYTE>(underline);
  lf.lfStrikeOut = static_cast<BYTE>(strikeOut);
  lf.lfCharSet = static_cast<BYTE>(charSet);
  lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
  lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
  lf.lfQuality = static_cast<BYTE>(quality);
  lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
  gbk::CopyToField(lf.lfFaceName, sizeof lf.lfFaceName, face);
  return CreateFontIndirect(&lf);
}

// A negative length draws empty text and does not mean NUL-terminated here. Success says the DC
// and arguments were valid, not that pixels changed.
BOOL TextOut(HDC h, int x, int y, LPCSTR text, int length) {
  DcObj* dc = FindDc(h);
  if (!dc || (!text && length > 0)) return FALSE;
  OutputText(*dc, x, y, dc->st.textAlign, TextOf(text, length < 0 ? 0 : length), nullptr, nullptr, true);
  return TRUE;
}

// One rectangle can serve as background, as clip, or as both. When it is the background, the cell
// background is switched off. Empty text with ETO_OPAQUE therefore just fills the rectangle,
// unless a path is open.
BOOL ExtTextOut(HDC h, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT length, const INT*) {
  DcObj* dc = FindDc(h);
  if (!dc || (!text && length > 0)) return FALSE;
  const RECT* opaque = (options & ETO_OPAQUE) ? rect : nullptr;
  const RECT* clip = (options & ETO_CLIPPED) ? rect : nullptr;
  OutputText(*dc, x, y, dc->st.textAlign, TextOf(text, static_cast<int>(length)), opaque, clip, !opaque);
  return TRUE;
}

// The DC's extra spacing is added after every character, the last included: advances 8 and 9 with
// an extra of 2 give 21. Empty text still reports the font's height.
BOOL GetTextExtentPoint32(HDC h, LPCSTR text, int length, LPSIZE size) {
  DcObj* dc = FindDc(h);
  if (!dc || !size || length < 0 || (!text && length > 0)) return FALSE;
  TextBox box = MeasureText(CurrentFont(*dc), TextOf(text, length), dc->st.textCharExtra);
  size->cx = box.width;
  size->cy = box.height;
  return TRUE;
}

BOOL GetTextMetrics(HDC h, LPTEXTMETRIC tm) {
  DcObj* dc = FindDc(h);
  if (!dc || !tm) return FALSE;
  const LOGFONTA& lf = CurrentFont(*dc);
  FontMetricsPx m = MeasureFont(lf);
  *tm = TEXTMETRICA{};
  tm->tmHeight = m.height;
  tm->tmAscent = m.ascent;
  tm->tmDescent = m.descent;
  tm->tmInternalLeading = m.internalLeading;
  tm->tmExternalLeading = 0;
  tm->tmAveCharWidth = m.aveCharWidth;
  tm->tmMaxCharWidth = m.maxCharWidth;
  // A weight of 0 means "don't care" and is reported as normal.
  tm->tmWeight = lf.lfWeight ? lf.lfWeight : FW_NORMAL;
  tm->tmDigitizedAspectX = 96;
  tm->tmDigitizedAspectY = 96;
  tm->tmFirstChar = 0x20;
  tm->tmLastChar = 0xFF;
  tm->tmDefaultChar = 0x1F;
  tm->tmBreakChar = 0x20;
  tm->tmItalic = lf.lfItalic;
  tm->tmUnderlined = lf.lfUnderline;
  tm->tmStruckOut = lf.lfStrikeOut;
  // Keeps the font family in the high four bits and replaces the pitch bits: 0x31 becomes 0x36.
  tm->tmPitchAndFamily = static_cast<BYTE>((lf.lfPitchAndFamily & 0xF0) | 0x06);  // variable pitch, TrueType
  tm->tmCharSet = lf.lfCharSet;
  return TRUE;
}

int GetTextFace(HDC h, int size, LPSTR face) {
  DcObj* dc = FindDc(h);
  if (!dc) return 0;
  const LOGFONTA& lf = CurrentFont(*dc);
  size_t length = gbk::FieldLength(lf.lfFaceName, sizeof lf.lfFaceName);
  // Without a buffer the answer is the size to allocate, terminating NUL included.
  if (!face) return static_cast<int>(length + 1);
  // Must precede the cast to size_t, which would turn a negative size into a huge one.
  if (size <= 0) return 0;
  return static_cast<int>(gbk::CopyToField(face, static_cast<size_t>(size), gbk::FieldText(lf.lfFaceName, sizeof lf.lfFaceName)));
}

// The caller's array needs last - first + 1 entries. Each byte value is measured alone and without
// the DC's extra spacing, unlike GetTextExtentPoint32.
BOOL GetCharWidth32(HDC h, UINT first, UINT last, INT* widths) {
  DcObj* dc = FindDc(h);
  if (!dc || !widths || last < first || last > 0xFF) return FALSE;
  for (UINT c = first; c <= last; ++c) {
    std::string one(1, static_cast<char>(c));
    widths[c - first] = MeasureText(CurrentFont(*dc), one, 0).width;
  }
  return TRUE;
}

namespace {

// The faces the editor can offer: the system's Chinese faces and the common Latin ones.
const char* const kFaceList[] = {"宋体", "新宋体", "黑体", "楷体", "仿宋", "微软雅黑", "Arial", "Times New Roman",
                                 "Courier New"};

}  // namespace

// Offers the fixed list above, whether or not matching font files are installed. Returns the last
// callback's result, 1 when no face matched, and 0 for a bad DC or missing callback.
int EnumFontFamiliesEx(HDC h, LPLOGFONT filter, FONTENUMPROC proc, LPARAM param, DWORD) {
  if (!FindDc(h) || !proc) return 0;
  std::string wanted = filter ? gbk::FieldText(filter->lfFaceName, sizeof filter->lfFaceName) : std::string();
  BYTE charset = filter ? filter->lfCharSet : DEFAULT_CHARSET;
  int result = 1;
  for (const char* face : kFaceList) {
    if (!wanted.empty() && gbk::CompareNoCase(wanted, face) != 0) continue;
    // The Chinese names start with a byte of 0x80 or more, the Latin ones with an ASCII letter.
    bool latin = static_cast<unsigned char>(face[0]) < 0x80;
    BYTE faceCharset = latin ? ANSI_CHARSET : GB2312_CHARSET;
    // DEFAULT_CHARSET lets every face through; GB2312_CHARSET leaves the six Chinese faces and
    // ANSI_CHARSET the three Latin ones.
    if (charset != DEFAULT_CHARSET && charset != faceCharset) continue;
    ENUMLOGFONTEXA elf{};
    elf.elfLogFont.lfHeight = 16;
    elf.elfLogFont.lfWeight = FW_NORMAL;
    elf.elfLogFont.lfCharSet = faceCharset;
    elf.elfLogFont.lfOutPrecision = OUT_STROKE_PRECIS;
    elf.elfLogFont.lfClipPrecision = CLIP_STROKE_PRECIS;
    elf.elfLogFont.lfQuality = DRAFT_QUALITY;
    elf.elfLogFont.lfPitchAndFamily = VARIABLE_PITCH | FF_DONTCARE;
    gbk::CopyToField(elf.elfLogFont.lfFaceName, sizeof elf.elfLogFont.lfFaceName, face);
    gbk::CopyToField(reinterpret_cast<char*>(elf.elfFullName), sizeof elf.elfFullName, face);
    gbk::CopyToField(reinterpret_cast<char*>(elf.elfStyle), sizeof elf.elfStyle, "Regular");
    gbk::CopyToField(reinterpret_cast<char*>(elf.elfScript), sizeof elf.elfScript, latin ? "Western" : "CHINESE_GB2312");
    NEWTEXTMETRICEXA ntm{};
    FontMetricsPx m = MeasureFont(elf.elfLogFont);
    ntm.ntmTm.tmHeight = m.height;
    ntm.ntmTm.tmAscent = m.ascent;
    ntm.ntmTm.tmDescent = m.descent;
    ntm.ntmTm.tmAveCharWidth = m.aveCharWidth;
    ntm.ntmTm.tmMaxCharWidth = m.maxCharWidth;
    ntm.ntmTm.tmWeight = FW_NORMAL;
    ntm.ntmTm.tmCharSet = faceCharset;
    // Both structures are locals of this pass, so the callback must copy what it wants to keep.
    // The LOGFONT pointer is the start of the whole ENUMLOGFONTEXA.
    result = proc(&elf.elfLogFont, &ntm.ntmTm, TRUETYPE_FONTTYPE, param);
    if (result == 0) break;
  }
  return result;
}

int EnumFontFamilies(HDC h, LPCSTR family, FONTENUMPROC proc, LPARAM param) {
  LOGFONTA filter{};
  // Needed because a zeroed charset is ANSI_CHARSET, which would filter out the Chinese faces. A
  // null family leaves the name empty and so lists every face.
  filter.lfCharSet = DEFAULT_CHARSET;
  if (family) gbk::CopyToField(filter.lfFaceName, sizeof filter.lfFaceName, family);
  return EnumFontFamiliesEx(h, &filter, proc, param, 0);
}
