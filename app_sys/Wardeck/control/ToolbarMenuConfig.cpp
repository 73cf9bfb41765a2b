// Reading cfg\tbarmenu.Wardeck: the entry runs, the definition section and "ID定义".
#include "ToolbarMenuConfig.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "ReadConf.h"
#include "compat/diag.h"
#include "compat/gbk.h"
#include "compat/paths.h"
#include "compat/wnd/modal.h"

namespace {

constexpr size_t kLineChunk = 499;     // the runtime reads at most this much of a line at a time
constexpr size_t kFieldLimit = 250;    // keys and values of this length or more are outside the format
constexpr size_t kNameBuffer = 260;    // names, paths and IDs live in 260-byte buffers
constexpr int kKeysPerEntry = 10;
const char kIdSection[] = "ID定义";

// Windows' text mode turns CR LF into LF before the line is read; files written there read the same here.
std::string TextModeBytes(const std::string& raw) {
  std::string text;
  text.reserve(raw.size());
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') continue;
    text += raw[i];
  }
  return text;
}

// The next piece as a 499-byte line read hands it out: through the newline, or 499 bytes of a
// longer line (the rest is the next piece). A NUL ends the text the way it ends a C string.
std::string NextChunk(const std::string& text, size_t& at) {
  size_t end = at;
  while (end < text.size() && end - at < kLineChunk) {
    if (text[end++] == '\n') break;
  }
  std::string chunk = text.substr(at, end - at);
  at = end;
  size_t nul = chunk.find('\0');
  if (nul != std::string::npos) chunk.resize(nul);
  return chunk;
}

// Pieces between '=' and newline characters, empty pieces dropped.
std::vector<std::string> SplitPieces(const std::string& line) {
  std::vector<std::string> pieces;
  std::string piece;
  for (char c : line) {
    if (c == '=' || c == '\n') {
      if (!piece.empty()) pieces.push_back(piece);
      piece.clear();
    } else {
      piece += c;
    }
  }
  if (!piece.empty()) pieces.push_back(piece);
  return pieces;
}

// A decimal number with a fraction, as the value spells it; it starts with a digit. Numbers
// beyond an int are held at its limits when they are stored.
double ParseNumber(const std::string& value) {
  if (value.size() > 1 && value[0] == '0' && (value[1] == 'x' || value[1] == 'X')) return 0.0;
  return std::strtod(value.c_str(), nullptr);
}

int TruncateToInt(double number) {
  if (!(number > static_cast<double>(INT_MIN))) return number < 0 ? INT_MIN : 0;
  if (number >= static_cast<double>(INT_MAX)) return INT_MAX;
  return static_cast<int>(number);  // toward zero
}

}  // namespace

std::string WardeckRootFolder() {
  std::string root = compat::KvRoot();
  if (root.empty() || root.size() >= kNameBuffer - 1) return "c:\\KVSYS";
  return root;
}

CToolbarMenuConfig::CToolbarMenuConfig(const char* definitionName) {
  m_filePath = WardeckRootFolder() + "\\cfg\\tbarmenu.Wardeck";
  if (!compat::FileExists(m_filePath)) {
    ::MessageBox(nullptr, "严重错误!配置文件tbarmenu.Wardeck不存在!", "", MB_OK);
  }
  Clear();
  ReadEntries();
  std::string name = definitionName != nullptr ? definitionName : "";
  m_name = name.substr(0, gbk::FitLength(name.data(), name.size(), kNameBuffer - 1));
  m_toolbarPosition = 0;
}

CToolbarMenuConfig::~CToolbarMenuConfig() { Clear(); }

void CToolbarMenuConfig::ReadEntries() {
  std::string raw;
  if (!compat::ReadWholeFile(m_filePath, raw)) return;
  const std::string text = TextModeBytes(raw);
  CToolbarMenuItem working;
  double current = 0.0;  // the last number read; kept from line to line
  int counted = 0;
  size_t at = 0;
  while (at < text.size()) {
    std::string line = NextChunk(text, at);
    line.erase(std::remove(line.begin(), line.end(), ' '), line.end());
    if (line.size() <= 1) continue;
    if (line[0] == '#') continue;
    // Bytewise on purpose: section headers, and lines whose GBK text has '[' or ']' as a trail byte.
    if (line.find_first_of("[]") != std::string::npos) continue;
    std::vector<std::string> pieces = SplitPieces(line);
    if (pieces.empty()) continue;
    const std::string& key = pieces[0];
    const std::string value = pieces.size() > 1 ? pieces[1] : std::string();
    if (key.size() >= kFieldLimit || value.size() >= kFieldLimit) {
      AfxTrace("tbarmenu.Wardeck: a key or value of %zu bytes is too long; line skipped\n",
               std::max(key.size(), value.size()));
      continue;
    }
    if (!value.empty() && value[0] >= '0' && value[0] <= '9') current = ParseNumber(value);

    if (key == "ID") {
      counted = 0;
      working.ID = value.c_str();
      if (value != "ID_NULL") counted = 1;
    } else if (key == "DESC") {
      working.DESC = value.c_str();
      if (value != "ID_NULL") ++counted;
    } else if (key == "TOOLTIPDESC") {
      working.TOOLTIPDESC = value.c_str();
      ++counted;
    } else if (key == "NORMALIMG") {
      working.NORMALIMG = value.c_str();
      ++counted;
    } else if (key == "HOTIMG") {
      working.HOTIMG = value.c_str();
      ++counted;
    } else if (key == "DISABLEDIMG") {
      working.DISABLEDIMG = value.c_str();
      ++counted;
    } else if (key == "NAME") {
      working.NAME = value.c_str();
      ++counted;
    } else if (key == "PARENTMENU") {
      working.PARENTMENU = value.c_str();
      ++counted;
    } else if (key == "TYPE") {
      working.TYPE = TruncateToInt(current);
      ++counted;
    } else if (key == "MENU_ITEM_NUM") {
      working.MENU_ITEM_NUM = TruncateToInt(current);
      ++counted;
    } else {
      continue;
    }
    if (counted > 0 && counted % kKeysPerEntry == 0) {
      m_allItems.push_back(working);
      counted = 0;
    }
  }
}

int CToolbarMenuConfig::SelectDefinition() {
  const char* name = m_name.c_str();
  const char* file = m_filePath.c_str();
  m_menuImageSize.cx = static_cast<int>(CReadConf::ReadLong(name, "菜单图片宽", file, "15"));
  m_menuImageSize.cy = static_cast<int>(CReadConf::ReadLong(name, "菜单图片高", file, "15"));
  m_toolbarPosition = static_cast<int>(CReadConf::ReadLong(name, "工具栏位置", file, "0"));
  m_toolbarImageSize.cx = static_cast<int>(CReadConf::ReadLong(name, "工具栏图片宽", file, "20"));
  m_toolbarImageSize.cy = static_cast<int>(CReadConf::ReadLong(name, "工具栏图片高", file, "20"));
  m_toolbarItems.clear();
  m_subMenuItems.clear();
  m_menuItems.clear();
  for (const CToolbarMenuItem& item : m_allItems) {
    if (std::strcmp(item.NAME, name) != 0) continue;
    switch (item.TYPE) {
      case 1:
        m_toolbarItems.push_back(item);
        break;
      case 2:
        m_menuItems.push_back(item);
        break;
      case 3:
        m_subMenuItems.push_back(item);
        break;
      case 4:
        m_menuItems.push_back(item);
        m_subMenuItems.push_back(item);
        break;
      default:
        break;
    }
  }
  return 1;
}

int CToolbarMenuConfig::GetSubMenuItems(const char* parentId, CToolbarMenuItem** block) {
  if (parentId == nullptr) return 0;
  auto parent = std::find_if(m_menuItems.begin(), m_menuItems.end(),
                             [&](const CToolbarMenuItem& item) { return std::strcmp(item.ID, parentId) == 0; });
  if (parent == m_menuItems.end()) return 0;
  if (parent->MENU_ITEM_NUM <= 0) return parent->MENU_ITEM_NUM;
  // The block holds the children there are, never more: MENU_ITEM_NUM comes from the file.
  size_t wanted = static_cast<size_t>(parent->MENU_ITEM_NUM);
  std::vector<const CToolbarMenuItem*> children;
  for (const CToolbarMenuItem& item : m_subMenuItems) {
    if (children.size() >= wanted) break;
    if (std::strcmp(item.PARENTMENU, parentId) == 0) children.push_back(&item);
  }
  std::unique_ptr<CToolbarMenuItem[]> copied(new CToolbarMenuItem[std::max<size_t>(children.size(), 1)]);
  for (size_t i = 0; i < children.size(); ++i) copied[i] = *children[i];
  if (block != nullptr) *block = copied.get();
  m_blocks.push_back(std::move(copied));
  return static_cast<int>(children.size());
}

int CToolbarMenuConfig::GetCommandId(const char* itemId) const {
  char id[kNameBuffer] = {};
  gbk::CopyToField(id, sizeof id, itemId);
  long number = CReadConf::ReadLong(kIdSection, id, m_filePath.c_str(), "0");
  if (number < 0 || number > INT_MAX) return 0;
  return static_cast<int>(number);
}

void CToolbarMenuConfig::GetMenuImageSize(CSize* size) const {
  if (size != nullptr) *size = m_menuImageSize;
}

void CToolbarMenuConfig::GetToolbarImageSize(CSize* size) const {
  if (size != nullptr) *size = m_toolbarImageSize;
}

void CToolbarMenuConfig::Clear() {
  m_toolbarItems.clear();
  m_menuItems.clear();
  m_subMenuItems.clear();
  m_allItems.clear();
  m_blocks.clear();
}
