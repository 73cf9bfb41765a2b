// The measured-value text: binding, value formatting, value maps, live colours and stored form.
#include "graph/YaoCeObj.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "afxgdi.h"
#include "graph/QualityFrame.h"
#include "compat/diag.h"
#include "compat/gbk.h"
#include "compat/paths.h"
#include "compat/profile.h"
#include "graph/ClassVersion.h"
#include "graph/Global.h"
#include "graph/LiveDataText.h"
#include "graph/TransDriver.h"

namespace {

constexpr char kSection[] = "CYaoCeObj";

CString FieldString(const char* field, std::size_t size) { return CString(gbk::FieldText(field, size).c_str()); }

// At most 127 bytes, never half a double-byte character.
std::string CutEntryText(const std::string& text) {
  return text.substr(0, gbk::FitLength(text.data(), text.size(), CYaoCeObj::kMapTextSize - 1));
}

// A name under the cfg folder: relative, no empty, "." or ".." component, no drive.
bool StaysInCfg(std::string name) {
  if (name.empty()) return false;
  // '/' is never a trail byte of a double-byte character.
  for (char& c : name) {
    // Both separators are made equal first, so the split below sees every component.
    if (c == '/') c = '\\';
  }
  for (const std::string& part : gbk::SplitBackslash(name)) {
    if (!compat::IsBareName(part)) return false;
  }
  return true;
}

}  // namespace

const STRUCT_FILECOLINFO CYaoCeObj::m_CurFileColInfo[CYaoCeObj::kColumnCount] = {
    {"库表ID", 40, 0, 1},       {"域ID", 40, 40, 1},        {"YC代码", 24, 80, 1},
    {"遥测类型", 2, 104, 2},    {"电度类型", 2, 106, 2},    {"小数点个数", 1, 108, 1},
    {"使用字符串", 1, 109, 1},  {"字符串", 256, 110, 1},
};
// Filled through RWPicColInfo and read by RWPicFile for each record; shared by all objects of the
// class.
STRUCT_FILECOLBASEINFO CYaoCeObj::m_FileColBaseInfo = {0, 0};
STRUCT_FILECOLINFO* CYaoCeObj::m_FileColInfo = nullptr;

// The eight columns follow each other without a gap and end at 110 + 256 = 366 bytes.
int CYaoCeObj::RWPicColInfo(FILE* file, unsigned char write) {
  const STRUCT_FILECOLBASEINFO current = {kRecordSize, kColumnCount};
  return RWColInfo(file, write, &current, m_CurFileColInfo, &m_FileColBaseInfo, &m_FileColInfo);
}

int CYaoCeObj::FreeColInfo() { return FreeStoredColInfo(&m_FileColBaseInfo, &m_FileColInfo); }

CYaoCeObj::CYaoCeObj()
    : m_nUserControl(0), m_SavedBackColor(0xFFFFFF), m_SavedTextColor(0), m_bFrame(0), m_FrameColor(0) {
  m_nObjectShape = SHAPE_YAOCE;
  InitYaoCeInfo();
}

CYaoCeObj::CYaoCeObj(const CFRect& rect)
    : CTextObj(rect), m_nUserControl(0), m_SavedBackColor(0xFFFFFF), m_SavedTextColor(0), m_bFrame(0),
      m_FrameColor(0) {
  m_nObjectShape = SHAPE_YAOCE;
  InitYaoCeInfo();
  // Calls the base version by name, since the class's own SetText would parse and format the
  // number. The text suits the two decimals just set.
  CTextObj::SetText("9.99");
}

CYaoCeObj::~CYaoCeObj() = default;

// Does not clear m_ValueMap, so the loading methods call BuildValueMap once the record is filled.
void CYaoCeObj::InitYaoCeInfo() {
  std::memset(&m_YaoCeInfo, 0, sizeof m_YaoCeInfo);
  m_YaoCeInfo.nPointNum = 2;
}

void CYaoCeObj::SetDataLink(int type, CString table, CString code, CString field) {
  m_YaoCeInfo.nYCType = static_cast<short>(type);
  SetTableID(table);
  SetYCCode(code);
  SetFieldID(field);
}

void CYaoCeObj::SetTableID(CString id) {
  gbk::CopyToField(m_YaoCeInfo.szTableID, sizeof m_YaoCeInfo.szTableID, static_cast<const char*>(id));
}
CString CYaoCeObj::GetTableID() { return FieldString(m_YaoCeInfo.szTableID, sizeof m_YaoCeInfo.szTableID); }
void CYaoCeObj::SetFieldID(CString id) {
  gbk::CopyToField(m_YaoCeInfo.szFieldID, sizeof m_YaoCeInfo.szFieldID, static_cast<const char*>(id));
}
CString CYaoCeObj::GetFieldID() { return FieldString(m_YaoCeInfo.szFieldID, sizeof m_YaoCeInfo.szFieldID); }
void CYaoCeObj::SetYCCode(CString code) {
  gbk::CopyToField(m_YaoCeInfo.szYCCode, sizeof m_YaoCeInfo.szYCCode, static_cast<const char*>(code));
}
CString CYaoCeObj::GetYCCode() { return FieldString(m_YaoCeInfo.szYCCode, sizeof m_YaoCeInfo.szYCCode); }
CString CYaoCeObj::GetDevCode() { return GetYCCode(); }

// Formats the number on display again: "9.99" with 1 decimal becomes "10.0". Digits already
// rounded away do not come back, so a return to 2 decimals gives "10.00".
void CYaoCeObj::SetPointNum(int n) {
  m_YaoCeInfo.nPointNum = static_cast<unsigned char>(n);
  SetFloat(std::atof(static_cast<const char*>(m_strText)));
}

void CYaoCeObj::SetDataItem(CString items) {
  gbk::CopyToField(m_YaoCeInfo.szString, sizeof m_YaoCeInfo.szString, static_cast<const char*>(items));
  // Only the map is rebuilt; the text on display changes with the next value.
  BuildValueMap();
}

CString CYaoCeObj::GetDataItem() { return FieldString(m_YaoCeInfo.szString, sizeof m_YaoCeInfo.szString); }

// Formats the number first and keeps that as the fallback, then looks for a map entry. With an
// entry "1=on", 1.9 shows "on", because the fraction is cut off; 2.5 without an entry shows
// "2.50".
void CYaoCeObj::SetFloat(double value) {
  // The corrected number is stored, not just used here. The limit also bounds the length of the
  // formatted text.
  if (m_YaoCeInfo.nPointNum > 10) m_YaoCeInfo.nPointNum = 2;
  const int decimals = m_YaoCeInfo.nPointNum;
  char text[kMaxValueText + 1];
  const int wanted = std::snprintf(text, sizeof text, "%.*f", decimals, value);
  // A value too wide for the fixed-point form keeps its magnitude in the exponent form.
  if (wanted < 0 || wanted > kMaxValueText) std::snprintf(text, sizeof text, "%.*e", decimals, value);
  // NaN and infinity are kept out, since they have no integer to look up.
  if (m_YaoCeInfo.bString && std::isfinite(value)) {
    const double whole = std::trunc(value);
    // Only values whose integer part is a 32-bit integer can match an entry.
    if (whole >= -2147483648.0 && whole <= 2147483647.0) {
      const int key = static_cast<int>(whole);
      // Searched in the order of the list, so the first of two entries for the same number wins.
      for (const MapEntry& entry : m_ValueMap) {
        if (entry.value == key) {
          CTextObj::SetText(entry.text.c_str());
          return;
        }
      }
    }
  }
  CTextObj::SetText(text);
}

// Text that starts with a number goes through SetFloat: "3.14159" becomes "3.14" with 2 decimals.
// Words, null and zero are below the limit and are shown as given, so "0.00" keeps its form and
// skips the map.
void CYaoCeObj::SetText(const char* text) {
  if (!text) text = "";
  const double value = std::atof(text);
  if (std::fabs(value) >= 1e-7) {
    SetFloat(value);
  } else {
    CTextObj::SetText(text);
  }
}

// Fills the map from szString in one of two forms. "FILE=map.ini" names a file for ReadIniMap;
// otherwise each line is one entry, so "0=off" and "1=on" on two lines give two entries. With
// bString off the map stays empty and SetFloat shows plain numbers.
void CYaoCeObj::BuildValueMap() {
  m_ValueMap.clear();
  if (!m_YaoCeInfo.bString) return;
  const std::string t = gbk::FieldText(m_YaoCeInfo.szString, sizeof m_YaoCeInfo.szString) + "\r\n";
  if (t.compare(0, 4, "FILE") == 0) {
    std::string name;
    // Without '=' the name stays empty, and ReadIniMap refuses an empty name.
    const std::size_t eq = t.find('=', 1);
    if (eq != std::string::npos) {
      for (std::size_t i = eq + 1; i < t.size(); ++i) {
        // The line end appended above must not become part of the file name.
        if (t[i] != '\r' && t[i] != '\n') name.push_back(t[i]);
      }
    }
    ReadIniMap(name);
    return;
  }
  std::size_t start = 0;
  while (start < t.size()) {
    std::size_t end = t.find('\n', start);
    if (end == std::string::npos) end = t.size();
    const std::string line = t.substr(start, end - start);
    start = end + 1;
    // '=' and '\r' are never trail bytes of a double-byte character.
    const std::size_t eq = line.find('=');
    // Lines without '=' or without a number before it, such as blank ones, are skipped.
    if (eq == std::string::npos || eq == 0) continue;
    std::string text;
    for (std::size_t i = eq + 1; i < line.size(); ++i) {
      if (line[i] != '\r') text.push_back(line[i]);
    }
    // Only the first '=' divides the line, so "2=a=b" maps 2 to "a=b". A key that is not a number
    // becomes 0 through atoi.
    m_ValueMap.push_back(MapEntry{std::atoi(line.substr(0, eq).c_str()), CutEntryText(text)});
  }
}

// The entries are keyed "0" to COUNT - 1, and each key is also the value it stands for. The name
// comes from the stored record, so it is checked before it becomes part of a path.
void CYaoCeObj::ReadIniMap(const std::string& name) {
  if (!StaysInCfg(name)) {
    TRACE("CYaoCeObj: value map \"%s\" refused: not a file of the cfg folder\n", name.c_str());
    return;
  }
  const std::string root = compat::KvRoot();
  if (root.empty()) {
    TRACE("CYaoCeObj: KVROOT is not set; value map \"%s\" not read\n", name.c_str());
    return;
  }
  const std::string ini = root + "\\cfg\\" + name;
  // GetPrivateProfileInt returns an unsigned number; the cast makes a negative COUNT visible to
  // the check below. Without COUNT the result is 0 and nothing is read.
  const int stored = static_cast<int>(GetPrivateProfileInt(kSection, "COUNT", 0, ini.c_str()));
  int count = stored;
  if (count < 0) count = 0;
  if (count > kMaxIniEntries) {
    TRACE("CYaoCeObj: value map \"%s\" holds COUNT=%d; only %d entries read\n", name.c_str(), stored,
          kMaxIniEntries);
    count = kMaxIniEntries;
  }
  for (int i = 0; i < count; ++i) {
    char key[16];
    std::snprintf(key, sizeof key, "%d", i);
    char value[260] = {};
    // A key that is not in the file still makes an entry, with empty text, so that value is shown
    // blank.
    GetPrivateProfileString(kSection, key, "", value, sizeof value, ini.c_str());
    m_ValueMap.push_back(MapEntry{i, CutEntryText(value)});
  }
}

void CYaoCeObj::SetUserColor(int on, COLORREF colour) {
  if (on) {
    m_FrameColor = colour;
    m_bFrame = 1;
  } else {
    m_bFrame = 0;
  }
}

// Mode 1 lets live colours replace the object's own. The change from 0 to 1 saves the own colours
// and the change from 1 to 0 brings them back; a repeated 1 saves nothing, or the live colours
// would overwrite the saved ones.
void CYaoCeObj::SetUserControl(int mode) {
  if (m_nUserControl == 1 && mode == 0) {
    m_BrushStyle.m_color = m_SavedBackColor;
    m_TextInfo.crTextColor = m_SavedTextColor;
  } else if (m_nUserControl == 0 && mode == 1) {
    m_SavedBackColor = m_BrushStyle.m_color;
    m_SavedTextColor = m_TextInfo.crTextColor;
  }
  // Live control needs a filled background for its colour to show; other modes leave it hollow.
  m_BrushStyle.m_hollowFlag = mode == 1 ? 0 : 1;
  m_LineStyle.m_width = 0;
  m_nUserControl = mode;
}

void CYaoCeObj::SetRealBackColor(COLORREF colour) {
  // Comes before the assignment, so that the object's own colour is saved and not the new one.
  SetUserControl(1);
  m_BrushStyle.m_color = colour;
}

void CYaoCeObj::SetRealForeColor(COLORREF colour) {
  SetUserControl(1);
  m_TextInfo.crTextColor = colour;
}

// The frame is drawn after the text so that it lies on top, and only on screen.
void CYaoCeObj::Draw(CDC* dc, CTransDriver* driver) {
  CTextObj::Draw(dc, driver);
  if (!dc || !driver || !m_bFrame || dc->IsPrinting()) return;
  vectalo::DrawQualityFrame(dc, driver, GetPosition(0), 2, m_FrameColor, vectalo::FrameRightEdge::Beyond);
}

int CYaoCeObj::RWPicFile(FILE* file, unsigned char write) {
  if (!CTextObj::RWPicFile(file, write)) return 0;
  if (!write) InitYaoCeInfo();
  const int r = RWColRecord(file, write, kRecordSize, kColumnCount, m_CurFileColInfo, m_FileColBaseInfo.nRecordSize,
                            m_FileColBaseInfo.nColCount, m_FileColInfo, &m_YaoCeInfo);
  if (write) return r;
  m_YaoCeInfo.szTableID[sizeof m_YaoCeInfo.szTableID - 1] = '\0';
  m_YaoCeInfo.szFieldID[sizeof m_YaoCeInfo.szFieldID - 1] = '\0';
  m_YaoCeInfo.szYCCode[sizeof m_YaoCeInfo.szYCCode - 1] = '\0';
  m_YaoCeInfo.szString[sizeof m_YaoCeInfo.szString - 1] = '\0';
  // Outside the paint mode the stored text is replaced by a neutral number until a live value
  // arrives. The base call keeps it from being parsed.
  if (!CGlobal::m_IsPaintFlag) CTextObj::SetText("0.00");
  // Needs szString terminated and bString loaded, so it comes after the record and the forced
  // zeros.
  BuildValueMap();
  return r;
}

CBaseObj* CYaoCeObj::Clone() {
  auto* clone = new (std::nothrow) CYaoCeObj();
  if (!clone) return nullptr;
  clone->SetObjectRect(GetObjectRect());
  RectClone(clone);
  // Assigned directly, so the copy shows the same characters without passing through SetText's
  // formatting.
  clone->m_strText = m_strText;
  clone->m_TextInfo = m_TextInfo;
  clone->m_YaoCeInfo = m_YaoCeInfo;
  return clone;
}

// A source of another class still counts as success here; only the base properties are taken from
// it then.
int CYaoCeObj::SetObjectProp(CBaseObj* source) {
  if (!CTextObj::SetObjectProp(source)) return 0;
  if (auto* other = dynamic_cast<CYaoCeObj*>(source)) {
    m_TextInfo = other->m_TextInfo;
    m_YaoCeInfo = other->m_YaoCeInfo;
  }
  return 1;
}

int CYaoCeObj::GetObjLength() { return CTextObj::GetObjLength() + kRecordSize; }

int CYaoCeObj::GetObjectData(char** data) {
  CTextObj::GetObjectData(data);
  std::memcpy(*data + CTextObj::GetObjLength(), &m_YaoCeInfo, kRecordSize);
  return 1;
}

// Expects the text part followed by one record, as GetObjectData lays them out. The value map is
// not in the block and is built again from szString, after its last byte has been set to zero.
int CYaoCeObj::SetObjectData(char* data, int& used) {
  int textUsed = 0;
  if (!CTextObj::SetObjectData(data, textUsed)) {
    used = textUsed;
    return 0;
  }
  std::memcpy(&m_YaoCeInfo, data + textUsed, kRecordSize);
  m_YaoCeInfo.szTableID[sizeof m_YaoCeInfo.szTableID - 1] = '\0';
  m_YaoCeInfo.szFieldID[sizeof m_YaoCeInfo.szFieldID - 1] = '\0';
  m_YaoCeInfo.szYCCode[sizeof m_YaoCeInfo.szYCCode - 1] = '\0';
  m_YaoCeInfo.szString[sizeof m_YaoCeInfo.szString - 1] = '\0';
  used = textUsed + kRecordSize;
  BuildValueMap();
  return 1;
}

namespace {

// Returns false and leaves text alone for null or for an object of another class.
bool ReadMeasureCode(CBaseObj* obj, CString& text) {
  auto* measure = dynamic_cast<CYaoCeObj*>(obj);
  if (measure == nullptr) return false;
  text = measure->GetYCCode();
  return true;
}

// Runs during the initialisation of globals, so the class and its code reader are registered
// without a call from elsewhere.
const int g_yaoCeObjRegistered = [] {
  RegisterClassVersion("CYaoCeObj", &CYaoCeObj::RWPicColInfo, &CYaoCeObj::FreeColInfo);
  vectalo::SetLiveTextReader(vectalo::LiveText::kMeasureCode, ReadMeasureCode);
  return 1;
}();

}  // namespace
