// The terminal table: measurement items, rows, layout, stored form and drawing.
#include "graph/TermObj.h"

#include <cmath>
#include <cstring>
#include <new>

#include "afxgdi.h"
#include "compat/gbk.h"
#include "compat/wnd/cursor_api.h"
#include "graph/ClassVersion.h"
#include "graph/Global.h"
#include "graph/ObjCursors.h"
#include "graph/PointObj.h"
#include "graph/PrintColor.h"
#include "graph/RecordReader.h"
#include "graph/TransDriver.h"
#include "shapes/text/TextMeasure.h"

namespace {

// Stands in for a value: AddYCItem uses it when no text is given, and RWPicFile uses it for the
// rows it makes after a load.
constexpr char kSampleRow[] = "99.9999";

LOGFONTA DefaultFont() {
  // Value initialisation zeroes the members that are not set below, such as italic and underline.
  LOGFONTA font{};
  font.lfHeight = 16;
  font.lfWidth = 7;
  font.lfWeight = 700;
  font.lfCharSet = 134;
  font.lfOutPrecision = 1;
  font.lfClipPrecision = 2;
  font.lfQuality = 2;
  gbk::CopyToField(font.lfFaceName, sizeof font.lfFaceName, "宋体");
  return font;
}

}  // namespace

const STRUCT_FILECOLINFO CTermObj::m_CurFileColInfo[CTermObj::kColumnCount] = {
    {"设备类型", 2, 0, 2},   {"设备代码", 24, 8, 1}, {"显示字体", 60, 32, 1},
    {"端子号", 4, 96, 4},    {"模拟量个数", 4, 100, 4},
};
// Layout of the stored term record, shared by all CTermObj. RWPicFile passes it to RWColRecord
// beside the current one.
STRUCT_FILECOLBASEINFO CTermObj::m_FileColBaseInfo = {0, 0};
STRUCT_FILECOLINFO* CTermObj::m_FileColInfo = nullptr;

// The columns do not touch everywhere: bytes 2 to 7 and 92 to 95 belong to none of them, and the
// last one ends at 104. The measurement items are not columns; RWPicFile handles them after the
// record.
int CTermObj::RWPicColInfo(FILE* file, unsigned char write) {
  const STRUCT_FILECOLBASEINFO current = {kRecordSize, kColumnCount};
  return RWColInfo(file, write, &current, m_CurFileColInfo, &m_FileColBaseInfo, &m_FileColInfo);
}

int CTermObj::FreeColInfo() { return FreeStoredColInfo(&m_FileColBaseInfo, &m_FileColInfo); }

CTermObj::CTermObj() : m_bRTDisp(0) {
  m_nObjectShape = SHAPE_TERM;
  InitTermInfo();
}

// Only the left and top of the given rectangle last: InitTermInfo lays the table out with no rows,
// which resets right and bottom. With the default height of 16 and a scale k that makes a box of
// 4k by 4k.
CTermObj::CTermObj(const CFRect& rect) : CRectObj(rect), m_bRTDisp(0) {
  m_nObjectShape = SHAPE_TERM;
  InitTermInfo();
}

CTermObj::~CTermObj() = default;

// The font is set before CalcLayout because the row height comes from it. nYCCount has to agree
// with the size of m_YCItems, so the two are reset together.
void CTermObj::InitTermInfo() {
  std::memset(&m_TermInfo, 0, sizeof m_TermInfo);
  m_TermInfo.nDevType = -1;
  m_TermInfo.lfFont = DefaultFont();
  m_TermInfo.nTermId = -1;
  m_TermInfo.nYCCount = 0;
  m_YCItems.clear();
  m_TextItems.clear();
  CalcLayout();
}

void CTermObj::SetDevCode(const char* code) {
  gbk::CopyToField(m_TermInfo.szDevCode, sizeof m_TermInfo.szDevCode, code);
}

void CTermObj::SetFont(LOGFONT font) {
  m_TermInfo.lfFont = font;
  // Both the row height and the measured text widths follow from the font.
  CalcLayout();
}

// CalcLayout and Draw both use this test, so the rectangle has room for exactly the rows that are
// drawn. Rows from AddYCItem have bShow 0 and appear only through one of the two flags.
bool CTermObj::IsRowShown(const TermTextItem& item) const {
  return CGlobal::m_IsPaintFlag || m_bRTDisp || item.bShow;
}

// The margin is an eighth of the font height. For a height of 16 and scale k: h = 16k, m = 2k, row
// = 18k. The absolute value is taken because LOGFONT allows negative heights.
void CTermObj::RowMetrics(double& h, double& m, double& row) const {
  h = std::fabs(static_cast<double>(m_TermInfo.lfFont.lfHeight)) * CGlobal::basescale;
  m = h / 8;
  row = h + m;
}

// Keeps left and top and computes right and bottom anew, writing straight into m_BaseInfo. Two
// shown rows of height 16, the wider 50 pixels, give a box 36k high and 50k + 4k wide. Anything
// that changes rows, texts, font or visibility has to call it.
void CTermObj::CalcLayout() {
  double h, m, row;
  RowMetrics(h, m, row);
  FRECT& r = m_BaseInfo.rcPosition;
  int shown = 0;
  // Starts at 1 so the box keeps some width when the texts are empty or cannot be measured.
  long widest = 1;
  for (const TermTextItem& item : m_TextItems) {
    if (!IsRowShown(item)) continue;
    ++shown;
    SIZE extent{0, 0};
    const int length = static_cast<int>(gbk::FieldLength(item.szText, sizeof item.szText));
    if (vectalo::MeasureOnScreen(m_TermInfo.lfFont, item.szText, length, extent) && extent.cx > widest) {
      widest = extent.cx;
    }
  }
  if (shown > 0) {
    r.bottom = r.top + shown * row;
    r.right = r.left + 2 * m + widest * CGlobal::basescale;
  } else {
    r.bottom = r.top + 2 * m;
    r.right = r.left + 2 * m;
  }
  // PtInObject compares against left <= right and top <= bottom, so the rectangle is put into that
  // order before it is stored.
  CFRect normal(r);
  normal.NormalizeRect();
  r = normal;
}

// The id is the key: a second call with a known id returns the existing index and ignores the new
// code, text and colours. A new item also gets a text row at the end of m_TextItems, so the two
// indices agree only while rows are not added or removed on their own.
int CTermObj::AddYCItem(const char* code, short id, const char* text, COLORREF textColour, COLORREF secondColour) {
  for (std::size_t i = 0; i < m_YCItems.size(); ++i) {
    if (m_YCItems[i].nID == id) return static_cast<int>(i);
  }
  DynaField item{};
  gbk::CopyToField(item.szYCCode, sizeof item.szYCCode, code);
  item.nID = id;
  item.crSecond = secondColour;
  item.crText = textColour;
  m_YCItems.push_back(item);
  m_TermInfo.nYCCount = static_cast<int>(m_YCItems.size());
  AddTextItem(text ? text : kSampleRow, 0, textColour, 1, 0);
  return static_cast<int>(m_YCItems.size()) - 1;
}

int CTermObj::GetYCItem(int index, DynaField& item) const {
  if (index < 0 || index >= GetYCCount()) return 0;
  item = m_YCItems[static_cast<std::size_t>(index)];
  return 1;
}

// The item is taken by value so that its code can be terminated before it is stored. The text row
// is not changed, and the id is not compared with those of other items.
int CTermObj::SetYCItem(int index, DynaField item) {
  if (index < 0 || index >= GetYCCount()) return 0;
  item.szYCCode[sizeof item.szYCCode - 1] = '\0';
  m_YCItems[static_cast<std::size_t>(index)] = item;
  return 1;
}

int CTermObj::SetYCCode(int index, const char* code) {
  if (index < 0 || index >= GetYCCount() || !code) return 0;
  DynaField& item = m_YCItems[static_cast<std::size_t>(index)];
  gbk::CopyToField(item.szYCCode, sizeof item.szYCCode, code);
  return 1;
}

// Changes the measurement item only. Draw takes its colour from the text row, which is set through
// SetItemStyle.
int CTermObj::SetTextColor(int index, COLORREF colour) {
  if (index < 0 || index >= GetYCCount()) return 0;
  m_YCItems[static_cast<std::size_t>(index)].crText = colour;
  return 1;
}

void CTermObj::RemoveAllYC() {
  m_YCItems.clear();
  m_TermInfo.nYCCount = 0;
  // With the flag off the text rows stay as they are, and so does the rectangle.
  if (CGlobal::m_IsPaintFlag) {
    m_TextItems.clear();
    CalcLayout();
  }
}

// Returns the index of the new row, which UpdateItemText and SetItemStyle accept. The layout is
// redone because a row adds height and may add width.
int CTermObj::AddTextItem(const char* text, char shown, COLORREF textColour, char transparent, COLORREF backColour) {
  TermTextItem item{};
  gbk::CopyToField(item.szText, sizeof item.szText, text);
  item.bShow = static_cast<unsigned char>(shown);
  item.bTransparent = static_cast<unsigned char>(transparent);
  item.crBack = backColour;
  item.crText = textColour;
  m_TextItems.push_back(item);
  CalcLayout();
  return static_cast<int>(m_TextItems.size()) - 1;
}

int CTermObj::UpdateItemText(int index, const char* text) {
  if (index < 0 || index >= GetItemCount()) return 0;
  TermTextItem& item = m_TextItems[static_cast<std::size_t>(index)];
  gbk::CopyToField(item.szText, sizeof item.szText, text);
  CalcLayout();
  return 1;
}

// Colours and transparency do not affect the size, so no new layout is needed.
int CTermObj::SetItemStyle(int index, COLORREF textColour, char transparent, COLORREF backColour) {
  if (index < 0 || index >= GetItemCount()) return 0;
  TermTextItem& item = m_TextItems[static_cast<std::size_t>(index)];
  item.crText = textColour;
  item.bTransparent = static_cast<unsigned char>(transparent);
  item.crBack = backColour;
  return 1;
}

// The pointer leads into the vector: it becomes invalid when a row is added or the rows are
// cleared, so it should not be kept.
const TermTextItem* CTermObj::GetTextItem(int index) const {
  if (index < 0 || index >= GetItemCount()) return nullptr;
  return &m_TextItems[static_cast<std::size_t>(index)];
}

void CTermObj::RemoveAllItems() {
  m_TextItems.clear();
  CalcLayout();
}

void CTermObj::SetRTDispFlag(int flag) {
  // Narrowed first so that the comparison is between stored forms; 256 counts as 0 here.
  const unsigned char value = static_cast<unsigned char>(flag);
  if (value == m_bRTDisp) return;
  m_bRTDisp = value;
  CalcLayout();
}

// Returns 0 for a miss, otherwise a row number from 1, counted from the bottom edge as Draw places
// the rows. With top 0, bottom 36 and 2 rows, y = 30 gives 6 / 18, so row 1, and y = 10 gives 26 /
// 18, so row 2.
int CTermObj::PtInObject(CFPoint point) {
  const int n = GetItemCount();
  if (n == 0) return 0;
  const FRECT& r = m_BaseInfo.rcPosition;
  if (point.x < r.left || point.x > r.right || point.y < r.top || point.y > r.bottom) return 0;
  const double height = r.bottom - r.top;
  // A table of no height has no rows to hit.
  if (!(height > 0)) return 0;
  const int row = static_cast<int>((r.bottom - point.y) / (height / n)) + 1;
  // A point exactly on the top edge computes to n + 1 and is taken as the last row.
  return row > n ? n : row;
}

// Returns 1 only when it has set the cursor, which needs an object in other than normal state.
int CTermObj::SetCursor(CFPoint point, CTransDriver*) {
  if (GetObjectStatus() == OBJECT_STATUS_NORMAL || !CanDrawNow() || !PtInPosition(point)) return 0;
  ::SetCursor(_objCursors[4]);
  return 1;
}

CFPoint CTermObj::GetHandlePos(UINT index) {
  const FRECT& r = m_BaseInfo.rcPosition;
  CFPoint p;
  switch (index) {
    case 0: p = CFPoint(r.left, r.top); break;
    case 1: p = CFPoint(r.left, r.bottom); break;
    case 2: p = CFPoint(r.right, r.bottom); break;
    case 3: p = CFPoint(r.right, r.top); break;
    default: p = CPointObj::NoLinkPoint(); break;
  }
  CalcRotatePointArray(&p, nullptr, 1);
  return p;
}

// The file holds the base part, the record and then nYCCount raw items. The count is refreshed
// before writing because the reader learns from it how many items follow.
int CTermObj::RWPicFile(FILE* file, unsigned char write) {
  if (write) {
    m_TermInfo.nYCCount = static_cast<int>(m_YCItems.size());
  } else {
    // Has to run before the base part is read: it ends in CalcLayout, which would otherwise shrink
    // the rectangle just loaded.
    InitTermInfo();
  }
  if (!CRectObj::RWPicFile(file, write)) return 0;
  if (!RWColRecord(file, write, kRecordSize, kColumnCount, m_CurFileColInfo, m_FileColBaseInfo.nRecordSize,
                   m_FileColBaseInfo.nColCount, m_FileColInfo, &m_TermInfo)) {
    if (!write) m_TermInfo.nYCCount = 0;
    return 0;
  }
  if (write) {
    if (m_YCItems.empty()) return 1;
    return std::fwrite(m_YCItems.data(), kItemSize, m_YCItems.size(), file) == m_YCItems.size() ? 1 : 0;
  }
  m_TermInfo.szDevCode[sizeof m_TermInfo.szDevCode - 1] = '\0';
  m_TermInfo.lfFont.lfFaceName[sizeof m_TermInfo.lfFont.lfFaceName - 1] = '\0';
  vectalo::RecordReader reader(file);
  const int count = m_TermInfo.nYCCount;
  // The count comes from the file, so it is checked before the vector is resized. On failure it
  // goes back to 0 to match the empty vector.
  if (!reader.CheckCount(count, 0, kMaxItems, kItemSize, "CTermObj measurement items")) {
    m_TermInfo.nYCCount = 0;
    return 0;
  }
  m_YCItems.resize(static_cast<std::size_t>(count));
  if (count > 0 && !reader.Read(m_YCItems.data(), static_cast<std::size_t>(count) * kItemSize,
                                "CTermObj measurement items")) {
    m_YCItems.clear();
    m_TermInfo.nYCCount = 0;
    return 0;
  }
  for (DynaField& item : m_YCItems) item.szYCCode[sizeof item.szYCCode - 1] = '\0';
  if (CGlobal::m_IsPaintFlag) {
    // The file has no text rows, so each item gets a sample row. AddTextItem also refits the
    // rectangle to them.
    for (const DynaField& item : m_YCItems) AddTextItem(kSampleRow, 0, item.crText, 1, 0);
  }
  return 1;
}

CBaseObj* CTermObj::Clone() {
  auto* clone = new (std::nothrow) CTermObj(GetObjectRect());
  if (!clone) return nullptr;
  // The constructor has shrunk the rectangle and no layout follows below, so the copy's position
  // is the one RectClone leaves.
  RectClone(clone);
  clone->m_TermInfo = m_TermInfo;
  clone->m_YCItems = m_YCItems;
  clone->m_TextItems = m_TextItems;
  clone->m_bRTDisp = m_bRTDisp;
  return clone;
}

// For a source of another class the result is 0, although the base properties have been taken over
// by then.
int CTermObj::SetObjectProp(CBaseObj* source) {
  if (!CRectObj::SetObjectProp(source)) return 0;
  auto* other = dynamic_cast<CTermObj*>(source);
  if (!other) return 0;
  m_TermInfo = other->m_TermInfo;
  m_YCItems = other->m_YCItems;
  m_TextItems = other->m_TextItems;
  m_bRTDisp = other->m_bRTDisp;
  return 1;
}

// Counts the measurement items but not the text rows, which are not part of the data block.
int CTermObj::GetObjLength() {
  return CRectObj::GetObjLength() + kRecordSize + kItemSize * static_cast<int>(m_YCItems.size());
}

int CTermObj::GetObjectData(char** data) {
  m_TermInfo.nYCCount = static_cast<int>(m_YCItems.size());
  CRectObj::GetObjectData(data);
  char* at = *data + CRectObj::GetObjLength();
  std::memcpy(at, &m_TermInfo, kRecordSize);
  if (!m_YCItems.empty()) std::memcpy(at + kRecordSize, m_YCItems.data(), m_YCItems.size() * kItemSize);
  return 1;
}

int CTermObj::SetObjectData(char* data, int& used) {
  int rectUsed = 0;
  if (!CRectObj::SetObjectData(data, rectUsed)) {
    used = rectUsed;
    return 0;
  }
  std::memcpy(&m_TermInfo, data + rectUsed, kRecordSize);
  int count = m_TermInfo.nYCCount;
  // A count out of range is treated as no items, which limits both the resize and the copy. The
  // corrected value goes back into the record so that it agrees with the vector.
  if (count < 0 || count > kMaxItems) count = 0;
  m_TermInfo.nYCCount = count;
  m_YCItems.resize(static_cast<std::size_t>(count));
  if (count > 0) {
    std::memcpy(m_YCItems.data(), data + rectUsed + kRecordSize, static_cast<std::size_t>(count) * kItemSize);
  }
  used = rectUsed + kRecordSize + kItemSize * count;
  return 1;
}

// Paints the outline, the fill, the rows and then the handles. The pen and font are locals
// selected into the device context, so RestoreDC has to take them out again before they are
// destroyed at the end of the function.
void CTermObj::Draw(CDC* dc, CTransDriver* driver) {
  if (!dc || !driver || !CanDrawNow()) return;
  COLORREF lineColour = m_LineStyle.m_color;
  COLORREF brushColour = m_BrushStyle.m_color;
  if (GetObjectStatus() == OBJECT_STATUS_SELECTED && !CGlobal::m_IsPaintFlag) {
    lineColour = CGlobal::slctLineStyle.m_color;
    brushColour = CGlobal::slctBrushStyle.m_color;
  }
  const bool printing = dc->IsPrinting() != 0;
  if (printing) {
    lineColour = GetPrintColor(dc, lineColour, CGlobal::m_GrpBackColor);
    brushColour = GetPrintColor(dc, brushColour, CGlobal::m_GrpBackColor);
  }
  int width = m_LineStyle.m_width;
  // Only for creating the pen; the outline itself is drawn only if the stored width is above 0.
  if (width == 0) width = 1;
  if (width > 1024) width = 1024;
  CPen pen;
  if (!pen.CreatePen(PS_SOLID, width, lineColour)) return;
  // Printing leaves out the fill, so no brush is needed then.
  const bool hollow = m_BrushStyle.m_hollowFlag || printing;
  CBrush brush;
  if (!hollow) {
    const BOOL made = m_BrushStyle.m_style == -1 ? brush.CreateSolidBrush(brushColour)
                                                 : brush.CreateHatchBrush(m_BrushStyle.m_style, brushColour);
    if (!made) return;
  }

  const FRECT& r = m_BaseInfo.rcPosition;
  CFPoint corners[4] = {CFPoint(r.left, r.top), CFPoint(r.right, r.top), CFPoint(r.right, r.bottom),
                        CFPoint(r.left, r.bottom)};
  CPoint mapped[4];
  driver->MapToClient(corners, mapped, 4);
  const int saved = dc->SaveDC();
  if (m_LineStyle.m_width > 0) {
    dc->SetBkMode(TRANSPARENT);
    dc->SelectObject(&pen);
    dc->SelectStockObject(NULL_BRUSH);
    dc->Polygon(mapped, 4);
  }
  if (!hollow) {
    CRgn region;
    if (region.CreatePolygonRgn(mapped, 4, ALTERNATE)) dc->FillRgn(&region, &brush);
  }

  const double k = CGlobal::basescale;
  const double scale = driver->GetCurScale();
  LOGFONTA font = m_TermInfo.lfFont;
  if (scale > 0) {
    // Scales the font and rounds to the nearest pixel: with k = 1 and a scale of 2, height 16
    // becomes 8 and width 7 becomes 4.
    font.lfHeight = static_cast<LONG>(font.lfHeight * k / scale + 0.5);
    font.lfWidth = static_cast<LONG>(font.lfWidth * k / scale + 0.5);
  }
  CFont made;
  // A scaled height of 0 would make GDI choose its default size, so text that has become too small
  // is left out altogether.
  if (scale > 0 && std::abs(font.lfHeight) >= 1 && made.CreateFontIndirect(&font)) {
    dc->SelectObject(&made);
    dc->SetBkMode(TRANSPARENT);
    double h, m, row;
    RowMetrics(h, m, row);
    // Counts shown rows only, so a hidden row leaves no gap. With height 16 and k = 1 the first
    // row is placed at bottom - 2 and the second at bottom - 20.
    int r0 = 0;
    for (const TermTextItem& item : m_TextItems) {
      if (!IsRowShown(item)) continue;
      CFPoint at(r.left + m, r.bottom - r0 * row - m);
      ++r0;
      CPoint p;
      driver->MapToClient(&at, &p, 1);
      const int length = static_cast<int>(gbk::FieldLength(item.szText, sizeof item.szText));
      // The text is drawn in transparent mode, so a row with a background needs its box painted
      // first.
      if (!item.bTransparent) {
        const CSize extent = dc->GetTextExtent(item.szText, length);
        dc->FillSolidRect(p.x, p.y, extent.cx, extent.cy, item.crBack);
      }
      dc->SetTextColor(printing ? GetPrintColor(dc, item.crText, CGlobal::m_GrpBackColor) : item.crText);
      dc->TextOut(p.x, p.y, item.szText, length);
    }
  }
  dc->RestoreDC(saved);
  DrawHandle(dc, driver);
}

namespace {
const int g_termObjRegistered = RegisterClassVersion("CTermObj", &CTermObj::RWPicColInfo, &CTermObj::FreeColInfo);
}  // namespace
