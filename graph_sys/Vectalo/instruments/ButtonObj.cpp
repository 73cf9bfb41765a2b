// The button object: its record and column table, its picture, the mouse state and its storage in
// files and data blocks.
#include "graph/ButtonObj.h"

#include <cstring>
#include <new>

#include "PictureLoader.h"
#include "InstrumentBlock.h"
#include "afxgdi.h"
#include "compat/diag.h"
#include "compat/gbk.h"
#include "compat/paths.h"
#include "graph/ClassVersion.h"
#include "graph/Global.h"

namespace {
constexpr std::size_t kMaxPicturePath = 259;  // MAX_PATH less the terminator
}  // namespace

// Each row gives a column's name, its length in bytes, its offset in the record and the size of
// one element: 20 bytes of 4 at offset 484 are the five crExtend colours. Rows need not follow
// offset order, but the offsets must match the layout of m_Info, which is read and written through
// them.
const STRUCT_FILECOLINFO CButtonObj::m_CurFileColInfo[CButtonObj::kColumnCount] = {
    {"文本名称", 64, 0, 1},      {"位图文件", 260, 64, 1},    {"水平位置", 4, 324, 4},   {"垂直位置", 4, 328, 4},
    {"文本字体", 60, 332, 60},   {"文本颜色", 4, 392, 4},     {"按钮颜色", 4, 396, 4},   {"外部半径", 4, 400, 4},
    {"内部半径", 4, 404, 4},     {"光源颜色", 4, 408, 4},     {"垂直角度", 4, 412, 4},   {"水平角度", 4, 416, 4},
    {"光强度", 4, 420, 4},       {"光点直径", 4, 424, 4},     {"斑点亮度", 4, 428, 4},   {"散光", 4, 432, 4},
    {"环境光", 4, 436, 4},       {"选择", 4, 440, 4},         {"矩型", 4, 444, 4},       {"组号", 4, 448, 4},
    {"事件变化", 4, 452, 4},     {"扩展颜色", 20, 484, 4},    {"事件源", 24, 460, 1},    {"活动组颜色", 4, 456, 4},
    {"掩码颜色", 4, 504, 4},     {"提示", 32, 508, 1},        {"默认按钮", 1, 540, 1},
};
// The layout found in a file, shared by all buttons. It is separate from m_CurFileColInfo so that
// records with other columns can be matched to the current ones.
STRUCT_FILECOLBASEINFO CButtonObj::m_FileColBaseInfo = {0, 0};
STRUCT_FILECOLINFO* CButtonObj::m_FileColInfo = nullptr;

// Handles the column layout, not a button. When reading, it has to run before RWPicFile, which
// passes the stored layout on to RWColRecord.
int CButtonObj::RWPicColInfo(FILE* file, unsigned char write) {
  const STRUCT_FILECOLBASEINFO current = {kRecordSize, kColumnCount};
  return RWColInfo(file, write, &current, m_CurFileColInfo, &m_FileColBaseInfo, &m_FileColInfo);
}

int CButtonObj::FreeColInfo() { return FreeStoredColInfo(&m_FileColBaseInfo, &m_FileColInfo); }

namespace {
// The initializer runs at program start and registers both layout functions under the class name;
// the value itself is not used.
const int g_buttonObjRegistered = RegisterClassVersion("CButtonObj", &CButtonObj::RWPicColInfo, &CButtonObj::FreeColInfo);
}  // namespace

// Both constructors create the image object at once, so the other methods use m_pImage without a
// null check; having no picture means that IsValid is false.
CButtonObj::CButtonObj() : m_pImage(new CxImage()) {
  m_nObjectShape = SHAPE_BUTTON;
  m_bMouseIn = 0;
  InitButtonInfo();
}

CButtonObj::CButtonObj(const FRECT& rect) : CRectObj(rect), m_pImage(new CxImage()) {
  m_nObjectShape = SHAPE_BUTTON;
  m_bMouseIn = 0;
  InitButtonInfo();
}

CButtonObj::~CButtonObj() = default;

// Sets the defaults for a new button and again before a file record is read. Fields not named
// below stay zero from the memset, so a default button has no caption, picture, group or check
// behaviour.
void CButtonObj::InitButtonInfo() {
  std::memset(&m_Info, 0, sizeof m_Info);
  m_Info.nHorzPos = 1;
  m_Info.nVertPos = 1;
  LOGFONT& f = m_Info.lfText;
  f.lfHeight = static_cast<LONG>(CGlobal::basescale * 16);
  f.lfWidth = static_cast<LONG>(CGlobal::basescale * 7);
  f.lfWeight = 400;
  f.lfCharSet = 1;
  f.lfOutPrecision = 1;
  f.lfClipPrecision = 18;
  f.lfQuality = 1;
  f.lfPitchAndFamily = 34;
  std::strcpy(f.lfFaceName, "Arial");
  m_Info.crText = 0;
  m_Info.crButton = RGB(60, 179, 113);
  m_Info.nOuterRadius = 8;
  m_Info.nInnerRadius = 3;
  m_Info.crLight = ::GetSysColor(COLOR_WINDOW);
  m_Info.fVertAngle = 60.0f;
  m_Info.fHorzAngle = -45.0f;
  m_Info.fIntensity = 1.3f;
  m_Info.nSpot = 15;
  m_Info.fSpotBright = 0.6f;
  m_Info.fDiffuse = 0.5f;
  m_Info.fAmbient = 0.9f;
  m_Info.bRect = 1;
  m_Info.crActive = RGB(60, 179, 113);
  for (COLORREF& c : m_Info.crExtend) c = RGB(255, 0, 0);
  m_Info.crMask = RGB(255, 0, 255);
}

// Every text ends within its field, whatever a file or a caller handed in.
void CButtonObj::EndTexts() {
  m_Info.szText[sizeof m_Info.szText - 1] = '\0';
  m_Info.szBmpFile[sizeof m_Info.szBmpFile - 1] = '\0';
  m_Info.szEventPoint[sizeof m_Info.szEventPoint - 1] = '\0';
  m_Info.szToolTip[sizeof m_Info.szToolTip - 1] = '\0';
  m_Info.lfText.lfFaceName[LF_FACESIZE - 1] = '\0';
}

// Turns the stored name into a path. With a root of C:\kv, a.bmp becomes C:\kv\bmp\a.bmp, while a
// name with a colon at index 1, such as D:\a.bmp, is used as it stands. An empty result means
// there is nothing to load.
std::string CButtonObj::PicturePath(const char* name) {
  if (name == nullptr || *name == '\0') return std::string();
  const std::string bare = gbk::FieldText(name, sizeof(STRUCT_BUTTONOBJINFO::szBmpFile));
  const std::string root = compat::KvRoot();
  const std::size_t colon = bare.find(':');
  std::string path;
  if (!root.empty() && colon != 1) {
    path = root + "\\bmp\\" + bare;
  } else {
    path = bare;
  }
  // An overlong path is dropped rather than cut, since a cut one could name a different file.
  if (path.size() > kMaxPicturePath) return std::string();
  return path;
}

// The text after the last dot: logo.png gives png, while logo and logo. both give bmp.
std::string CButtonObj::PictureType(const char* name) {
  const std::string bare = name ? std::string(name) : std::string();
  const std::size_t dot = bare.rfind('.');
  if (dot == std::string::npos || dot + 1 == bare.size()) return "bmp";
  return bare.substr(dot + 1);
}

void CButtonObj::LoadPicture() {
  // Clearing comes first so that the early return for an empty path also leaves the button without
  // its former picture.
  m_pImage->Clear();
  const std::string path = PicturePath(m_Info.szBmpFile);
  if (path.empty()) return;
  const std::string type = PictureType(m_Info.szBmpFile);
  // A picture that cannot be read leaves the button without one.
  m_pImage->Load(path.c_str(), CxImage::GetTypeIdFromName(type.c_str()));
}

bool CButtonObj::HasPicture() const { return m_pImage->IsValid(); }

CSize CButtonObj::GetImageSize() const {
  if (!m_pImage->IsValid()) return CSize(0, 0);
  return CSize(static_cast<int>(m_pImage->GetWidth()), static_cast<int>(m_pImage->GetHeight()));
}

// Both bits are cleared before those the record asks for are set; otherwise a bit from an earlier
// state would survive a record that has it off.
void CButtonObj::TakeStyleBitsFromRecord() {
  ModifyStyle(kStyleCheck | kStyleMarked, 0, 0);
  ModifyStyle(0, (m_Info.bCheck ? kStyleCheck : 0) | (m_Info.bDefault ? kStyleMarked : 0), 0);
}

void CButtonObj::SetObjectInfo(STRUCT_BUTTONOBJINFO info) {
  m_Info = info;
  // The texts must be terminated before LoadPicture reads szBmpFile as a string.
  EndTexts();
  // An emptied name drops the picture shown so far.
  LoadPicture();
}

void CButtonObj::SetCheck(int check) {
  if (check) {
    ModifyStyle(0, kStyleCheck, 0);
  } else {
    ModifyStyle(kStyleCheck, 0, 0);
  }
}

// Copies the whole field without looking for a terminator, so the caller's buffer must hold all 24
// bytes of szEventPoint.
int CButtonObj::GetPointCode(char* code) const {
  if (code == nullptr) return 0;
  std::memcpy(code, m_Info.szEventPoint, sizeof m_Info.szEventPoint);
  return 1;
}

// With bExtend set, event flags 0 to 4 pick one of the five extended colours; any other flag falls
// back to the normal button colour.
COLORREF CButtonObj::FaceColour() const {
  if (m_Info.bExtend && m_nEventFlag >= 0 && m_nEventFlag <= 4) return m_Info.crExtend[m_nEventFlag];
  return m_Info.crButton;
}

void CButtonObj::OnLButtonDown(UINT, CPoint) { m_bUp = 0; }

void CButtonObj::OnLButtonDblClk(UINT, CPoint) { m_bUp = 1; }

// A check button toggles m_nActive on release, not on press; DrawButtonBackground shows that value
// for one outside a group.
void CButtonObj::OnLButtonUp(UINT, CPoint) {
  m_bUp = 1;
  if (GetStyle() & kStyleCheck) m_nActive = m_nActive == 0 ? 1 : 0;
}

void CButtonObj::OnMouseMove(UINT flags, CPoint point) { CBaseObj::OnMouseMove(flags, point); }

// Leaving raises the button, so one that was held down does not stay drawn as pressed.
long CButtonObj::OnMouseLeave(UINT flags, long param) {
  CBaseObj::OnMouseLeave(flags, param);
  m_bUp = 1;
  return 0;
}

// Selects nothing and reports no former palette, which makes the matching RestorePalette call in
// DrawItem do nothing.
void CButtonObj::SelectPalette(CDC*, UINT, CRect, CPalette*& old) { old = nullptr; }

void CButtonObj::RestorePalette(CDC* dc, UINT, CRect, CPalette* old) {
  if (old != nullptr && dc != nullptr) dc->SelectPalette(old, FALSE);
}

// Reads or writes base part, record and brush in that fixed order. Any failure returns 0, and a
// failed read also resets the levels first.
int CButtonObj::RWPicFile(FILE* file, unsigned char write) {
  auto fail = [&]() {
    if (!write) ResetLevelsAfterFailedRead();
    return 0;
  };
  if (!CBaseObj::RWPicFile(file, write)) return fail();
  // Columns a file does not have keep their defaults.
  if (!write) InitButtonInfo();
  if (!RWColRecord(file, write, kRecordSize, kColumnCount, m_CurFileColInfo, m_FileColBaseInfo.nRecordSize,
                   m_FileColBaseInfo.nColCount, m_FileColInfo, &m_Info)) {
    return fail();
  }
  if (!write) {
    // Order matters: the texts are ended before the file name among them is used to load the
    // picture.
    EndTexts();
    LoadPicture();
    TakeStyleBitsFromRecord();
  }
  // The brush follows the record only in self-display mode, so reading must see the same mode as
  // writing or it would lose its place in the file.
  if (IsSelfDispMode() && !m_BrushStyle.RWPicFile(file, write)) return fail();
  return 1;
}

int CButtonObj::GetObjLength() { return vectalo::InstrumentBlockLength(*this, kRecordSize, m_BrushStyle); }

// The caller provides the buffer and needs GetObjLength bytes for it; both methods pass the same
// record size and brush to the block helpers.
int CButtonObj::GetObjectData(char** data) {
  ASSERT(data != nullptr && *data != nullptr);
  vectalo::WriteInstrumentBlock(*this, data, &m_Info, kRecordSize, m_BrushStyle);
  return 1;
}

int CButtonObj::SetObjectData(char* data, int& used) {
  ASSERT(data != nullptr);
  if (!vectalo::ReadInstrumentBlock(*this, data, used, &m_Info, kRecordSize, m_BrushStyle)) return 0;
  EndTexts();
  LoadPicture();
  return 1;
}

// Returns null when memory runs out. SetObjectInfo loads the picture again from its file, so the
// copy has an image object of its own.
CBaseObj* CButtonObj::Clone() {
  auto* clone = new (std::nothrow) CButtonObj(GetObjectRect());
  if (!clone) return nullptr;
  BaseClone(clone);
  clone->m_BrushStyle = m_BrushStyle;
  clone->m_LineStyle = m_LineStyle;
  clone->SetObjectInfo(m_Info);
  return clone;
}

// The base properties are applied before the type is checked, so a source that is not a button
// returns 0 with those already taken over.
int CButtonObj::SetObjectProp(CBaseObj* source) {
  if (!CBaseObj::SetObjectProp(source)) return 0;
  auto* button = dynamic_cast<CButtonObj*>(source);
  if (button == nullptr) return 0;
  m_Info = button->m_Info;
  m_BrushStyle = button->m_BrushStyle;
  return 1;
}

CFPoint CButtonObj::GetHandlePos(UINT index) {
  // The button has no rotation handle: index 4 is as unknown as any other.
  CFPoint p = BoxHandlePos(index < 4 ? index : 5);
  CalcRotatePointArray(&p, nullptr, 1);
  return p;
}

int CButtonObj::HitTestHandles(CFPoint point, CTransDriver* driver) {
  static const UINT kOrder[] = {0, 1, 2, 3};
  return HitTestHandlesInOrder(point, driver, kOrder, 4);
}

namespace {
constexpr int kCursorMove = 4;  // the move cursor of _objCursors
// Handles 0 to 3 have their own cursor entries; any other value, including a negative one, gives
// the move cursor.
int ButtonCursorEntry(int handle) { return handle >= 0 && handle <= 3 ? handle : kCursorMove; }
}  // namespace

int CButtonObj::SetCursor(CFPoint point, CTransDriver* driver) { return SetCursorWith(point, driver, ButtonCursorEntry); }
