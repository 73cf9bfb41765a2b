// The *.Prj layout and the shared text rules of the project commands.
#include "Drafton/ProjectFile.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "compat/gbk.h"

// Converts the window list to and from the bytes of a project file and holds the path, title and
// status text helpers around it. The file is a record count followed by fixed-size records with
// little-endian integers, so EncodeProject and DecodeProject must change together. Paths in
// records are relative to the project root and begin with a backslash, the form RelativeToRoot
// produces and IsSafeRelativePath checks. Helpers that search text go through gbk functions,
// because the second byte of a GBK character can equal a backslash.
static_assert(sizeof(RECT) == 16, "the stored rectangle is four int32");

namespace drafton {
namespace {

// Low byte first whatever the host order: 258 becomes 02 01 00 00. The unsigned copy keeps the
// shifts well defined for negative values.
void PutInt32(std::string& out, int32_t value) {
  uint32_t v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

int32_t GetInt32(const unsigned char* p) {
  // Each byte is widened to unsigned first; shifting a promoted int by 24 could run into the sign
  // bit.
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                              (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
}

}  // namespace

// Both text fields are written at full width, including bytes after the terminator, so each record
// keeps its fixed size. The pointers must not be null.
std::string EncodeProject(const std::vector<STRUCT_WNDINFO*>& records) {
  std::string out;
  out.reserve(4 + records.size() * kPrjRecordSize);
  PutInt32(out, static_cast<int32_t>(records.size()));
  for (STRUCT_WNDINFO* r : records) {
    out.append(r->szName, kWndNameField);
    PutInt32(out, r->nInitShow);
    PutInt32(out, r->nZoom);
    uint16_t style = static_cast<uint16_t>(r->nStyle);
    // Bit 0x100 carries nPanOnly. Without it the whole high byte is cleared, so 0x0305 is stored
    // as 0x0005. The result is also written back into the record, so encoding changes its input.
    style = r->nPanOnly != 0 ? static_cast<uint16_t>(style | 0x100) : static_cast<uint16_t>(style & 0x00FF);
    r->nStyle = static_cast<int16_t>(style);
    out.push_back(static_cast<char>(style & 0xFF));
    out.push_back(static_cast<char>(style >> 8));
    PutInt32(out, r->rect.left);
    PutInt32(out, r->rect.top);
    PutInt32(out, r->rect.right);
    PutInt32(out, r->rect.bottom);
    out.append(r->szPath, kWndPathField);
  }
  return out;
}

// Fills out with newly allocated records that the caller owns. Old pointers in out are cleared,
// not deleted. Empty input is a valid project without windows; on any fault out stays empty.
PrjFault DecodeProject(std::string_view bytes, std::vector<STRUCT_WNDINFO*>& out,
                       std::vector<std::string>* dropped) {
  out.clear();
  if (bytes.empty()) return PrjFault::None;
  if (bytes.size() < 4) return PrjFault::Truncated;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const int32_t n = GetInt32(p);
  if (n < 0) return PrjFault::BadCount;
  // Dividing the real size first bounds n before it is multiplied, so a huge count in the file
  // cannot overflow the size or drive the loop past the data.
  const size_t available = (bytes.size() - 4) / kPrjRecordSize;
  if (static_cast<size_t>(n) > available) return PrjFault::Truncated;
  // The length must match exactly; even one spare byte after the last record is a fault.
  if (4 + static_cast<size_t>(n) * kPrjRecordSize != bytes.size()) return PrjFault::Trailing;
  std::vector<std::unique_ptr<STRUCT_WNDINFO>> read;
  for (int32_t i = 0; i < n; ++i) {
    const unsigned char* r = p + 4 + static_cast<size_t>(i) * kPrjRecordSize;
    auto record = std::make_unique<STRUCT_WNDINFO>();
    std::memcpy(record->szName, r, kWndNameField);
    // The file may fill the field to its last byte, so the terminator is forced here and for the
    // path below.
    record->szName[kWndNameField - 1] = '\0';
    record->nInitShow = GetInt32(r + 64);
    record->nZoom = GetInt32(r + 68);
    const uint16_t style = static_cast<uint16_t>(r[72] | (r[73] << 8));
    record->nStyle = static_cast<int16_t>(style);
    record->nPanOnly = (style & 0x100) != 0 ? 1 : 0;
    record->rect.left = GetInt32(r + 74);
    record->rect.top = GetInt32(r + 78);
    record->rect.right = GetInt32(r + 82);
    record->rect.bottom = GetInt32(r + 86);
    std::memcpy(record->szPath, r + 90, kWndPathField);
    record->szPath[kWndPathField - 1] = '\0';
    // A refused path costs only its own record, so out may hold fewer than n entries; an empty
    // path is refused as well.
    if (!IsSafeRelativePath(record->szPath)) {
      if (dropped != nullptr) dropped->push_back(record->szPath);
      continue;
    }
    read.push_back(std::move(record));
  }
  // Records stay in unique_ptr until the loop has finished, so an exception while reading frees
  // them.
  for (auto& record : read) out.push_back(record.release());
  return PrjFault::None;
}

// Takes off at most one trailing backslash, while RootWithoutSeparators takes off all of them;
// null gives an empty string in both.
std::string TrimmedRoot(const char* kvroot) {
  std::string root = kvroot != nullptr ? kvroot : "";
  if (!root.empty() && root.back() == '\\') root.pop_back();
  return root;
}

std::string RootWithoutSeparators(const char* kvroot) {
  std::string root = kvroot != nullptr ? kvroot : "";
  while (!root.empty() && root.back() == '\\') root.pop_back();
  return root;
}

std::string FileTitleOf(std::string_view path, int withExt) {
  // Without a separator slash is -1, and the name starts at 0, which keeps the whole text.
  const long slash = std::max(gbk::ReverseFindChar(path, '\\'), gbk::ReverseFindChar(path, '/'));
  std::string name(path.substr(static_cast<size_t>(slash + 1)));
  if (withExt == 0) {
    // Only the last extension goes: "a.b.c" becomes "a.b".
    const long dot = gbk::ReverseFindChar(name, '.');
    if (dot >= 0) name.resize(static_cast<size_t>(dot));
  }
  return name;
}

// The name must have the form withExt asks for: "main" with 0, the extension included otherwise.
// The comparison is case-sensitive, and of equal titles in different folders the first wins.
int FindWndIndex(const std::vector<STRUCT_WNDINFO*>& records, std::string_view name, int withExt) {
  for (size_t i = 0; i < records.size(); ++i) {
    if (FileTitleOf(records[i]->szPath, withExt) == name) return static_cast<int>(i);
  }
  return -1;
}

// Accepts "\sub\a.x" but not "a.x", "\..\a.x" or anything with a colon or forward slash, so the
// path joined to the root names something below it.
bool IsSafeRelativePath(std::string_view relative) {
  if (relative.size() < 2 || relative[0] != '\\') return false;
  if (relative.find(':') != std::string_view::npos) return false;
  std::vector<std::string> parts = gbk::SplitBackslash(relative.substr(1));
  if (parts.empty()) return false;
  for (const std::string& part : parts) {
    if (part.empty() || part == "." || part == ".." || part.find('/') != std::string::npos) return false;
  }
  return true;
}

std::string RelativeToRoot(std::string_view full, std::string_view root, bool ignoreCase) {
  // At least one character must follow the separator. The root must come without a trailing
  // backslash, since the separator is looked for right after it.
  if (root.empty() || full.size() <= root.size() + 1) return std::string();
  std::string_view head = full.substr(0, root.size());
  const bool same = ignoreCase ? gbk::CompareNoCase(head, root) == 0 : head == root;
  if (!same) return std::string();
  const char next = full[root.size()];
  // Keeps "C:\proj2\a" from counting as lying under "C:\proj".
  if (next != '\\' && next != '/') return std::string();
  std::string relative(full.substr(root.size()));
  for (char& c : relative) {
    if (c == '/') c = '\\';
  }
  return relative;
}

// Allows a name alone or one folder before it: "a" or "sub\a", but not "x\sub\a". The folder is
// written only on success, and is empty for a name alone.
bool CheckWindowNameText(std::string_view name, std::string* folder) {
  if (name.empty() || name.find('/') != std::string_view::npos || name.find(':') != std::string_view::npos) {
    return false;
  }
  std::vector<std::string> parts = gbk::SplitBackslash(name);
  if (parts.empty() || parts.size() > 2) return false;
  for (const std::string& part : parts) {
    if (part.empty() || part == "." || part == "..") return false;
  }
  if (folder != nullptr) *folder = parts.size() == 2 ? parts[0] : std::string();
  return true;
}

std::string TitleWithMark(std::string_view title, bool modified) {
  std::string out(title);
  if (modified) {
    // A title already ending in a star is left alone, so repeated calls do not pile up marks.
    if (out.empty() || out.back() != '*') out += " *";
  } else {
    while (!out.empty() && (out.back() == '*' || out.back() == ' ')) out.pop_back();
  }
  return out;
}

std::string ZoomPaneText(double scale) {
  // Scale is the inverse of zoom: 0.5 shows 200%, and 3 shows 33% because the cast truncates.
  // Zero, negative or non-finite scales show 0%.
  double percent = scale > 0 && std::isfinite(scale) ? 100.0 / scale : 0.0;
  // Far zooms stay in range instead of overflowing the integer.
  if (percent > 2.0e9) percent = 2.0e9;
  char text[32];
  std::snprintf(text, sizeof text, "%d%%", static_cast<int>(percent));
  return text;
}

std::string SelCountPaneText(int count) {
  // Only a negative count means no selection; zero is still printed as a count.
  if (count < 0) return "未选中";
  char text[48];
  std::snprintf(text, sizeof text, "选中%d个对象", count);
  return text;
}

// Needs three commas, otherwise returns false with the outputs untouched. Because of atoi a part
// that is no number reads as 0, and text after a fourth comma is ignored.
bool ParseRectTemplate(std::string_view text, int& x, int& y, int& w, int& h) {
  std::string copy(text);
  size_t c1 = copy.find(',');
  if (c1 == std::string::npos) return false;
  size_t c2 = copy.find(',', c1 + 1);
  if (c2 == std::string::npos) return false;
  size_t c3 = copy.find(',', c2 + 1);
  if (c3 == std::string::npos) return false;
  x = std::atoi(copy.substr(0, c1).c_str());
  y = std::atoi(copy.substr(c1 + 1, c2 - c1 - 1).c_str());
  w = std::atoi(copy.substr(c2 + 1, c3 - c2 - 1).c_str());
  h = std::atoi(copy.substr(c3 + 1).c_str());
  return true;
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  // An empty pattern would match without moving start forward, and the loop would not end.
  if (from.empty()) return std::string(text);
  std::string out;
  size_t start = 0;
  while (true) {
    long at = gbk::Find(text, from, start);
    if (at < 0) break;
    out.append(text.substr(start, static_cast<size_t>(at) - start));
    out.append(to);
    // Continues after the match in the source text, so inserted text is not searched again: "aaa"
    // with "aa" to "b" gives "ba".
    start = static_cast<size_t>(at) + from.size();
  }
  out.append(text.substr(start));
  return out;
}

}  // namespace drafton
