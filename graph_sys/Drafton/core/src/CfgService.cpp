// Draftonset.dat and layerset.dat: read by position through the bounded record reader, written
// whole into memory first and then replaced atomically, so a failed save leaves the old file.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Drafton/EditorDefaults.h"
#include "EasyList.h"
#include "compat/diag.h"
#include "compat/gbk.h"
#include "compat/paths.h"
#include "graph/RecordReader.h"
#include "graph/VGGraph.h"
#include "graph/VGLayer.h"

namespace {

// Turns the editor defaults and the feature layers' styles into two binary files under KVROOT's
// cfg folder, and back. The records carry no tags or lengths, so the order of the Put calls in a
// save must match the order of the reads in its load. Saving builds the whole image in a string
// and hands it to WriteCfg. Loading goes through a RecordReader on a file from OpenCfg, and a
// failed read ends it. Both directions take their path from BuildCfgPath, so without KVROOT
// nothing is read or written.
constexpr std::size_t kPathSize = 260;
constexpr std::size_t kLayerNameSize = 64;
constexpr char kEditorSetName[] = "graphset\\Draftonset.dat";
constexpr char kLayerSetName[] = "graphset\\layerset.dat";

void PutBytes(std::string& out, const void* bytes, std::size_t n) {
  out.append(static_cast<const char*>(bytes), n);
}
// Shifting the value out byte by byte fixes the order as low byte first whatever the machine: 258
// (0x0102) is stored as 02 01 00 00.
void PutInt32(std::string& out, std::int32_t v) {
  unsigned char b[4];
  for (int i = 0; i < 4; ++i) b[i] = static_cast<unsigned char>(static_cast<std::uint32_t>(v) >> (8 * i));
  PutBytes(out, b, 4);
}
void PutDouble(std::string& out, double v) {
  static_assert(sizeof(double) == 8, "doubles are stored as 8 bytes");
  PutBytes(out, &v, 8);
}
void PutLineStyle(std::string& out, const CLineStyle& style) {
  unsigned char b[CLineStyle::kFileSize];
  style.ToBytes(b);
  PutBytes(out, b, sizeof b);
}
// The stored length varies: GetBufLen decides how much of the buffer is written, so a style
// without a back image takes only the base part. ReadBrushStyle finds out which form it has from
// the flag byte.
void PutBrushStyle(std::string& out, const CBrushStyle& style) {
  char b[CBrushStyle::kFullSize] = {};
  char* cursor = b;
  style.GetData(&cursor);
  PutBytes(out, b, static_cast<std::size_t>(style.GetBufLen()));
}

// Reads into a local first, so a field cut off by the end of the file leaves the caller's value as
// it was. ReadInt does the same.
bool ReadDouble(vectalo::RecordReader& in, double& v, const char* what) {
  double read = 0;
  if (!in.Read(&read, sizeof read, what)) return false;
  v = read;
  return true;
}
bool ReadInt(vectalo::RecordReader& in, int& v, const char* what) {
  std::int32_t read = 0;
  if (!in.ReadInt32(read, what)) return false;
  v = read;
  return true;
}
bool ReadLineStyle(vectalo::RecordReader& in, CLineStyle& style) {
  unsigned char b[CLineStyle::kFileSize];
  if (!in.Read(b, sizeof b, "line style")) return false;
  style.FromBytes(b);
  return true;
}
// Taken only when whole: the base part and, when its flag says so, the back-image name.
bool ReadBrushStyle(vectalo::RecordReader& in, CBrushStyle& style) {
  // The extra zero byte keeps the image name terminated even when it fills its field completely.
  char b[CBrushStyle::kFullSize + 1] = {};
  if (!in.Read(b, CBrushStyle::kBaseSize, "fill style")) return false;
  if (b[8] != 0 && !in.Read(b + CBrushStyle::kBaseSize, CBrushStyle::kNameFieldSize, "fill style image name"))
    return false;
  int used = 0;
  style.SetData(b, used);
  return true;
}

// The sizes the font dialog gives: 1 to 1638 points at 96 pixels per inch as a height in pixels
// (of either sign), and the natural width. The default font (height 14) is one of them.
constexpr long kLargestOfferedHeight = 2184;

// 1638 points give 1638 * 96 / 72 = 2184 pixels, the upper limit. Heights of 2184 and -2184 both
// pass; height 0 and a non-zero width are refused.
bool FontSizeOffered(const LOGFONTA& font) {
  const long height = std::labs(static_cast<long>(font.lfHeight));
  return height >= 1 && height <= kLargestOfferedHeight && font.lfWidth == 0;
}

std::FILE* OpenCfg(const char* name, const char* mode) {
  char path[kPathSize];
  CRWCfgService service;
  if (!service.BuildCfgPath(path, name)) return nullptr;
  return compat::OpenFile(path, mode);
}

bool WriteCfg(const char* name, const std::string& bytes) {
  char path[kPathSize];
  CRWCfgService service;
  return service.BuildCfgPath(path, name) && compat::WriteFileAtomically(path, bytes);
}

}  // namespace

bool CRWCfgService::BuildCfgPath(char* out, const char* name) {
  if (out == nullptr || name == nullptr) return false;
  const char* root = std::getenv("KVROOT");
  if (root == nullptr || *root == '\0') return false;
  std::string rootText(root);
  if (!rootText.empty() && rootText.back() == '\\') rootText.pop_back();
  int n = std::snprintf(out, kPathSize, "%s\\cfg\\%s", rootText.c_str(), name);
  // snprintf returns the length the full text needs, so 260 or more means it was cut; 259
  // characters plus the terminator still fit. The cut path is emptied so that it can't name some
  // other file.
  if (n < 0 || static_cast<std::size_t>(n) >= kPathSize) {
    out[0] = '\0';
    return false;
  }
  return true;
}

// Overwrites d as it goes, so fields after the point where the file ends keep the values d had
// before the call. Callers should therefore pass an object that already holds usable defaults.
int CRWCfgService::LoadEditorSet(CEditorDefaults& d) {
  std::FILE* file = OpenCfg(kEditorSetName, "r+b");
  if (file == nullptr) return 0;
  vectalo::RecordReader in(file);
  // Field by field in file order: a short file gives the fields it covers.
  [&] {
    if (!ReadDouble(in, d.m_dMaxZoom, "max zoom") || !ReadDouble(in, d.m_dMinZoom, "min zoom") ||
        !ReadInt(in, d.m_nNudgeStep, "nudge step") || !ReadInt(in, d.m_bLinkDataDirect, "link data") ||
        !ReadInt(in, d.m_bContinuousCreate, "continuous creation"))
      return;
    if (!in.Read(&d.m_byDispMode, 1, "display mode")) return;
    std::uint32_t colour = 0;
    if (!in.ReadUInt32(colour, "background")) return;
    d.m_clrBackground = colour;
    // Read into a local because the font is accepted or refused as a whole. A refused font has
    // still been consumed, which leaves the reader at the text colour.
    LOGFONTA font;
    if (!in.Read(&font, sizeof font, "text font")) return;
    if (FontSizeOffered(font)) {
      // The face name is a C string within its field, cut on a character boundary.
      std::string face = gbk::FieldText(font.lfFaceName, sizeof font.lfFaceName);
      gbk::CopyToField(font.lfFaceName, sizeof font.lfFaceName, face);
      d.m_TextFont.lfFont = font;
    } else {
      TRACE("Draftonset.dat: text font height %ld, width %ld is no size the font dialog offers; the default font is kept\n",
            static_cast<long>(font.lfHeight), static_cast<long>(font.lfWidth));
    }
    if (!in.ReadUInt32(colour, "text colour")) return;
    d.m_TextFont.clrText = colour;
    if (!ReadInt(in, d.m_nArcStart, "arc start") || !ReadInt(in, d.m_nArcEnd, "arc end") ||
        !ReadInt(in, d.m_nGridWidth, "grid width") || !ReadInt(in, d.m_bGridLines, "grid lines"))
      return;
    if (!ReadLineStyle(in, d.m_LineStyle)) return;
    ReadBrushStyle(in, d.m_BrushStyle);
  }();
  // The reads sit in a lambda so that each early return still arrives here and the file is closed.
  std::fclose(file);
  // 1 means that the file could be opened, not that each field was present.
  return 1;
}

// A field added or moved here needs the same change in LoadEditorSet, and shifts the position of
// whatever follows it in files already stored. The fill style comes last because its length
// varies.
int CRWCfgService::SaveEditorSet(const CEditorDefaults& d) {
  std::string out;
  PutDouble(out, d.m_dMaxZoom);
  PutDouble(out, d.m_dMinZoom);
  PutInt32(out, d.m_nNudgeStep);
  PutInt32(out, d.m_bLinkDataDirect);
  PutInt32(out, d.m_bContinuousCreate);
  PutBytes(out, &d.m_byDispMode, 1);
  PutInt32(out, static_cast<std::int32_t>(d.m_clrBackground));
  PutBytes(out, &d.m_TextFont.lfFont, sizeof d.m_TextFont.lfFont);
  PutInt32(out, static_cast<std::int32_t>(d.m_TextFont.clrText));
  PutInt32(out, d.m_nArcStart);
  PutInt32(out, d.m_nArcEnd);
  PutInt32(out, d.m_nGridWidth);
  PutInt32(out, d.m_bGridLines);
  PutLineStyle(out, d.m_LineStyle);
  PutBrushStyle(out, d.m_BrushStyle);
  return WriteCfg(kEditorSetName, out) ? 1 : 0;
}

int CRWCfgService::SaveLayerSet(CVGGraph* graph) {
  ASSERT(graph != nullptr);
  if (graph == nullptr) return 0;
  CEasyList* layers = graph->GetAllFeatureLayers();
  if (layers == nullptr) return 0;
  std::string records;
  // Counted separately because null entries are skipped: the stored count must equal the number of
  // records, or the load would run past the last one.
  std::int32_t count = 0;
  for (int i = 0; i < layers->GetListLen(); ++i) {
    auto* layer = static_cast<CVGLayer*>(layers->GetNth(i));
    if (layer == nullptr) continue;
    char name[kLayerNameSize] = {};
    gbk::CopyToField(name, sizeof name, layer->GetLayerName());
    PutBytes(records, name, sizeof name);
    PutLineStyle(records, layer->GetLineStyle());
    PutBrushStyle(records, layer->GetBrushStyle());
    ++count;
  }
  std::string out;
  PutInt32(out, count);
  out += records;
  return WriteCfg(kLayerSetName, out) ? 1 : 0;
}

// Returns 0 when the file can't be opened, its count is missing or negative, or a record is
// damaged. Records applied before a damaged one stay applied, so 0 doesn't mean that the graph is
// unchanged.
int CRWCfgService::LoadLayerSet(CVGGraph* graph) {
  ASSERT(graph != nullptr);
  if (graph == nullptr) return 0;
  std::FILE* file = OpenCfg(kLayerSetName, "r+b");
  if (file == nullptr) return 0;
  vectalo::RecordReader in(file);
  // The smallest record is one whose fill style has no image: 64 + 10 + 10 = 84 bytes. Checking
  // for it before each record stops a count larger than the file's content.
  constexpr long long kSmallestRecord = kLayerNameSize + CLineStyle::kFileSize + CBrushStyle::kBaseSize;
  std::int32_t count = 0;
  int result = in.ReadInt32(count, "layer count") && count >= 0 ? 1 : 0;
  // Each record is read whole before it touches a layer; a damaged one ends the load.
  for (std::int32_t i = 0; result == 1 && i < count; ++i) {
    char name[kLayerNameSize];
    CLineStyle line;
    CBrushStyle brush;
    if (!in.Holds(kSmallestRecord) || !in.ReadTextField(name, sizeof name, "layer name") ||
        !ReadLineStyle(in, line) || !ReadBrushStyle(in, brush)) {
      result = 0;
      break;
    }
    // A record whose layer isn't in this graph is passed over; it has already been read in full,
    // so the next one starts at the right place.
    if (CVGLayer* layer = graph->GetLayer(name)) {
      layer->SetLineStyle(line);
      layer->SetBrushStyle(brush);
    }
  }
  std::fclose(file);
  return result;
}
