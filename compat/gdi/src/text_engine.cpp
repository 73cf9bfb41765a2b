// Text with FreeType font files through cairo: the CJK face stands in for the system's Chinese
// faces and fills in glyphs the Latin faces lack. Glyphs are placed one after another by their
// advances (no kerning), which is how the system's texts were laid out.
#include "text_engine.h"

#include "compat/gdi/constants.h"
#include "compat/gbk.h"

#include <cairo-ft.h>
#include <cairo.h>

#include "cairo_mask.h"
#include <ft2build.h>
#include FT_FREETYPE_H

#include "paint.h"

#include "compat/gdi/device.h"
#include "compat/gdi/drawing_speed.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <tuple>
#include <unordered_map>

namespace compat::gdi {

namespace {

enum class Family { Cjk, Sans, Serif, Mono };

// Font files by family, the first that exists wins; every family falls back to the CJK face.
const char* const kCjkFiles[] = {"/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
                                 "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"};
const char* const kSansFiles[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
const char* const kSerifFiles[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf"};
const char* const kMonoFiles[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"};

bool Exists(const char* path) {
  struct stat st;
  return ::stat(path, &st) == 0;
}

// The system's Chinese faces (GBK names) and the usual Latin names of them.
bool IsChineseFace(const std::string& face) {
  static const char* const kFaces[] = {"宋体", "新宋体", "黑体", "楷体", "仿宋", "微软雅黑", "楷体_GB2312",
                                       "仿宋_GB2312", "隶书", "幼圆", "华文宋体", "华文楷体", "SimSun", "NSimSun",
                                       "SimHei", "KaiTi", "FangSong", "Microsoft YaHei", "System", "MS Shell Dlg",
                                       "MS Sans Serif", "Fixedsys"};
  if (face.empty()) return true;
  for (const char* f : kFaces)
    if (gbk::CompareNoCase(face, f) == 0) return true;
  return false;
}

Family FamilyOfFace(const LOGFONTA& lf) {
  std::string face = gbk::FieldText(lf.lfFaceName, sizeof lf.lfFaceName);
  if (IsChineseFace(face)) return Family::Cjk;
  std::string upper = gbk::ToUpper(face);
  if (upper.find("COURIER") != std::string::npos || upper.find("MONO") != std::string::npos ||
      (lf.lfPitchAndFamily & 0x03) == FIXED_PITCH)
    return Family::Mono;
  if (upper.find("TIMES") != std::string::npos || upper.find("SERIF") != std::string::npos ||
      upper.find("ROMAN") != std::string::npos || (lf.lfPitchAndFamily & 0xF0) == FF_ROMAN)
    return upper.find("SANS") != std::string::npos ? Family::Sans : Family::Serif;
  return Family::Sans;
}

// The family of a font, looked up from its face name once: a label is measured and drawn with
// the same few fonts over and over, and the lookup compares and upper-cases texts.
Family FamilyOf(const LOGFONTA& lf) {
  if (!FastPaths()) return FamilyOfFace(lf);
  struct Known {
    char face[LF_FACESIZE];
    BYTE pitchAndFamily;
    Family family;
  };
  constexpr size_t kKnownFaces = 16;
  static thread_local Known known[kKnownFaces];
  static thread_local size_t count = 0, next = 0;
  for (size_t i = 0; i < count; ++i) {
    const Known& k = known[i];
    if (k.pitchAndFamily == lf.lfPitchAndFamily && std::strncmp(k.face, lf.lfFaceName, LF_FACESIZE) == 0)
      return k.family;
  }
  const Family family = FamilyOfFace(lf);
  Known& k = known[next];
  next = (next + 1) % kKnownFaces;
  if (count < kKnownFaces) ++count;
  std::memcpy(k.face, lf.lfFaceName, LF_FACESIZE);
  k.pitchAndFamily = lf.lfPitchAndFamily;
  k.family = family;
  return family;
}

// Faces are loaded once and kept for the life of the process.
class FaceTable {
 public:
  static FaceTable& Instance() {
    static FaceTable* table = new FaceTable();  // never destroyed: cairo may hold its faces at exit
    return *table;
  }
  // The cairo face of a family and style; the CJK face when the family has no file; null when
  // no font file at all is installed.
  cairo_font_face_t* Face(Family family, bool bold, bool italic) {
    std::lock_guard<std::mutex> lock(m_mutex);
    int key = static_cast<int>(family) * 4 + (bold ? 2 : 0) + (italic ? 1 : 0);
    auto it = m_faces.find(key);
    if (it != m_faces.end()) return it->second;
    // Every cairo face gets an FT_Face of its own: cairo remembers the size it last set on a face,
    // so two cairo faces sharing one would render at each other's sizes.
    FT_Face ft = LoadFile(family, key);
    if (!ft && family != Family::Cjk) ft = LoadFile(Family::Cjk, key);
    cairo_font_face_t* face = nullptr;
    if (ft) {
      face = cairo_ft_font_face_create_for_ft_face(ft, 0);
      unsigned synth = (bold ? CAIRO_FT_SYNTHESIZE_BOLD : 0) | (italic ? CAIRO_FT_SYNTHESIZE_OBLIQUE : 0);
      if (synth) cairo_ft_font_face_set_synthesize(face, synth);
    }
    m_faces[key] = face;
    return face;
  }

 private:
  FaceTable() {
    if (FT_Init_FreeType(&m_library) != 0) m_library = nullptr;
  }
  // The face of a family's file for one cairo face (key); null when no file loads.
  FT_Face LoadFile(Family family, int key) {
    auto it = m_ft.find(std::make_pair(family, key));
    if (it != m_ft.end()) return it->second;
    FT_Face face = nullptr;
    auto tryFiles = [&](const char* const* files, size_t n) {
      for (size_t i = 0; i < n && !face; ++i)
        if (m_library && Exists(files[i]) && FT_New_Face(m_library, files[i], 0, &face) != 0) face = nullptr;
    };
    switch (family) {
      case Family::Cjk: tryFiles(kCjkFiles, std::size(kCjkFiles)); break;
      case Family::Sans: tryFiles(kSansFiles, std::size(kSansFiles)); break;
      case Family::Serif: tryFiles(kSerifFiles, std::size(kSerifFiles)); break;
      case Family::Mono: tryFiles(kMonoFiles, std::size(kMonoFiles)); break;
    }
    m_ft[std::make_pair(family, key)] = face;
    return face;
  }

  std::mutex m_mutex;
  FT_Library m_library = nullptr;
  std::map<std::pair<Family, int>, FT_Face> m_ft;
  std::map<int, cairo_font_face_t*> m_faces;
};

// The widest glyph cell asked of cairo, in pixels (4 times the tallest em), well inside what the
// font engine scales.
constexpr double kMaxScaledWidth = 16384;

struct ScaledFontDeleter {
  void operator()(cairo_scaled_font_t* f) const { cairo_scaled_font_destroy(f); }
};
using ScaledFont = std::unique_ptr<cairo_scaled_font_t, ScaledFontDeleter>;

ScaledFont MakeScaled(cairo_font_face_t* face, double em, double stretch) {
  if (!face) return nullptr;
  // A size the font engine refuses puts the shared face in error for the rest of the process (and
  // leaks): such widths are never asked for.
  const double across = em * stretch;
  if (!std::isfinite(across) || across <= 0 || across > kMaxScaledWidth) return nullptr;
  cairo_matrix_t fontMatrix, identity;
  cairo_matrix_init_scale(&fontMatrix, em * stretch, em);
  cairo_matrix_init_identity(&identity);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
  ScaledFont f(cairo_scaled_font_create(face, &fontMatrix, &identity, options));
  cairo_font_options_destroy(options);
  if (cairo_scaled_font_status(f.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  return f;
}

// Cell height over em size of a face (for positive heights, which name the cell).
double CellPerEm(cairo_font_face_t* face) {
  ScaledFont f = MakeScaled(face, 100, 1);
  if (!f) return 1;
  cairo_font_extents_t e;
  cairo_scaled_font_extents(f.get(), &e);
  double cell = e.ascent + e.descent;
  return cell > 0 ? cell / 100 : 1;
}

// Where a character's glyph comes from and how far it moves the pen.
struct GlyphInfo {
  bool fallback = false;
  unsigned index = 0;
  double advance = 0;  // rounded
};

// The fonts a text is drawn with, sized for a LOGFONTA.
struct Fonts {
  Family family = Family::Cjk;
  double em = 16;
  ScaledFont primary;   // the face asked for
  ScaledFont fallback;  // the CJK face, for glyphs the primary lacks
  double ascent = 0, descent = 0;
  unsigned long long id = 0;  // never reused: keys the glyph masks of these fonts
  // Characters looked up so far (bounded: cleared when full).
  mutable std::mutex mutex;
  mutable std::unordered_map<unsigned, GlyphInfo> glyphs;
  mutable double xWidth = -1;  // advance of "x", once measured
};
using FontsPtr = std::shared_ptr<const Fonts>;

constexpr size_t kGlyphInfoLimit = 4096;
constexpr size_t kOpenFontsLimit = 64;

FontsPtr OpenUncached(const LOGFONTA& lf, double stretch);

// Opened fonts by what sizes them: opening (and measuring the cell of positive heights) costs far
// more than drawing a label. Bounded: cleared when full; fonts in use stay alive with their users.
FontsPtr Open(const LOGFONTA& lf, double stretch) {
  if (!FastPaths()) return OpenUncached(lf, stretch);
  struct Key {
    Family family;
    bool bold, italic;
    LONG height;
    double stretch;
    bool operator<(const Key& o) const {
      return std::tie(family, bold, italic, height, stretch) < std::tie(o.family, o.bold, o.italic, o.height, o.stretch);
    }
  };
  static std::mutex mutex;
  static std::map<Key, FontsPtr>* cache = new std::map<Key, FontsPtr>();  // never destroyed, as the faces
  Key key{FamilyOf(lf), lf.lfWeight >= 600, lf.lfItalic != 0, lf.lfHeight, stretch};
  {
    std::lock_guard<std::mutex> lock(mutex);
    auto it = cache->find(key);
    if (it != cache->end()) return it->second;
  }
  FontsPtr fonts = OpenUncached(lf, stretch);
  std::lock_guard<std::mutex> lock(mutex);
  if (cache->size() >= kOpenFontsLimit) cache->clear();
  (*cache)[key] = fonts;
  return fonts;
}

FontsPtr OpenUncached(const LOGFONTA& lf, double stretch) {
  static std::atomic<unsigned long long> nextId{1};
  auto made = std::make_shared<Fonts>();
  Fonts& f = *made;
  f.id = nextId.fetch_add(1);
  FaceTable& table = FaceTable::Instance();
  f.family = FamilyOf(lf);
  bool bold = lf.lfWeight >= 600, italic = lf.lfItalic != 0;
  cairo_font_face_t* face = table.Face(f.family, bold, italic);
  cairo_font_face_t* cjk = table.Face(Family::Cjk, bold, italic);
  if (lf.lfHeight < 0)
    f.em = -static_cast<double>(lf.lfHeight);
  else
    f.em = (lf.lfHeight == 0 ? 16 : lf.lfHeight) / CellPerEm(face);
  f.em = std::min(std::max(f.em, 1.0), 4096.0);
  f.primary = MakeScaled(face, f.em, stretch);
  if (face != cjk) f.fallback = MakeScaled(cjk, f.em, stretch);
  if (f.primary) {
    cairo_font_extents_t e;
    cairo_scaled_font_extents(f.primary.get(), &e);
    f.ascent = std::round(e.ascent);
    f.descent = std::round(e.descent);
  }
  return made;
}

// UTF-8 -> code points (the text came from GBK through the converter, so it is well formed).
std::vector<unsigned> CodePoints(const std::string& utf8) {
  std::vector<unsigned> out;
  for (size_t i = 0; i < utf8.size();) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    unsigned cp = n == 1 ? c : c & (0xFF >> (n + 1));
    for (int k = 1; k < n && i + k < utf8.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    out.push_back(cp);
    i += n;
  }
  return out;
}

// The code points of a GBK text. Plain ASCII needs no converter, and a text is usually measured
// and drawn in turn, so the last one converted on the thread is kept.
std::vector<unsigned> TextCodePoints(const std::string& gbkText) {
  if (!FastPaths()) return CodePoints(gbk::ToUtf8Lossy(gbkText));
  if (gbk::IsAscii(gbkText)) return std::vector<unsigned>(gbkText.begin(), gbkText.end());
  static thread_local std::string lastText;
  static thread_local std::vector<unsigned> lastPoints;
  if (gbkText != lastText) {
    lastPoints = CodePoints(gbk::ToUtf8Lossy(gbkText));
    lastText = gbkText;
  }
  return lastPoints;
}

struct GlyphRun {
  cairo_scaled_font_t* font;
  std::vector<cairo_glyph_t> glyphs;
};

struct Laid {
  std::vector<GlyphRun> runs;
  double width = 0;
};

unsigned GlyphIndex(cairo_scaled_font_t* font, unsigned cp) {
  FT_Face face = cairo_ft_scaled_font_lock_face(font);
  unsigned index = face ? FT_Get_Char_Index(face, cp) : 0;
  cairo_ft_scaled_font_unlock_face(font);
  return index;
}

// Glyphs placed from (0, baseline) along x.
Laid Layout(const Fonts& f, const std::string& gbkText, int charExtra, double baseline) {
  Laid out;
  if (!f.primary) return out;
  double x = 0;
  const bool cached = FastPaths();
  for (unsigned cp : TextCodePoints(gbkText)) {
    GlyphInfo info;
    bool known = false;
    if (cached) {
      std::lock_guard<std::mutex> lock(f.mutex);
      auto it = f.glyphs.find(cp);
      if (it != f.glyphs.end()) {
        info = it->second;
        known = true;
      }
    }
    if (!known) {
      info.index = GlyphIndex(f.primary.get(), cp);
      if (info.index == 0 && f.fallback) {
        unsigned other = GlyphIndex(f.fallback.get(), cp);
        if (other) {
          info.fallback = true;
          info.index = other;
        }
      }
      cairo_glyph_t g{info.index, 0, 0};
      cairo_text_extents_t e;
      cairo_scaled_font_glyph_extents(info.fallback ? f.fallback.get() : f.primary.get(), &g, 1, &e);
      info.advance = std::round(e.x_advance);
      if (cached) {
        std::lock_guard<std::mutex> lock(f.mutex);
        if (f.glyphs.size() >= kGlyphInfoLimit) f.glyphs.clear();
        f.glyphs.emplace(cp, info);
      }
    }
    cairo_scaled_font_t* font = info.fallback ? f.fallback.get() : f.primary.get();
    cairo_glyph_t g{info.index, x, baseline};
    if (out.runs.empty() || out.runs.back().font != font) out.runs.push_back(GlyphRun{font, {}});
    out.runs.back().glyphs.push_back(g);
    x += info.advance + charExtra;
  }
  out.width = x;
  return out;
}

// A text laid out once for its fonts, spacing and baseline: a label is measured and drawn over and
// over with the same font, so the last few layouts of the thread are kept. The fonts' id is never
// reused, so a layout of fonts since closed is never found again; a new size or face of the text
// opens other fonts and so lays the text out anew.
const Laid& LaidOut(const Fonts& f, const std::string& gbkText, int charExtra, double baseline) {
  struct Kept {
    unsigned long long fontsId = 0;
    int charExtra = 0;
    double baseline = 0;
    std::string text;
    Laid laid;
  };
  constexpr size_t kKeptLayouts = 32;
  static thread_local Kept kept[kKeptLayouts];
  static thread_local size_t next = 0;
  static thread_local Laid uncached;
  if (!FastPaths() || f.id == 0) {
    uncached = Layout(f, gbkText, charExtra, baseline);
    return uncached;
  }
  for (const Kept& k : kept) {
    if (k.fontsId == f.id && k.charExtra == charExtra && k.baseline == baseline && k.text == gbkText) return k.laid;
  }
  Kept& k = kept[next];
  next = (next + 1) % kKeptLayouts;
  k.laid = Layout(f, gbkText, charExtra, baseline);
  k.fontsId = f.id;
  k.charExtra = charExtra;
  k.baseline = baseline;
  k.text = gbkText;
  return k.laid;
}

double WidthScale(const LOGFONTA& lf) {
  if (lf.lfWidth == 0) return 1;
  LOGFONTA natural = lf;
  natural.lfWidth = 0;
  int ave = MeasureFont(natural).aveCharWidth;
  return ave > 0 ? std::fabs(static_cast<double>(lf.lfWidth)) / ave : 1;
}

// Sets up a cairo context so that the cell's top-left lands where the placement says.
void Place(cairo_t* cr, const TextPlacement& at, double originX, double originY) {
  cairo_translate(cr, at.refX - originX, at.refY - originY);
  cairo_rotate(cr, -at.escapement * M_PI / 1800.0);
  cairo_translate(cr, at.offsetX, at.offsetY);
}

// The underline and strike-out of a text in its cell's frame (x, y, width, height each, whole
// pixels), as many as the font asks for.
struct LineBox {
  double x, y, width, height;
};
int TextLineBoxes(const LOGFONTA& lf, const Fonts& f, double width, LineBox (&out)[2]) {
  const double thickness = std::max(1.0, std::round(f.em / 16));
  int n = 0;
  if (lf.lfUnderline) out[n++] = LineBox{0, f.ascent + std::max(1.0, std::round(f.descent / 2)), width, thickness};
  if (lf.lfStrikeOut) out[n++] = LineBox{0, f.ascent - std::round(f.ascent / 3), width, thickness};
  return n;
}

// Glyphs, underline and strike-out of a text as a cairo path in the current context.
void TextPath(cairo_t* cr, const LOGFONTA& lf, const Fonts& f, const Laid& laid) {
  for (const GlyphRun& run : laid.runs) {
    cairo_set_scaled_font(cr, run.font);
    cairo_glyph_path(cr, run.glyphs.data(), static_cast<int>(run.glyphs.size()));
  }
  LineBox lines[2];
  for (int i = 0, n = TextLineBoxes(lf, f, laid.width, lines); i < n; ++i)
    cairo_rectangle(cr, lines[i].x, lines[i].y, lines[i].width, lines[i].height);
}

// The metrics of a font, measured afresh.
FontMetricsPx MeasureFontUncached(const LOGFONTA& lf) {
  FontMetricsPx out;
  FontsPtr opened = Open(lf, 1);
  const Fonts& f = *opened;
  if (!f.primary) return out;
  out.ascent = static_cast<int>(f.ascent);
  out.descent = static_cast<int>(f.descent);
  out.height = out.ascent + out.descent;
  if (lf.lfHeight > 0) {  // a positive height is the cell height itself
    out.descent += lf.lfHeight - out.height;
    out.height = lf.lfHeight;
  }
  out.internalLeading = std::max(0, out.height - static_cast<int>(std::lround(f.em)));
  double xWidth;
  {
    std::lock_guard<std::mutex> lock(f.mutex);
    xWidth = f.xWidth;
  }
  if (xWidth < 0) {
    xWidth = Layout(f, "x", 0, 0).width;
    std::lock_guard<std::mutex> lock(f.mutex);
    f.xWidth = xWidth;
  }
  // The width's magnitude; INT_MIN has none in an int.
  const long long width = std::min<long long>(std::llabs(static_cast<long long>(lf.lfWidth)), 0x7FFFFFFF);
  out.aveCharWidth = width ? static_cast<int>(width) : std::max(1, static_cast<int>(xWidth));
  out.maxCharWidth = std::max(out.aveCharWidth, static_cast<int>(std::lround(f.em)));
  return out;
}

}  // namespace

FontMetricsPx MeasureFont(const LOGFONTA& lf) {
  // Each string drawn or measured asks for the metrics of its font (and of that font at its
  // natural width) several times: the last few answers are kept, by the font's every byte.
  struct Measured {
    LOGFONTA font;
    FontMetricsPx metrics;
  };
  constexpr size_t kKept = 4;
  thread_local Measured kept[kKept];
  thread_local size_t keptCount = 0, nextSlot = 0;
  const bool remember = FastPaths();
  if (remember) {
    for (size_t i = 0; i < keptCount; ++i) {
      if (std::memcmp(&kept[i].font, &lf, sizeof lf) == 0) return kept[i].metrics;
    }
  }
  const FontMetricsPx out = MeasureFontUncached(lf);
  if (remember) {
    kept[nextSlot] = Measured{lf, out};
    nextSlot = (nextSlot + 1) % kKept;
    keptCount = std::min(keptCount + 1, kKept);
  }
  return out;
}

TextBox MeasureText(const LOGFONTA& lf, const std::string& gbkText, int charExtra) {
  TextBox box;
  FontMetricsPx fm = MeasureFont(lf);
  box.height = fm.height;
  box.baseline = fm.ascent;
  if (gbkText.empty()) return box;
  FontsPtr opened = Open(lf, WidthScale(lf));
  box.width = static_cast<int>(LaidOut(*opened, gbkText, charExtra, 0).width);
  return box;
}

PointList CellCorners(const TextBox& box, const TextPlacement& at) {
  double a = at.escapement * M_PI / 1800.0, c = std::cos(a), s = std::sin(a);
  auto map = [&](double x, double y) {
    x += at.offsetX;
    y += at.offsetY;
    return PointF{at.refX + x * c + y * s, at.refY - x * s + y * c};
  };
  return {map(0, 0), map(box.width, 0), map(box.width, box.height), map(0, box.height)};
}

namespace {
// Thin strokes a glyph's own hinting leaves out. Some faces' instructions switch the rasteriser's
// dropout control off, and at small sizes a stroke thinner than a pixel that falls between pixel
// centres then vanishes (a '-' at 12 px, the hanzi for one). Along every pixel-centre line across
// the glyph, a stretch of its inside that holds no pixel centre gets the pixel at its middle.
// Everything is worked out from the glyph's outline about its own origin, so a glyph drawn at two
// places gets the same pixels moved, as its image is.
class Dropouts {
 public:
  // Marks the pixels for the glyph outline in cr's current path (then cleared), given in device
  // pixels from the glyph's origin, on an A8 surface whose data is flushed, with the origin at
  // whole pixel (originX, originY).
  void Fill(cairo_t* cr, unsigned char* data, int stride, int w, int h, long long originX, long long originY) {
    cairo_matrix_t saved;
    cairo_get_matrix(cr, &saved);
    cairo_identity_matrix(cr);
    cairo_path_t* path = cairo_copy_path_flat(cr);
    cairo_set_matrix(cr, &saved);
    cairo_new_path(cr);
    m_edges.clear();
    PointF first{0, 0}, last{0, 0};
    bool open = false;
    auto close = [&] {
      if (open) AddEdge(last, first);
      open = false;
    };
    for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
      const cairo_path_data_t& d = path->data[i];
      if (d.header.type == CAIRO_PATH_CLOSE_PATH) {
        close();
        continue;
      }
      if (d.header.length < 2) continue;
      const PointF p{path->data[i + 1].point.x, path->data[i + 1].point.y};
      if (d.header.type == CAIRO_PATH_MOVE_TO) {
        close();
        first = last = p;
        open = true;
      } else if (d.header.type == CAIRO_PATH_LINE_TO && open) {
        AddEdge(last, p);
        last = p;
      }
    }
    close();
    cairo_path_destroy(path);
    // Down each pixel column, then along each row.
    Scan(false, [&](long long column, long long row) { Set(data, stride, w, h, originX + column, originY + row); });
    Scan(true, [&](long long row, long long column) { Set(data, stride, w, h, originX + column, originY + row); });
  }

 private:
  struct Edge {
    double x0, y0, x1, y1;
  };
  struct Crossing {
    long long line;
    double at;
    int dir;
    bool operator<(const Crossing& o) const { return line != o.line ? line < o.line : at < o.at; }
  };
  void AddEdge(const PointF& a, const PointF& b) {
    if (std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(b.x) && std::isfinite(b.y))
      m_edges.push_back(Edge{a.x, a.y, b.x, b.y});
  }
  static void Set(unsigned char* data, long long stride, long long w, long long h, long long x, long long y) {
    if (x >= 0 && y >= 0 && x < w && y < h) data[static_cast<size_t>(y) * stride + static_cast<size_t>(x)] = 255;
  }
  // Crossings of the edges with the lines through pixel centres (x = line + 0.5, or y when across),
  // then the inside stretches of each line by the non-zero rule.
  template <class Mark>
  void Scan(bool across, Mark mark) {
    m_crossings.clear();
    for (const Edge& e : m_edges) {
      const double u0 = across ? e.y0 : e.x0, u1 = across ? e.y1 : e.x1;
      const double v0 = across ? e.x0 : e.y0, v1 = across ? e.x1 : e.y1;
      if (u0 == u1) continue;
      const double lo = std::min(u0, u1), hi = std::max(u0, u1);
      if (hi - lo > 1 << 16) continue;  // no glyph is that large
      const int dir = u1 > u0 ? 1 : -1;
      // Lines whose centre c + 0.5 lies in [lo, hi).
      for (long long c = static_cast<long long>(std::ceil(lo - 0.5)); c + 0.5 < hi; ++c)
        m_crossings.push_back(Crossing{c, v0 + (c + 0.5 - u0) * (v1 - v0) / (u1 - u0), dir});
    }
    std::sort(m_crossings.begin(), m_crossings.end());
    int winding = 0;
    for (size_t i = 0; i < m_crossings.size(); ++i) {
      const Crossing& c = m_crossings[i];
      if (i > 0 && m_crossings[i - 1].line != c.line) winding = 0;
      const int before = winding;
      winding += c.dir;
      if (before != 0 || winding == 0 || i + 1 >= m_crossings.size() || m_crossings[i + 1].line != c.line) continue;
      // An inside stretch starts at c: find where it ends.
      int inside = winding;
      size_t j = i + 1;
      for (; j < m_crossings.size() && m_crossings[j].line == c.line; ++j) {
        inside += m_crossings[j].dir;
        if (inside == 0) break;
      }
      if (j >= m_crossings.size() || m_crossings[j].line != c.line) continue;
      const double from = c.at, to = m_crossings[j].at;
      // No pixel centre p + 0.5 with from <= p + 0.5 < to: the rasteriser drew nothing there.
      if (std::ceil(from - 0.5) + 0.5 >= to) mark(c.line, static_cast<long long>(std::floor((from + to) / 2)));
    }
  }
  std::vector<Edge> m_edges;
  std::vector<Crossing> m_crossings;
};

// Where cairo puts the image of a glyph whose origin falls at device point v: the origin rounded
// to a whole pixel, halves upward; the image itself is the same wherever it goes.
long long GlyphPixel(double v) { return static_cast<long long>(std::floor(v + 0.5)); }

// The pixels a glyph at user point (glyph.x, glyph.y) of cr leaves out by its hinting, marked on
// the flushed A8 surface (see Dropouts).
void FillDropouts(cairo_t* cr, cairo_surface_t* surface, const cairo_glyph_t& glyph) {
  static thread_local Dropouts dropouts;
  double ox = glyph.x, oy = glyph.y;
  cairo_user_to_device(cr, &ox, &oy);
  if (!(std::fabs(ox) < 1e9) || !(std::fabs(oy) < 1e9)) return;
  // The outline about the glyph's own origin, turned as the context turns it.
  cairo_matrix_t saved, turn;
  cairo_get_matrix(cr, &saved);
  turn = saved;
  turn.x0 = turn.y0 = 0;
  cairo_set_matrix(cr, &turn);
  const cairo_glyph_t atOrigin{glyph.index, 0, 0};
  cairo_new_path(cr);
  cairo_glyph_path(cr, &atOrigin, 1);
  dropouts.Fill(cr, cairo_image_surface_get_data(surface), cairo_image_surface_get_stride(surface),
                cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface), GlyphPixel(ox),
                GlyphPixel(oy));
  cairo_set_matrix(cr, &saved);
}

}  // namespace

namespace {

// The pixels one glyph covers, drawn alone with its origin on a pixel and turned by escapement
// (tenths of a degree, counter-clockwise) as text placed that way turns it: cairo draws a glyph's
// image once and puts it at its origin rounded to a whole pixel, so the glyph drawn anywhere
// covers the same pixels moved to that rounded origin.
struct GlyphMask {
  bool usable = false;  // false when the glyph did not fit the surface it was drawn on
  bool oversized = false;  // too large for a mask (Oversized): drawn each time by its outline
  int left = 0, top = 0;  // of the mask, from the glyph origin
  int width = 0, height = 0;
  std::vector<unsigned char> covered;  // width * height, 0 or 1
  // The same pixels as runs, row by row (see PlacedGlyph): a text paints them without a test per pixel.
  std::vector<CoveredRun> runs;
  std::vector<int> rowRuns;  // height + 1 entries
  size_t Bytes() const {
    return sizeof(GlyphMask) + covered.capacity() + runs.capacity() * sizeof(CoveredRun) +
           rowRuns.capacity() * sizeof(int);
  }
};
using GlyphMaskPtr = std::shared_ptr<const GlyphMask>;

// The turn of text placed with escapement, as Place sets it.
double TurnAngle(int escapement) { return -escapement * M_PI / 1800.0; }

// A glyph's ink box turned as text with escapement turns it, about the glyph's origin (device
// pixels); false when the font gives no finite box.
bool TurnedInkBox(cairo_scaled_font_t* font, unsigned index, int escapement, double& minX, double& minY,
                  double& maxX, double& maxY, cairo_text_extents_t& e) {
  cairo_glyph_t g{index, 0, 0};
  cairo_scaled_font_glyph_extents(font, &g, 1, &e);
  if (!std::isfinite(e.x_bearing) || !std::isfinite(e.y_bearing) || !std::isfinite(e.width) ||
      !std::isfinite(e.height))
    return false;
  const double angle = TurnAngle(escapement), c = std::cos(angle), sn = std::sin(angle);
  minX = minY = 1e300, maxX = maxY = -1e300;
  for (double x : {e.x_bearing, e.x_bearing + e.width})
    for (double y : {e.y_bearing, e.y_bearing + e.height}) {
      const double tx = x * c - y * sn, ty = x * sn + y * c;
      minX = std::min(minX, tx), maxX = std::max(maxX, tx);
      minY = std::min(minY, ty), maxY = std::max(maxY, ty);
    }
  return true;
}

// The border DrawGlyphMask leaves around a glyph's ink for hinting and synthetic bold.
int MaskPad(cairo_scaled_font_t* font) {
  cairo_font_extents_t fe;
  cairo_scaled_font_extents(font, &fe);
  const double pad = 4 + std::ceil(fe.max_x_advance / 4 + fe.height / 4);
  return std::isfinite(pad) && pad < (1 << 20) ? static_cast<int>(pad) : 1 << 20;
}

// Most pixels a glyph's own mask may have: a larger glyph is drawn each time by its outline, only
// where it can be seen, and never cached.
constexpr double kMaxMaskPixels = 1 << 20;

// Whether the glyph is too large for a mask of its own (or has no finite box).
bool Oversized(cairo_scaled_font_t* font, unsigned index, int escapement) {
  double minX, minY, maxX, maxY;
  cairo_text_extents_t e;
  if (!TurnedInkBox(font, index, escapement, minX, minY, maxX, maxY, e)) return true;
  const double pad = 2.0 * MaskPad(font) + 1;
  return (maxX - minX + pad) * (maxY - minY + pad) > kMaxMaskPixels;
}

// Fills the outline of one glyph on cr's surface (whose pixels cr's identity matrix addresses) with
// the glyph's origin at whole pixel (originX, originY), turned by escapement, as a mask of it would
// be placed. Both text routes draw oversized glyphs this way.
void FillGlyphOutline(cairo_t* cr, cairo_scaled_font_t* font, unsigned index, int escapement, double originX,
                      double originY) {
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_translate(cr, originX, originY);
  if (escapement != 0) cairo_rotate(cr, TurnAngle(escapement));
  cairo_set_scaled_font(cr, font);
  const cairo_glyph_t g{index, 0, 0};
  cairo_new_path(cr);
  cairo_glyph_path(cr, &g, 1);
  cairo_set_source_rgba(cr, 0, 0, 0, 1);
  cairo_fill(cr);
  cairo_restore(cr);
}

GlyphMaskPtr DrawGlyphMask(cairo_scaled_font_t* font, unsigned index, int escapement) {
  auto mask = std::make_shared<GlyphMask>();
  cairo_glyph_t g{index, 0, 0};
  cairo_text_extents_t e;
  // Room beyond the ink extents for hinting and synthetic bold; a glyph touching the border is
  // not trusted and its texts are drawn the long way.
  const int pad = MaskPad(font);
  // The ink box turned about the origin.
  double minX, minY, maxX, maxY;
  if (!TurnedInkBox(font, index, escapement, minX, minY, maxX, maxY, e) || e.width > 8192 || e.height > 8192)
    return mask;
  const double angle = TurnAngle(escapement);
  const int originX = pad - static_cast<int>(std::floor(minX));
  const int originY = pad - static_cast<int>(std::floor(minY));
  const int w = static_cast<int>(std::ceil(maxX - minX)) + 2 * pad + 1;
  const int h = static_cast<int>(std::ceil(maxY - minY)) + 2 * pad + 1;
  CountRasterWork(static_cast<unsigned long long>(h));
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
  cairo_t* cr = cairo_create(surface);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_source_rgba(cr, 0, 0, 0, 1);
  cairo_translate(cr, originX, originY);
  if (escapement != 0) cairo_rotate(cr, angle);
  cairo_set_scaled_font(cr, font);
  cairo_show_glyphs(cr, &g, 1);
  cairo_surface_flush(surface);
  FillDropouts(cr, surface, g);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  int x0 = w, y0 = h, x1 = -1, y1 = -1;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (data[static_cast<size_t>(y) * stride + x] >= 128) {
        x0 = std::min(x0, x), x1 = std::max(x1, x);
        y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
  bool fits = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS &&
              (x1 < 0 || (x0 > 0 && y0 > 0 && x1 < w - 1 && y1 < h - 1));
  if (fits) {
    mask->usable = true;
    if (x1 >= 0) {
      mask->left = x0 - originX;
      mask->top = y0 - originY;
      mask->width = x1 - x0 + 1;
      mask->height = y1 - y0 + 1;
      mask->covered.resize(static_cast<size_t>(mask->width) * mask->height);
      for (int y = 0; y < mask->height; ++y)
        for (int x = 0; x < mask->width; ++x)
          mask->covered[static_cast<size_t>(y) * mask->width + x] = data[static_cast<size_t>(y0 + y) * stride + x0 + x] >= 128;
      mask->rowRuns.reserve(static_cast<size_t>(mask->height) + 1);
      for (int y = 0; y < mask->height; ++y) {
        mask->rowRuns.push_back(static_cast<int>(mask->runs.size()));
        const unsigned char* row = &mask->covered[static_cast<size_t>(y) * mask->width];
        for (int x = 0; x < mask->width;) {
          if (!row[x]) {
            ++x;
            continue;
          }
          const int start = x;
          while (x < mask->width && row[x]) ++x;
          mask->runs.push_back(CoveredRun{start, x});
        }
      }
      mask->rowRuns.push_back(static_cast<int>(mask->runs.size()));
      mask->runs.shrink_to_fit();
    }
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return mask;
}

// Glyph masks by font and glyph, bounded in bytes: when a new mask would pass the bound the cache
// starts again empty (masks in use stay alive with their users).
class GlyphCache {
 public:
  static GlyphCache& Instance() {
    static GlyphCache* cache = new GlyphCache();
    return *cache;
  }
  // The mask of a glyph, or for a glyph too large for one a mask that says so (kept too, so that
  // its size is measured once).
  GlyphMaskPtr Get(unsigned long long fontId, bool fallback, cairo_scaled_font_t* font, unsigned index,
                   int escapement) {
    const Key key{fontId * 2 + (fallback ? 1 : 0), index, escapement};
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      auto it = m_masks.find(key);
      if (it != m_masks.end()) return it->second;
    }
    GlyphMaskPtr mask;
    if (Oversized(font, index, escapement)) {
      auto marker = std::make_shared<GlyphMask>();
      marker->oversized = true;
      mask = std::move(marker);
    } else {
      mask = DrawGlyphMask(font, index, escapement);
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    const size_t bytes = mask->Bytes() + kEntryBytes;
    if (m_bytes + bytes > m_limit) {
      m_masks.clear();
      m_bytes = 0;
    }
    if (bytes <= m_limit && m_masks.emplace(key, mask).second) m_bytes += bytes;
    return mask;
  }
  // The masks of a run's glyphs (out[i] for glyphs[i]), found under one lock; those missing are
  // made as Get makes them.
  void GetRun(unsigned long long fontId, bool fallback, cairo_scaled_font_t* font,
              const std::vector<cairo_glyph_t>& glyphs, int escapement, std::vector<GlyphMaskPtr>& out) {
    out.assign(glyphs.size(), nullptr);
    bool missing = false;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      for (size_t i = 0; i < glyphs.size(); ++i) {
        auto it = m_masks.find(Key{fontId * 2 + (fallback ? 1 : 0), static_cast<unsigned>(glyphs[i].index), escapement});
        if (it != m_masks.end()) out[i] = it->second;
        else missing = true;
      }
    }
    if (missing)
      for (size_t i = 0; i < glyphs.size(); ++i)
        if (!out[i]) out[i] = Get(fontId, fallback, font, static_cast<unsigned>(glyphs[i].index), escapement);
  }
  size_t Bytes() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bytes;
  }
  size_t Limit() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_limit;
  }
  void SetLimit(size_t bytes) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_limit = bytes;
    m_masks.clear();
    m_bytes = 0;
  }

 private:
  struct Key {
    unsigned long long font;
    unsigned index;
    int escapement;
    bool operator==(const Key& o) const { return font == o.font && index == o.index && escapement == o.escapement; }
  };
  struct KeyHash {
    size_t operator()(const Key& k) const {
      return std::hash<unsigned long long>()(k.font * 0x9E3779B97F4A7C15ULL ^ k.index ^
                                             (static_cast<unsigned long long>(static_cast<unsigned>(k.escapement)) << 32));
    }
  };
  // What one entry of the table costs beyond its mask, counted against the bound.
  static constexpr size_t kEntryBytes = 64;
  std::mutex m_mutex;
  std::unordered_map<Key, GlyphMaskPtr, KeyHash> m_masks;
  size_t m_bytes = 0;
  size_t m_limit = 8u << 20;
};

// The pixels of a glyph too large for a mask, with its origin at whole surface pixel (originX,
// originY): its outline filled on a surface that covers only the part of its ink box within
// `within` (surface pixels), so the work follows the pixels that can be seen. No pixels (width 0)
// when none of it is within.
PlacedGlyph DrawClippedGlyph(cairo_scaled_font_t* font, unsigned index, int escapement, long long originX,
                             long long originY, const RECT& within) {
  PlacedGlyph out{nullptr, nullptr, 0, 0, 0, 0};
  double minX, minY, maxX, maxY;
  cairo_text_extents_t e;
  if (!TurnedInkBox(font, index, escapement, minX, minY, maxX, maxY, e)) return out;
  // One pixel of room for the rasteriser's rounding on each side.
  const double x0 = std::max<double>(static_cast<double>(originX) + std::floor(minX) - 2, within.left);
  const double y0 = std::max<double>(static_cast<double>(originY) + std::floor(minY) - 2, within.top);
  const double x1 = std::min<double>(static_cast<double>(originX) + std::ceil(maxX) + 2, within.right);
  const double y1 = std::min<double>(static_cast<double>(originY) + std::ceil(maxY) + 2, within.bottom);
  if (!(x0 < x1 && y0 < y1)) return out;
  const int w = static_cast<int>(x1 - x0), h = static_cast<int>(y1 - y0);
  CountRasterWork(static_cast<unsigned long long>(h));
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
  cairo_t* cr = cairo_create(surface);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  FillGlyphOutline(cr, font, index, escapement, static_cast<double>(originX) - x0, static_cast<double>(originY) - y0);
  cairo_surface_flush(surface);
  auto covered = std::make_shared<std::vector<unsigned char>>(static_cast<size_t>(w) * h);
  if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) (*covered)[static_cast<size_t>(y) * w + x] = data[static_cast<size_t>(y) * stride + x] >= 128;
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  out.covered = covered->data();
  out.keep = std::move(covered);
  out.width = w;
  out.height = h;
  out.x = static_cast<long long>(x0);
  out.y = static_cast<long long>(y0);
  return out;
}

// The glyphs of laid-out text placed for the text drawn the way TextCoverage draws it, within
// `within` (surface pixels): cached masks, and the visible part of each glyph too large for one;
// false when a glyph has no usable mask.
bool PlaceMasks(const Fonts& f, const Laid& laid, const TextPlacement& at, const RECT& within,
                std::vector<PlacedGlyph>& placed) {
  const int left = within.left, top = within.top;
  // The context's matrix as Place sets it, so that every glyph origin comes out as cairo finds it.
  cairo_matrix_t m;
  cairo_matrix_init_translate(&m, at.refX - left, at.refY - top);
  if (at.escapement != 0) cairo_matrix_rotate(&m, TurnAngle(at.escapement));
  cairo_matrix_translate(&m, at.offsetX, at.offsetY);
  GlyphCache& cache = GlyphCache::Instance();
  // Kept between texts: no allocation per text.
  static thread_local std::vector<GlyphMaskPtr> masks;
  for (const GlyphRun& run : laid.runs) {
    const bool fallback = run.font != f.primary.get();
    cache.GetRun(f.id, fallback, run.font, run.glyphs, at.escapement, masks);
    for (size_t i = 0; i < run.glyphs.size(); ++i) {
      double x = run.glyphs[i].x, y = run.glyphs[i].y;
      cairo_matrix_transform_point(&m, &x, &y);
      GlyphMaskPtr& mask = masks[i];
      if (!(std::fabs(x) < 1e9) || !(std::fabs(y) < 1e9) || (!mask->oversized && !mask->usable)) {
        masks.clear();
        return false;
      }
      if (mask->oversized) {
        PlacedGlyph clipped = DrawClippedGlyph(run.font, static_cast<unsigned>(run.glyphs[i].index), at.escapement,
                                               left + GlyphPixel(x), top + GlyphPixel(y), within);
        if (clipped.width > 0) placed.push_back(std::move(clipped));
        continue;
      }
      if (mask->covered.empty()) continue;
      const GlyphMask& g = *mask;
      placed.push_back(PlacedGlyph{std::move(mask), g.covered.data(), g.width, g.height,
                                   left + GlyphPixel(x) + g.left, top + GlyphPixel(y) + g.top, g.runs.data(),
                                   g.rowRuns.data()});
    }
  }
  masks.clear();
  return true;
}

// The coverage of laid-out glyphs from their cached masks, within box; false (out untouched) when
// PlaceMasks refuses the text.
bool CoverageFromMasks(const Fonts& f, const Laid& laid, const TextPlacement& at, const RECT& box, Region& out) {
  std::vector<PlacedGlyph> placed;
  if (!PlaceMasks(f, laid, at, box, placed)) return false;
  long long left = box.right, top = box.bottom, right = box.left, bottom = box.top;
  for (const PlacedGlyph& p : placed) {
    left = std::min(left, p.x), top = std::min(top, p.y);
    right = std::max(right, p.x + p.width), bottom = std::max(bottom, p.y + p.height);
  }
  left = std::max<long long>(left, box.left), top = std::max<long long>(top, box.top);
  right = std::min<long long>(right, box.right), bottom = std::min<long long>(bottom, box.bottom);
  if (left >= right || top >= bottom) return true;
  const int w = static_cast<int>(right - left), h = static_cast<int>(bottom - top);
  static thread_local std::vector<unsigned char> canvas;
  canvas.assign(static_cast<size_t>(w) * h, 0);
  for (const PlacedGlyph& p : placed) {
    for (int my = 0; my < p.height; ++my) {
      long long y = p.y + my;
      if (y < top || y >= bottom) continue;
      long long from = std::max<long long>(p.x, left), to = std::min<long long>(p.x + p.width, right);
      const unsigned char* src = &p.covered[static_cast<size_t>(my) * p.width];
      unsigned char* dst = &canvas[static_cast<size_t>(y - top) * w];
      for (long long x = from; x < to; ++x) dst[x - left] |= src[x - p.x];
    }
  }
  std::vector<Span> spans;
  for (int y = 0; y < h; ++y) {
    spans.clear();
    const unsigned char* row = &canvas[static_cast<size_t>(y) * w];
    for (int x = 0; x < w;) {
      if (!row[x]) {
        ++x;
        continue;
      }
      int start = x;
      while (x < w && row[x]) ++x;
      spans.push_back(Span{static_cast<int>(left) + start, static_cast<int>(left) + x});
    }
    out.AppendRow(static_cast<int>(top) + y, spans);
  }
  return true;
}

// Most pixels of a placement box drawn whole.
constexpr double kWholeBoxPixels = 1 << 22;

// The placement box TextCoverage draws within: the text's cell with a margin, cut to visible (the
// pixels that can be drawn) when it is large; false when none of it is visible or the part is too
// large to draw.
// whole, when given, gets the box before the cut (left, top, right, bottom).
bool CoverageBox(const TextBox& box, const TextPlacement& at, const RECT& visible, RECT& out,
                 double* whole = nullptr) {
  // Italic and overhanging glyphs may leave the cell a little: keep a margin of one cell.
  double margin = box.height + 2;
  PointList corners = CellCorners(box, at);
  double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
  for (const PointF& p : corners) {
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
  }
  double x0 = std::floor(minX - margin), y0 = std::floor(minY - margin);
  double x1 = std::ceil(maxX + margin), y1 = std::ceil(maxY + margin);
  if (whole) whole[0] = x0, whole[1] = y0, whole[2] = x1, whole[3] = y1;
  // A box of ordinary text is drawn whole; only a larger one is cut to what can be seen.
  if (!((x1 - x0) * (y1 - y0) <= kWholeBoxPixels)) {
    x0 = std::max<double>(x0, visible.left), y0 = std::max<double>(y0, visible.top);
    x1 = std::min<double>(x1, visible.right), y1 = std::min<double>(y1, visible.bottom);
  }
  if (!(x0 < x1 && y0 < y1) || (x1 - x0) * (y1 - y0) > static_cast<double>(1LL << 26)) return false;
  out = RECT{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1), static_cast<int>(y1)};
  return true;
}

}  // namespace

namespace {

// The underline and strike-out of an unturned text whose cell lies on whole pixels, as
// LinesCoverage's fill gives them: boxes with corners on pixel corners cover exactly the pixels
// within them, so no rasteriser is needed. False (out untouched) for any other text.
bool AxisLinesCoverage(const LOGFONTA& lf, const Fonts& f, const Laid& laid, const TextPlacement& at,
                       const RECT& within, Region& out) {
  if (at.escapement != 0) return false;
  // The cell's top-left within the box, as Place puts it.
  const double cellX = at.refX - within.left + at.offsetX, cellY = at.refY - within.top + at.offsetY;
  constexpr double kExact = 1 << 22;  // far inside what the rasteriser's fixed point holds exactly
  LineBox lines[2];
  const int n = TextLineBoxes(lf, f, laid.width, lines);
  Region covered;
  for (int i = 0; i < n; ++i) {
    const double xa = cellX + lines[i].x, xb = xa + lines[i].width;
    const double ya = cellY + lines[i].y, yb = ya + lines[i].height;
    for (double v : {xa, xb, ya, yb})
      if (!(std::fabs(v) < kExact) || v != std::floor(v)) return false;
    const int x0 = static_cast<int>(std::max(std::min(xa, xb), 0.0));
    const int x1 = static_cast<int>(std::min(std::max(xa, xb), static_cast<double>(within.right - within.left)));
    const int y0 = static_cast<int>(std::max(std::min(ya, yb), 0.0));
    const int y1 = static_cast<int>(std::min(std::max(ya, yb), static_cast<double>(within.bottom - within.top)));
    if (x0 >= x1 || y0 >= y1) continue;
    const Region box = Region::FromRect(within.left + x0, within.top + y0, within.left + x1, within.top + y1);
    covered = covered.Empty() ? box : Region::Combine(covered, box, RGN_OR);
  }
  out = std::move(covered);
  return true;
}

// The underline and strike-out of a text as TextCoverage draws them within its box: on an A8
// surface kept for the thread, clipped to the box and with the same matrix, so the pixels are those
// of a surface the size of the box; only the part the lines can reach is read (and cleared).
Region LinesCoverage(const LOGFONTA& lf, const Fonts& f, const Laid& laid, const TextPlacement& at, const RECT& within) {
  Region out;
  if (!lf.lfUnderline && !lf.lfStrikeOut) return out;
  const int w = within.right - within.left, h = within.bottom - within.top;
  if (FastPaths() && AxisLinesCoverage(lf, f, laid, at, within, out)) return out;
  struct Scratch {
    cairo_surface_t* surface = nullptr;
    int width = 0, height = 0;
    ~Scratch() {
      if (surface) cairo_surface_destroy(surface);
    }
  };
  static thread_local Scratch scratch;
  constexpr long long kKeptPixels = 1 << 22;
  cairo_surface_t* surface = scratch.surface;
  const bool kept = static_cast<long long>(w) * h <= kKeptPixels;
  if (kept && (w > scratch.width || h > scratch.height)) {
    if (scratch.surface) cairo_surface_destroy(scratch.surface);
    scratch.width = std::max(w, scratch.width);
    scratch.height = std::max(h, scratch.height);
    if (static_cast<long long>(scratch.width) * scratch.height > kKeptPixels) scratch.width = w, scratch.height = h;
    scratch.surface = surface = cairo_image_surface_create(CAIRO_FORMAT_A8, scratch.width, scratch.height);
  }
  if (!kept) surface = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
  cairo_t* cr = cairo_create(surface);
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_clip(cr);
  cairo_new_path(cr);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  Place(cr, at, within.left, within.top);
  cairo_set_source_rgba(cr, 0, 0, 0, 1);
  Laid none;
  none.width = laid.width;
  TextPath(cr, lf, f, none);
  double x0, y0, x1, y1;
  cairo_fill_extents(cr, &x0, &y0, &x1, &y1);  // device box of the lines (the matrix turns them)
  {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    double xs[4] = {x0, x1, x1, x0}, ys[4] = {y0, y0, y1, y1};
    x0 = y0 = 1e300, x1 = y1 = -1e300;
    for (int i = 0; i < 4; ++i) {
      cairo_matrix_transform_point(&m, &xs[i], &ys[i]);
      x0 = std::min(x0, xs[i]), x1 = std::max(x1, xs[i]);
      y0 = std::min(y0, ys[i]), y1 = std::max(y1, ys[i]);
    }
  }
  cairo_fill(cr);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const int rowFrom = std::isfinite(y0) ? static_cast<int>(std::clamp(std::floor(y0) - 2, 0.0, static_cast<double>(h))) : 0;
  const int rowTo = std::isfinite(y1) ? static_cast<int>(std::clamp(std::ceil(y1) + 2, 0.0, static_cast<double>(h))) : h;
  const int columnFrom = std::isfinite(x0) ? static_cast<int>(std::clamp(std::floor(x0) - 2, 0.0, static_cast<double>(w))) : 0;
  const int columnTo = std::isfinite(x1) ? static_cast<int>(std::clamp(std::ceil(x1) + 2, 0.0, static_cast<double>(w))) : w;
  std::vector<Span> spans;
  const int xFrom = kept ? columnFrom : 0, xTo = kept ? columnTo : w;
  for (int y = kept ? rowFrom : 0; y < (kept ? rowTo : h); ++y) {
    unsigned char* row = data + static_cast<size_t>(y) * stride;
    spans.clear();
    for (int x = xFrom; x < xTo;) {
      if (row[x] < 128) {
        ++x;
        continue;
      }
      int start = x;
      while (x < xTo && row[x] >= 128) ++x;
      spans.push_back(Span{within.left + start, within.left + x});
    }
    out.AppendRow(within.top + y, spans);
    if (xTo > xFrom) std::memset(row + xFrom, 0, static_cast<size_t>(xTo - xFrom));
  }
  cairo_surface_mark_dirty(surface);
  if (!kept) cairo_surface_destroy(surface);
  return out;
}

}  // namespace

bool TextGlyphMasks(const LOGFONTA& lf, const std::string& gbkText, int charExtra, const TextBox& box,
                    const TextPlacement& at, const RECT& visible, std::vector<PlacedGlyph>& placed, Region& lines,
                    RECT& within) {
  placed.clear();
  lines = Region();
  within = RECT{0, 0, 0, 0};
  if (!FastPaths()) return false;
  if (gbkText.empty()) return true;
  FontsPtr opened = Open(lf, WidthScale(lf));
  const Fonts& f = *opened;
  if (!f.primary) return true;
  if (!CoverageBox(box, at, visible, within)) {
    within = RECT{0, 0, 0, 0};
    return true;
  }
  // Kept by LaidOut until the thread lays out another text, which nothing below does.
  const Laid& laid = LaidOut(f, gbkText, charExtra, box.baseline);
  if (!PlaceMasks(f, laid, at, within, placed)) {
    placed.clear();
    return false;
  }
  lines = LinesCoverage(lf, f, laid, at, within);
  return true;
}

Region TextCoverage(const LOGFONTA& lf, const std::string& gbkText, int charExtra, const TextPlacement& at,
                    const RECT& visible) {
  Region out;
  if (gbkText.empty()) return out;
  TextBox box = MeasureText(lf, gbkText, charExtra);
  FontsPtr opened = Open(lf, WidthScale(lf));
  const Fonts& f = *opened;
  if (!f.primary) return out;
  RECT within;
  double whole[4];
  if (!CoverageBox(box, at, visible, within, whole)) return out;
  const Laid laid = LaidOut(f, gbkText, charExtra, box.baseline);
  if (FastPaths() && CoverageFromMasks(f, laid, at, within, out)) {
    if (lf.lfUnderline || lf.lfStrikeOut) out = Region::Combine(out, LinesCoverage(lf, f, laid, at, within), RGN_OR);
    return out;
  }
  // Each glyph goes one of three ways: left out when its ink cannot reach the visible part; by its
  // outline (FillGlyphOutline) when it is too large for an image of its own, so only its part on
  // the surface is rasterised; else as cairo shows it, whole on the surface as its mask is drawn:
  // the surface covers the visible part and the padded ink and origin of every glyph shown (never
  // more than the whole box). cairo rounds a glyph's origin halves away from zero, the masks
  // halves upward: the two agree where origins are not negative.
  enum Way : char { kHidden, kShown, kOutline };
  std::vector<std::vector<char>> ways;
  cairo_matrix_t m;
  cairo_matrix_init_translate(&m, at.refX, at.refY);
  if (at.escapement != 0) cairo_matrix_rotate(&m, TurnAngle(at.escapement));
  cairo_matrix_translate(&m, at.offsetX, at.offsetY);
  double startX = within.left, startY = within.top, endX = within.right, endY = within.bottom;
  for (const GlyphRun& run : laid.runs) {
    ways.emplace_back(run.glyphs.size(), kHidden);
    for (size_t i = 0; i < run.glyphs.size(); ++i) {
      const unsigned index = static_cast<unsigned>(run.glyphs[i].index);
      if (Oversized(run.font, index, at.escapement)) {
        ways.back()[i] = kOutline;
        continue;
      }
      double x = run.glyphs[i].x, y = run.glyphs[i].y, minX, minY, maxX, maxY;
      cairo_matrix_transform_point(&m, &x, &y);
      cairo_text_extents_t e;
      if (!TurnedInkBox(run.font, index, at.escapement, minX, minY, maxX, maxY, e)) continue;
      const int pad = MaskPad(run.font);
      if (x + maxX + pad < within.left || x + minX - pad > within.right || y + maxY + pad < within.top ||
          y + minY - pad > within.bottom)
        continue;
      ways.back()[i] = kShown;
      startX = std::min({startX, std::floor(x) - 1, std::floor(x + minX) - pad});
      startY = std::min({startY, std::floor(y) - 1, std::floor(y + minY) - pad});
      endX = std::max(endX, std::ceil(x + maxX) + pad);
      endY = std::max(endY, std::ceil(y + maxY) + pad);
    }
  }
  const int bx = static_cast<int>(std::max(startX, whole[0])), by = static_cast<int>(std::max(startY, whole[1]));
  const int bw = static_cast<int>(std::min(endX, whole[2])) - bx, bh = static_cast<int>(std::min(endY, whole[3])) - by;
  CountRasterWork(static_cast<unsigned long long>(bh));
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, bw, bh);
  cairo_t* cr = cairo_create(surface);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  Place(cr, at, bx, by);
  cairo_set_source_rgba(cr, 0, 0, 0, 1);
  std::vector<cairo_glyph_t> shown;
  for (size_t r = 0; r < laid.runs.size(); ++r) {
    const GlyphRun& run = laid.runs[r];
    shown.clear();
    for (size_t i = 0; i < run.glyphs.size(); ++i)
      if (ways[r][i] == kShown) shown.push_back(run.glyphs[i]);
    cairo_set_scaled_font(cr, run.font);
    cairo_show_glyphs(cr, shown.data(), static_cast<int>(shown.size()));
  }
  cairo_surface_flush(surface);
  for (size_t r = 0; r < laid.runs.size(); ++r) {
    const GlyphRun& run = laid.runs[r];
    cairo_set_scaled_font(cr, run.font);
    for (size_t i = 0; i < run.glyphs.size(); ++i) {
      const cairo_glyph_t& g = run.glyphs[i];
      if (ways[r][i] == kHidden) continue;
      if (ways[r][i] == kShown) {
        FillDropouts(cr, surface, g);
        continue;
      }
      double ox = g.x, oy = g.y;
      cairo_user_to_device(cr, &ox, &oy);
      if (!(std::fabs(ox) < 1e9) || !(std::fabs(oy) < 1e9)) continue;
      cairo_surface_mark_dirty(surface);
      FillGlyphOutline(cr, run.font, static_cast<unsigned>(g.index), at.escapement, static_cast<double>(GlyphPixel(ox)),
                       static_cast<double>(GlyphPixel(oy)));
      cairo_surface_flush(surface);
      cairo_set_scaled_font(cr, run.font);
    }
  }
  cairo_surface_mark_dirty(surface);
  if (lf.lfUnderline || lf.lfStrikeOut) {
    LOGFONTA lines = lf;
    Laid none;
    none.width = laid.width;
    TextPath(cr, lines, f, none);
    cairo_fill(cr);
  }
  TakeCoveredRows(cr, surface, bx, by, out);
  return out;
}

std::vector<PointList> TextOutlines(const LOGFONTA& lf, const std::string& gbkText, int charExtra,
                                    const TextPlacement& at) {
  std::vector<PointList> figures;
  if (gbkText.empty()) return figures;
  FontsPtr opened = Open(lf, WidthScale(lf));
  const Fonts& f = *opened;
  if (!f.primary) return figures;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
  cairo_t* cr = cairo_create(surface);
  Place(cr, at, 0, 0);
  TextPath(cr, lf, f, Layout(f, gbkText, charExtra, f.ascent));
  cairo_identity_matrix(cr);
  cairo_path_t* path = cairo_copy_path_flat(cr);
  for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
    const cairo_path_data_t& d = path->data[i];
    switch (d.header.type) {
      case CAIRO_PATH_MOVE_TO: figures.push_back({PointF{path->data[i + 1].point.x, path->data[i + 1].point.y}}); break;
      case CAIRO_PATH_LINE_TO:
        if (figures.empty()) figures.emplace_back();
        figures.back().push_back(PointF{path->data[i + 1].point.x, path->data[i + 1].point.y});
        break;
      default: break;  // flat paths hold no curves; every glyph figure is closed
    }
  }
  cairo_path_destroy(path);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  figures.erase(std::remove_if(figures.begin(), figures.end(), [](const PointList& fig) { return fig.size() < 3; }),
                figures.end());
  return figures;
}

}  // namespace compat::gdi

namespace compat {

std::size_t GlyphCacheBytes() { return gdi::GlyphCache::Instance().Bytes(); }
std::size_t GlyphCacheLimit() { return gdi::GlyphCache::Instance().Limit(); }
void SetGlyphCacheLimit(std::size_t bytes) { gdi::GlyphCache::Instance().SetLimit(bytes); }

}  // namespace compat
