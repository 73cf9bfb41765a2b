// The train overview: settings record, configuration ini, edge and platform lookups, its icon.
#include "graph/AtsObj.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "afxgdi.h"
#include "compat/diag.h"
#include "compat/gbk.h"
#include "compat/paths.h"
#include "compat/profile.h"
#include "graph/AtsEdge.h"
#include "graph/ClassVersion.h"
#include "graph/GraphUtil.h"
#include "graph/Global.h"
#include "graph/TransDriver.h"
#include "trains/TrainIcons.h"

namespace {

// Keeps the settings of a train overview, the head codes and platforms of its configuration ini,
// and pointers to the edges and platform objects of a display. Reading a record ends in AddRef,
// which loads the ini named in the record. WndEdges and WndPlatForms then pick out the matching
// display objects, and the lookup methods search those lists. WndPlatForms matches against names
// from the ini, so it has to run after AddRef. Entries from the ini are owned and freed in
// Release; the display objects are borrowed.
constexpr char kHeadSection[] = "CAtsObj";
constexpr char kPlatSection[] = "PlatForm";

// A name of a file in the cfg folder itself or below it: relative, no empty, "." or ".." part.
bool StaysInCfg(std::string name) {
  if (name.empty()) return false;
  for (char& c : name) {
    // Both separators are made one before the split; otherwise \"a/../b\" would pass as a single
    // part instead of being refused at \"..\".
    if (c == '/') c = '\\';
  }
  for (const std::string& part : gbk::SplitBackslash(name)) {
    if (!compat::IsBareName(part)) return false;
  }
  return true;
}

// "r,g,b" as a colour; a text without three numbers gives fallback.
COLORREF ParseColour(const char* text, COLORREF fallback) {
  int r = 0, g = 0, b = 0;
  // The text \"12,34\" converts two numbers, so the fallback is used.
  if (std::sscanf(text, "%d,%d,%d", &r, &g, &b) != 3) return fallback;
  // Red goes into the lowest byte: \"255,128,0\" gives 0x0080FF. Numbers are cut to their low
  // eight bits, so 256 counts as 0.
  return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}

// Compared as unsigned, so a huge value such as 0xFFFFFFFF is cut to most instead of turning into
// -1. most must not be negative.
int Bounded(UINT stored, int most) { return static_cast<int>(std::min<UINT>(stored, static_cast<UINT>(most))); }

// Matches the calloc in AddRef; delete would be wrong for these entries.
void FreeEntry(void* entry) { std::free(entry); }

}  // namespace

const STRUCT_FILECOLINFO CAtsObj::m_CurFileColInfo[CAtsObj::kColumnCount] = {
    {"外框正常色", 4, 32, 4}, {"外框选中色", 4, 36, 4}, {"清客颜色", 4, 24, 4}, {"非计划车颜色", 4, 28, 4},
    {"运行颜色", 4, 0, 4},    {"扣车颜色", 4, 4, 4},    {"阻塞颜色", 4, 8, 4},  {"跳车颜色", 4, 12, 4},
    {"靠站颜色", 4, 16, 4},   {"文本颜色", 4, 20, 4},   {"列车高度", 1, 40, 1}, {"列车宽度", 1, 41, 1},
    {"头码", 24, 42, 1},
};
STRUCT_FILECOLBASEINFO CAtsObj::m_FileColBaseInfo = {0, 0};
STRUCT_FILECOLINFO* CAtsObj::m_FileColInfo = nullptr;

int CAtsObj::RWPicColInfo(FILE* file, unsigned char write) {
  const STRUCT_FILECOLBASEINFO current = {kRecordSize, kColumnCount};
  return RWColInfo(file, write, &current, m_CurFileColInfo, &m_FileColBaseInfo, &m_FileColInfo);
}

int CAtsObj::FreeColInfo() { return FreeStoredColInfo(&m_FileColBaseInfo, &m_FileColInfo); }

namespace {
// The constant exists for the side effect of its initialiser, which registers the two callbacks at
// program start.
const int g_atsObjRegistered = RegisterClassVersion("CAtsObj", &CAtsObj::RWPicColInfo, &CAtsObj::FreeColInfo);
}  // namespace

// m_hIcon has to be null before InitAtsInfo, which loads the icon only in that case.
CAtsObj::CAtsObj() : m_nDrawType(1), m_hIcon(nullptr), m_crArrival(RGB(255, 0, 0)), m_crDisArrival(RGB(0, 0, 255)) {
  m_nObjectShape = SHAPE_ATS;
  InitAtsInfo();
}

CAtsObj::CAtsObj(const CFRect& rect)
    : CRectObj(rect), m_nDrawType(1), m_hIcon(nullptr), m_crArrival(RGB(255, 0, 0)), m_crDisArrival(RGB(0, 0, 255)) {
  m_nObjectShape = SHAPE_ATS;
  InitAtsInfo();
}

// Edges and platform objects are just forgotten, as the display owns them; Release frees the
// entries this object allocated.
CAtsObj::~CAtsObj() {
  if (m_hIcon) ::DeleteObject(m_hIcon);
  m_Edges.DelAll(nullptr);
  m_PlatFormObjs.DelAll(nullptr);
  Release();
}

// Sets the defaults that hold until a record or SetAtsInfo replaces them. The icon is kept across
// calls, while the edge list is emptied, so WndEdges must be called again after a read.
void CAtsObj::InitAtsInfo() {
  // This also empties szHeadFile, so AddRef loads no ini until a name is set.
  std::memset(&m_AtsInfo, 0, sizeof m_AtsInfo);
  m_AtsInfo.crRun = RGB(0, 255, 0);
  m_AtsInfo.crHold = RGB(0, 200, 0);
  m_AtsInfo.crBlock = RGB(0, 155, 0);
  m_AtsInfo.crSkip = RGB(0, 100, 0);
  m_AtsInfo.crStop = RGB(0, 55, 0);
  m_AtsInfo.crText = RGB(255, 0, 0);
  m_AtsInfo.crClear = RGB(255, 255, 255);
  m_AtsInfo.crUnplanned = RGB(127, 127, 127);
  m_AtsInfo.crFrame = RGB(0, 0, 0);
  m_AtsInfo.crFrameSelect = RGB(0, 0, 255);
  m_AtsInfo.nHeight = kMaxHeight;
  m_AtsInfo.nWidth = kMaxWidth;
  if (!m_hIcon) m_hIcon = vectalo::LoadTrainPicture(kIconId);
  m_Edges.DelAll(nullptr);
}

// Copies the fields one by one so that sizes and name can be checked. The ini lists are not
// reloaded here; AddRef does that from the new name.
void CAtsObj::SetAtsInfo(const STRUCT_ATSINFO* info) {
  if (!info) return;
  m_AtsInfo.crRun = info->crRun;
  m_AtsInfo.crHold = info->crHold;
  m_AtsInfo.crBlock = info->crBlock;
  m_AtsInfo.crSkip = info->crSkip;
  m_AtsInfo.crStop = info->crStop;
  m_AtsInfo.crText = info->crText;
  m_AtsInfo.crClear = info->crClear;
  m_AtsInfo.crUnplanned = info->crUnplanned;
  m_AtsInfo.crFrame = info->crFrame;
  m_AtsInfo.crFrameSelect = info->crFrameSelect;
  // Zero and values above the maximum both become the maximum, so a stored size lies between 1 and
  // kMaxHeight; the width follows the same rule.
  m_AtsInfo.nHeight = (info->nHeight == 0 || info->nHeight > kMaxHeight) ? kMaxHeight : info->nHeight;
  m_AtsInfo.nWidth = (info->nWidth == 0 || info->nWidth > kMaxWidth) ? kMaxWidth : info->nWidth;
  std::memset(m_AtsInfo.szHeadFile, 0, sizeof m_AtsInfo.szHeadFile);
  const std::size_t given = strnlen(info->szHeadFile, sizeof info->szHeadFile);
  // At most one byte less than the field is copied into zeroed memory, so the name ends in a zero
  // even if the source has no terminator.
  std::memcpy(m_AtsInfo.szHeadFile, info->szHeadFile, std::min<std::size_t>(given, sizeof m_AtsInfo.szHeadFile - 1));
}

void CAtsObj::SetDrawType(int type) {
  if (type >= 0 && type <= 2) m_nDrawType = static_cast<short>(type);
}

int CAtsObj::RWPicFile(FILE* file, unsigned char write) {
  // The overview stores no gradient and no brush: only the root object's part.
  if (!CBaseObj::RWPicFile(file, write)) return 0;
  // Defaults go in after the base part and before the record, so values left from an earlier read
  // do not survive.
  if (!write) InitAtsInfo();
  if (!RWColRecord(file, write, kRecordSize, kColumnCount, m_CurFileColInfo, m_FileColBaseInfo.nRecordSize,
                   m_FileColBaseInfo.nColCount, m_FileColInfo, &m_AtsInfo)) {
    return 0;
  }
  m_AtsInfo.szHeadFile[sizeof m_AtsInfo.szHeadFile - 1] = '\0';
  // Runs after writing as well as reading, so the ini lists are rebuilt from the current head file
  // name in both cases.
  AddRef();
  return 1;
}

// No references are counted here: Release empties the two ini lists, and AddRef fills them again.
void CAtsObj::Release() {
  m_HeadCodes.DelAll(&FreeEntry);
  m_PlatForms.DelAll(&FreeEntry);
}

// May be called repeatedly, as it starts by freeing the entries of the previous ini. A missing or
// refused name leaves both lists empty.
void CAtsObj::AddRef() {
  Release();
  // Reset before the name is checked, so a refused name leaves the default colours and not those
  // of the earlier ini.
  m_crArrival = RGB(255, 0, 0);
  m_crDisArrival = RGB(0, 0, 255);
  const std::string name = gbk::FieldText(m_AtsInfo.szHeadFile, sizeof m_AtsInfo.szHeadFile);
  if (!StaysInCfg(name)) {
    // An empty name is the default state and is not worth a trace.
    if (!name.empty()) TRACE("CAtsObj: configuration \"%s\" refused: not a file of the cfg folder\n", name.c_str());
    return;
  }
  const std::string ini = compat::KvRoot() + "\\cfg\\" + name;

  const int heads = Bounded(GetPrivateProfileInt(kHeadSection, "COUNT", 0, ini.c_str()), kMaxHeadCodes);
  for (int i = 0; i < heads; ++i) {
    // Zeroed memory leaves the unused fields and text bytes at zero.
    auto* item = static_cast<ATS_HEADCODE_ITEM*>(std::calloc(1, sizeof(ATS_HEADCODE_ITEM)));
    if (!item) break;
    char key[16];
    std::snprintf(key, sizeof key, "%d", i);
    item->nIndex = i;
    // Keys run from \"0\" to COUNT - 1. A missing key gives an empty text, and the entry is kept.
    GetPrivateProfileString(kHeadSection, key, "", item->szText, sizeof item->szText, ini.c_str());
    m_HeadCodes.AddLast(item);
  }

  char colour[64];
  GetPrivateProfileString(kPlatSection, "ARRIVAL", "255,0,0", colour, sizeof colour, ini.c_str());
  // The default text covers a missing key, the fallback a value that is not three numbers; both
  // mean the same colour.
  m_crArrival = ParseColour(colour, RGB(255, 0, 0));
  GetPrivateProfileString(kPlatSection, "DISARRIVAL", "0,0,255", colour, sizeof colour, ini.c_str());
  m_crDisArrival = ParseColour(colour, RGB(0, 0, 255));

  const int platforms = Bounded(GetPrivateProfileInt(kPlatSection, "COUNT", 0, ini.c_str()), kMaxPlatforms);
  for (int i = 0; i < platforms; ++i) {
    char section[32];
    std::snprintf(section, sizeof section, "PlatForm#%d", i);
    const int id = static_cast<int>(GetPrivateProfileInt(section, "Id", 0, ini.c_str()));
    // Id 0 stands for a missing section or key. Such a section is skipped and the loop goes on, so
    // gaps in the numbering are allowed and the list may be shorter than COUNT.
    if (id == 0) continue;
    auto* item = static_cast<ATS_PLATFORM_ITEM*>(std::calloc(1, sizeof(ATS_PLATFORM_ITEM)));
    if (!item) break;
    item->nId = id;
    char text[128] = {};
    GetPrivateProfileString(section, "Name", "", text, sizeof text, ini.c_str());
    gbk::CopyToField(item->szName, 24, text);
    item->nEdge = static_cast<int>(GetPrivateProfileInt(section, "Edge", 0, ini.c_str()));
    // The ini gives whole hundredths, because the profile call reads integers: 1250 becomes 12.5.
    item->fStart = static_cast<float>(GetPrivateProfileInt(section, "Start", 0, ini.c_str())) / 100.0f;
    item->fEnd = static_cast<float>(GetPrivateProfileInt(section, "End", 0, ini.c_str())) / 100.0f;
    m_PlatForms.AddLast(item);
  }
}

// The settings are copied, but the ini entries, edges and platform objects are not; the clone's
// lists stay empty until AddRef and the Wnd methods run on it.
CBaseObj* CAtsObj::Clone() {
  auto* clone = new CAtsObj(GetObjectRect());
  RectClone(clone);
  clone->SetAtsInfo(&m_AtsInfo);
  return clone;
}

int CAtsObj::HitTestHandles(CFPoint point, CTransDriver* driver) {
  static const UINT kCorners[4] = {0, 1, 2, 3};
  return HitTestHandlesInOrder(point, driver, kCorners, 4);
}

int CAtsObj::SetCursor(CFPoint point, CTransDriver* driver) {
  // Handles 0 to 3 pass through unchanged; other results, negative ones included, become 4.
  return SetCursorWith(point, driver, [](int handle) { return handle >= 0 && handle <= 3 ? handle : 4; });
}

void CAtsObj::Draw(CDC* dc, CTransDriver* driver) {
  if (!CanDrawNow()) return;
  CFRect rect = GetObjectRect();
  // The overview has a fixed size: its rectangle is set to 32 by 32 from the top left corner and
  // stored, even when there is no driver or device to draw with.
  rect.right = rect.left + 32;
  rect.bottom = rect.top + 32;
  SetObjectRect(rect);
  if (!driver) return;
  CFRect client = rect;
  driver->MapToClient(&client);
  // Edges are rounded to the nearest pixel: 10.6 becomes 11, where a plain cast would give 10. The
  // result is stored before the device check, so m_IconRect is updated without drawing too.
  m_IconRect = CRect(static_cast<int>(std::lround(client.left)), static_cast<int>(std::lround(client.top)),
                     static_cast<int>(std::lround(client.right)), static_cast<int>(std::lround(client.bottom)));
  if (!dc) return;
  if (CGlobal::m_IsPaintFlag && m_hIcon) {
    BITMAP info{};
    if (::GetObject(m_hIcon, sizeof info, &info) && info.bmWidth > 0 && info.bmHeight > 0) {
      const HDC memory = ::CreateCompatibleDC(dc->m_hDC);
      if (memory) {
        const HGDIOBJ old = ::SelectObject(memory, m_hIcon);
        // White pixels of the icon are passed as the transparent colour, so the background shows
        // through there.
        TransparentBlt2(dc->m_hDC, m_IconRect.left, m_IconRect.top, m_IconRect.Width(), m_IconRect.Height(), memory, 0,
                        0, info.bmWidth, info.bmHeight, RGB(255, 255, 255));
        ::SelectObject(memory, old);
        ::DeleteDC(memory);
      }
    }
  }
  // Reached whether or not the icon could be drawn.
  DrawHandle(dc, driver);
}

// Lets in objects of the edge shape alone, which is what permits GetWndEdges to cast the entries
// to CAtsEdge.
void CAtsObj::WndEdges(CEasyList& objects) {
  m_Edges.DelAll(nullptr);
  for (int i = 0; i < objects.GetListLen(); ++i) {
    auto* obj = static_cast<CBaseObj*>(objects.GetNth(i));
    if (obj && obj->GetObjectShape() == SHAPE_ATSEDGE) m_Edges.AddLast(obj);
  }
}

// Gives the edges with this id in ascending key order. out must not be m_Edges itself, as it is
// emptied first; its old entries are dropped, not deleted.
void CAtsObj::GetWndEdges(CEasyList& out, unsigned int edgeId) {
  out.DelAll(nullptr);
  std::vector<CAtsEdge*> found;
  for (int i = 0; i < m_Edges.GetListLen(); ++i) {
    auto* edge = static_cast<CAtsEdge*>(m_Edges.GetNth(i));
    if (edge && static_cast<unsigned int>(edge->GetObjectInfo().nEdgeId) == edgeId) found.push_back(edge);
  }
  // Equal keys keep their display order: keys 2, 1, 2 come out as 1, then the first 2, then the
  // second.
  std::stable_sort(found.begin(), found.end(),
                   [](CAtsEdge* a, CAtsEdge* b) { return a->GetObjectInfo().nKey < b->GetObjectInfo().nKey; });
  for (CAtsEdge* edge : found) out.AddLast(edge);
}

// Keeps the objects whose name equals a platform name from the ini. An object listed twice is
// taken once, and objects without a name are passed over.
void CAtsObj::WndPlatForms(CEasyList& objects) {
  m_PlatFormObjs.DelAll(nullptr);
  for (int i = 0; i < objects.GetListLen(); ++i) {
    auto* obj = static_cast<CBaseObj*>(objects.GetNth(i));
    if (!obj || m_PlatFormObjs.Find(obj) >= 0) continue;
    const char* name = obj->GetObjectName();
    if (!name || !*name) continue;
    for (int p = 0; p < m_PlatForms.GetListLen(); ++p) {
      const auto* item = static_cast<const ATS_PLATFORM_ITEM*>(m_PlatForms.GetNth(p));
      if (std::strcmp(item->szName, name) == 0) {
        m_PlatFormObjs.AddLast(obj);
        break;
      }
    }
  }
}

// Searches the objects bound by WndPlatForms, so before that call it finds nothing. With equal
// names the first object wins.
CBaseObj* CAtsObj::GetPlatForm(const char* name) {
  if (!name || !*name) return nullptr;
  for (int i = 0; i < m_PlatFormObjs.GetListLen(); ++i) {
    auto* obj = static_cast<CBaseObj*>(m_PlatFormObjs.GetNth(i));
    if (obj && std::strcmp(obj->GetObjectName(), name) == 0) return obj;
  }
  return nullptr;
}

// Direction 1 compares the offset with the platform's end, direction 2 with its start; another
// direction finds nothing. Edge 0 is refused because it is also the value of an entry without an
// edge.
CBaseObj* CAtsObj::GetPlatFormObj(int dir, int edge, float offset) {
  if (edge == 0) return nullptr;
  for (int i = 0; i < m_PlatForms.GetListLen(); ++i) {
    const auto* item = static_cast<const ATS_PLATFORM_ITEM*>(m_PlatForms.GetNth(i));
    if (!item->szName[0] || item->nEdge != edge) continue;
    float at = 0;
    if (dir == 1) {
      at = item->fEnd;
    } else if (dir == 2) {
      at = item->fStart;
    } else {
      continue;
    }
    // The tolerance is 1 to either side: offset 12.0 accepts positions from 11.0 to 13.0. The
    // first entry that fits decides, so null comes back if no object is bound to its name.
    if (offset - 1.0f <= at && at <= offset + 1.0f) return GetPlatForm(item->szName);
  }
  return nullptr;
}

// An unknown code gives the same empty text as a code whose ini entry is empty, so callers cannot
// tell the two apart.
CString CAtsObj::GetItemDesc(unsigned int headCode) {
  for (int i = 0; i < m_HeadCodes.GetListLen(); ++i) {
    const auto* item = static_cast<const ATS_HEADCODE_ITEM*>(m_HeadCodes.GetNth(i));
    if (static_cast<unsigned int>(item->nIndex) == headCode) return CString(item->szText);
  }
  return CString("");
}
