// The table object: its record and column table, storage, and the grid lines over the rectangle.
#include "graph/GridObj.h"

#include <algorithm>
#include <new>

#include "afxgdi.h"
#include "graph/ClassVersion.h"
#include "graph/Global.h"
#include "graph/PrintColor.h"
#include "graph/TransDriver.h"

// Stores a table's row and column counts and draws its inner lines over a plain rectangle. The
// base class supplies frame, fill, position and line style, and this level adds two numbers to its
// record, its copies and its drawing. Files go through the column table here plus the layout kept
// by RWPicColInfo, while Draw works from the counts and the rectangle's size in pixels.
const STRUCT_FILECOLINFO CGridObj::m_CurFileColInfo[CGridObj::kColumnCount] = {
    {"行数", 4, 0, 4},
    {"列数", 4, 4, 4},
};
STRUCT_FILECOLBASEINFO CGridObj::m_FileColBaseInfo = {0, 0};
STRUCT_FILECOLINFO* CGridObj::m_FileColInfo = nullptr;

int CGridObj::RWPicColInfo(FILE* file, unsigned char write) {
  const STRUCT_FILECOLBASEINFO current = {kRecordSize, kColumnCount};
  return RWColInfo(file, write, &current, m_CurFileColInfo, &m_FileColBaseInfo, &m_FileColInfo);
}

int CGridObj::FreeColInfo() { return FreeStoredColInfo(&m_FileColBaseInfo, &m_FileColInfo); }

namespace {
// Initialising this constant registers the class's column functions.
const int g_gridObjRegistered = RegisterClassVersion("CGridObj", &CGridObj::RWPicColInfo, &CGridObj::FreeColInfo);
}  // namespace

CGridObj::CGridObj() {
  m_nObjectShape = SHAPE_GRID;
  InitGridInfo();
}

CGridObj::CGridObj(const FRECT& rect) : CRectObj(rect) {
  m_nObjectShape = SHAPE_GRID;
  InitGridInfo();
}

CGridObj::~CGridObj() = default;

void CGridObj::InitGridInfo() {
  m_Info.nRows = kDefaultRows;
  m_Info.nCols = kDefaultCols;
}

int CGridObj::RWPicFile(FILE* file, unsigned char write) {
  auto fail = [&]() {
    // After a failed read the object is reset; a failed write does not touch it.
    if (!write) ResetLevelsAfterFailedRead();
    return 0;
  };
  if (!CRectObj::RWPicFile(file, write)) return fail();
  // Defaults are restored for reading alone; doing so on a write would replace the counts about to
  // be saved.
  if (!write) InitGridInfo();
  if (!RWColRecord(file, write, kRecordSize, kColumnCount, m_CurFileColInfo, m_FileColBaseInfo.nRecordSize,
                   m_FileColBaseInfo.nColCount, m_FileColInfo, &m_Info)) {
    return fail();
  }
  return 1;
}

CBaseObj* CGridObj::Clone() {
  auto* clone = new (std::nothrow) CGridObj(GetObjectRect());
  if (!clone) return nullptr;
  RectClone(clone);
  clone->m_Info = m_Info;
  return clone;
}

int CGridObj::SetObjectProp(CBaseObj* source) {
  if (!CRectObj::SetObjectProp(source)) return 0;
  auto* grid = dynamic_cast<CGridObj*>(source);
  // A source that is not a table returns 0, though the rectangle's properties have already been
  // applied.
  if (grid == nullptr) return 0;
  m_Info = grid->m_Info;
  return 1;
}

namespace {

// Lines that divide a side of the given pixels into count parts, at most one per pixel: a count
// from a file may be anything up to two thousand million.
int DividingParts(int count, int pixels) { return std::min(count, std::max(pixels, 0)); }

}  // namespace

void CGridObj::Draw(CDC* dc, CTransDriver* driver) {
  if (dc == nullptr || driver == nullptr || !CanDrawNow()) return;
  CRectObj::Draw(dc, driver);
  // Without a positive count on both sides the object is just its rectangle.
  if (m_Info.nRows <= 0 || m_Info.nCols <= 0) return;

  CFRect world = GetObjectRect();
  CRect r;
  driver->MapToClient(&world, &r);

  COLORREF colour = m_LineStyle.m_color;
  COLORREF runColour = 0;
  // The refresh colour wins over the colour set at run time, which wins over the line style.
  // Printing converts whichever was chosen, so it comes last.
  if (GetFreshFlag()) {
    colour = CGlobal::m_FreshColor;
  } else if (GetRealSetColor(runColour)) {
    colour = runColour;
  }
  if (dc->IsPrinting()) colour = GetPrintColor(dc, colour, CGlobal::m_GrpBackColor);

  // With a transparent background the gaps in a broken line show the fill beneath.
  const int oldBkMode = m_LineStyle.m_style != PS_SOLID ? dc->SetBkMode(TRANSPARENT) : 0;
  CPen pen;
  pen.CreatePen(m_LineStyle.m_style, 1, colour);
  CPen* oldPen = dc->SelectObject(&pen);

  // 1000 columns on 300 pixels are cut to 300 parts. A width of zero gives no parts, and the test
  // below then prevents a division by zero.
  const int cols = DividingParts(m_Info.nCols, r.Width());
  if (cols > 0) {
    // The fractional step spreads the remainder: 100 pixels in 3 parts give lines at 33 and 66.
    // The outer edges are left to the rectangle's frame.
    const float step = static_cast<float>(r.Width()) / static_cast<float>(cols);
    for (int i = 1; i < cols; ++i) {
      const int x = r.left + static_cast<int>(static_cast<float>(i) * step);
      dc->MoveTo(x, r.top);
      dc->LineTo(x, r.bottom);
    }
  }
  const int rows = DividingParts(m_Info.nRows, r.Height());
  if (rows > 0) {
    const float step = static_cast<float>(r.Height()) / static_cast<float>(rows);
    for (int i = 1; i < rows; ++i) {
      const int y = r.top + static_cast<int>(static_cast<float>(i) * step);
      dc->MoveTo(r.left, y);
      dc->LineTo(r.right, y);
    }
  }

  // The old pen goes back in first, since a selected pen must not be deleted.
  dc->SelectObject(oldPen);
  if (m_LineStyle.m_style != PS_SOLID) dc->SetBkMode(oldBkMode);
  pen.DeleteObject();
}
