// The plug-in object: its record and configuration block, storage, copies and the frame it draws.
// Loading the plug-in and the guarded calls into it are in PlugObjHost.cpp.
#include "graph/PlugObj.h"

#include <cstring>
#include <new>

#include "afxgdi.h"
#include "compat/cstring.h"
#include "compat/gbk.h"
#include "graph/ClassVersion.h"
#include "graph/Global.h"
#include "graph/PrintColor.h"
#include "graph/RecordReader.h"
#include "graph/TransDriver.h"
#include "graph/VGPlugInCore.h"

// Each row gives a column's name, its size and its offset in the record: 40 bytes of plug-in name
// at 0, then the 4-byte configuration length at 40. The table has to agree with STRUCT_PLUG_INFO,
// since records are read and written by it.
const STRUCT_FILECOLINFO CPlugObj::m_CurFileColInfo[CPlugObj::kColumnCount] = {
    {"插件名称", 40, 0, 1},
    {"插件长度", 4, 40, 4},
};
// The column layout that goes with the file, shared by all objects of the class: RWPicColInfo
// hands it to RWColInfo, RWPicFile passes it on for each record and FreeColInfo releases it.
STRUCT_FILECOLBASEINFO CPlugObj::m_FileColBaseInfo = {0, 0};
STRUCT_FILECOLINFO* CPlugObj::m_FileColInfo = nullptr;

int CPlugObj::RWPicColInfo(FILE* file, unsigned char write) {
  const STRUCT_FILECOLBASEINFO current = {kRecordSize, kColumnCount};
  return RWColInfo(file, write, &current, m_CurFileColInfo, &m_FileColBaseInfo, &m_FileColInfo);
}

int CPlugObj::FreeColInfo() { return FreeStoredColInfo(&m_FileColBaseInfo, &m_FileColInfo); }

namespace {
const int g_plugObjRegistered = RegisterClassVersion("CPlugObj", &CPlugObj::RWPicColInfo, &CPlugObj::FreeColInfo);
}  // namespace

CPlugObj::CPlugObj() {
  m_nObjectShape = SHAPE_PLUGIN;
  InitPlugInfo();
}

CPlugObj::CPlugObj(const FRECT& rect) : CRectObj(rect) {
  m_nObjectShape = SHAPE_PLUGIN;
  InitPlugInfo();
}

CPlugObj::~CPlugObj() {
  m_ExData.clear();
  ReleasePlug();
}

// Gives the object the marker name, for which Draw does not try to load a plug-in.
void CPlugObj::InitPlugInfo() {
  std::memset(&m_Info, 0, sizeof m_Info);
  gbk::CopyToField(m_Info.szPlugName, sizeof m_Info.szPlugName, PLUG_NAME_MARKER);
  m_Info.nExDataLen = 0;
  m_ExData.clear();
}

CString CPlugObj::GetPlugObjName() const { return CString(m_Info.szPlugName); }

void CPlugObj::SetPlugObjName(const char* name) {
  std::memset(m_Info.szPlugName, 0, sizeof m_Info.szPlugName);
  gbk::CopyToField(m_Info.szPlugName, sizeof m_Info.szPlugName, name);
}

bool CPlugObj::IsMarkerName() const { return std::strcmp(m_Info.szPlugName, PLUG_NAME_MARKER) == 0; }

// Takes the length already in the record, so that must fit this data beforehand. With null data or
// a length of 0 nothing changes.
void CPlugObj::SetExData(const char* data) {
  if (data == nullptr || m_Info.nExDataLen == 0) return;
  SetExData(data, m_Info.nExDataLen);
}

// Replaces the configuration block and its length together. Length 0 clears both; a length over
// PLUG_MAX_EXDATA, or null data with a length, is refused and the held block stays.
bool CPlugObj::SetExData(const char* data, unsigned length) {
  if (length > PLUG_MAX_EXDATA) return false;
  if (length == 0) {
    m_ExData.clear();
    m_Info.nExDataLen = 0;
    return true;
  }
  if (data == nullptr) return false;
  // Copied before the old block goes: data may point into it.
  std::vector<char> copy(data, data + length);
  m_ExData.swap(copy);
  m_Info.nExDataLen = length;
  return true;
}

int CPlugObj::RWPicFile(FILE* file, unsigned char write) {
  auto fail = [&]() {
    if (!write) ResetLevelsAfterFailedRead();
    return 0;
  };
  if (!CBaseObj::RWPicFile(file, write)) return fail();
  if (write) {
    // The block held is what is written, with its own size: the two never differ.
    STRUCT_PLUG_INFO record = m_Info;
    record.nExDataLen = static_cast<unsigned>(m_ExData.size());
    if (!RWColRecord(file, write, kRecordSize, kColumnCount, m_CurFileColInfo, m_FileColBaseInfo.nRecordSize,
                     m_FileColBaseInfo.nColCount, m_FileColInfo, &record)) {
      return 0;
    }
    // The block follows the record without a length of its own; reading it back relies on
    // nExDataLen.
    if (!m_ExData.empty() && std::fwrite(m_ExData.data(), 1, m_ExData.size(), file) != m_ExData.size()) {
      vectalo::SetRecordFault(vectalo::RecordFault::kWriteFailed, "CPlugObj configuration");
      return 0;
    }
    return 1;
  }

  // The record to be read starts from the defaults. m_Info and m_ExData take over the read values
  // only once the block is in as well, so a failure from here on leaves the marker name and no
  // configuration.
  InitPlugInfo();
  STRUCT_PLUG_INFO record = m_Info;
  if (!RWColRecord(file, write, kRecordSize, kColumnCount, m_CurFileColInfo, m_FileColBaseInfo.nRecordSize,
                   m_FileColBaseInfo.nColCount, m_FileColInfo, &record)) {
    return fail();
  }
  // The file may fill the whole name field, while strcmp and CString need a terminator.
  record.szPlugName[PLUG_NAME_SIZE - 1] = '\0';
  vectalo::RecordReader reader(file);
  // Checked before the vector is sized, so a damaged length cannot ask for a huge allocation.
  if (!reader.CheckLength(record.nExDataLen, PLUG_MAX_EXDATA, "CPlugObj configuration")) return fail();
  std::vector<char> block(record.nExDataLen);
  if (!block.empty() && !reader.Read(block.data(), block.size(), "CPlugObj configuration")) return fail();
  m_Info = record;
  m_ExData.swap(block);
  return 1;
}

// Copies the name and configuration here, but neither the core nor the library handle: a clone
// gets a core of its own when it is drawn.
CBaseObj* CPlugObj::Clone() {
  auto* clone = new (std::nothrow) CPlugObj(GetObjectRect());
  if (!clone) return nullptr;
  RectClone(clone);
  std::memcpy(clone->m_Info.szPlugName, m_Info.szPlugName, sizeof m_Info.szPlugName);
  clone->m_ExData = m_ExData;
  clone->m_Info.nExDataLen = static_cast<unsigned>(m_ExData.size());
  return clone;
}

void CPlugObj::Draw(CDC* dc, CTransDriver* driver) {
  if (dc == nullptr || driver == nullptr || !CanDrawNow()) return;
  CFRect world = GetObjectRect();
  driver->MapToClient(&world);
  world.NormalizeRect();
  const CRect r(static_cast<int>(world.left), static_cast<int>(world.top), static_cast<int>(world.right),
                static_cast<int>(world.bottom));

  // The result is ignored on purpose: CreatePlug returns null for run types other than 1 even when
  // it has made a core, so m_pCore is what tells.
  if (m_pCore == nullptr && !IsMarkerName()) CreatePlug(nullptr);
  if (m_pCore != nullptr) {
    // With run type 1 the plug-in has a window of its own that only needs moving, and no frame is
    // drawn. Otherwise the core paints into dc and the frame follows.
    if (m_nRunType == 1) {
      MoveCore(r);
      // A core that failed moving is gone: the frame below stands in for it.
      if (m_pCore != nullptr) return;
    } else {
      DrawCore(dc, r);
    }
  }

  COLORREF colour = m_LineStyle.m_color;
  if (!CGlobal::m_IsPaintFlag && m_nStatus == OBJECT_STATUS_SELECTED) colour = CGlobal::slctLineStyle.m_color;
  if (dc->IsPrinting()) colour = GetPrintColor(dc, colour, CGlobal::m_GrpBackColor);
  CPen pen;
  pen.CreatePen(PS_SOLID, 2, colour);
  CPen* oldPen = dc->SelectObject(&pen);
  if (m_nDrawType != 0) {
    dc->Rectangle(&r);
    // The band is both font height and margin: for a height of 100 the font is 30 high and its
    // rectangle runs from 30 to 70.
    const int band = static_cast<int>(0.3 * r.Height());
    LOGFONT font{};
    font.lfHeight = band;
    font.lfCharSet = 134;
    gbk::CopyToField(font.lfFaceName, sizeof font.lfFaceName, "宋体");
    CFont made;
    CFont* oldFont = made.CreateFontIndirect(&font) ? dc->SelectObject(&made) : nullptr;
    const int oldBkMode = dc->SetBkMode(TRANSPARENT);
    CRect text(r.left, r.top + band, r.right, r.bottom - band);
    dc->DrawText("PLUG", -1, &text, DT_CENTER);
    dc->SetBkMode(oldBkMode);
    if (oldFont != nullptr) dc->SelectObject(oldFont);
  } else {
    const POINT outline[5] = {{r.left, r.top}, {r.left, r.bottom}, {r.right, r.bottom}, {r.right, r.top},
                              {r.left, r.top}};
    dc->Polyline(outline, 5);
  }
  dc->SelectObject(oldPen);
  pen.DeleteObject();
  DrawHandle(dc, driver);
}
