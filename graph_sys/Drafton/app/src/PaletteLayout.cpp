// The palette window: creation, the folder and cell layout, the scroll arrows and the hit test.
#include <algorithm>

#include "Drafton/Palette.h"
#include "app_ids.h"
#include "graph/TransDriver.h"

// Creates the palette window and works out where everything in it lies. Buttons up to the open
// folder stack from the top and the others from the bottom, with the items in a scrolled grid
// between them. OnSize stores the grid, the rectangle functions derive positions from it on
// demand, and painting and hit testing share those functions, so what is drawn and what is clicked
// agree. The arrow flags and rectangles are set during painting and read by HitTest.
IMPLEMENT_DYNCREATE(CGfxOutBarCtrl, CWnd)

BEGIN_MESSAGE_MAP(CGfxOutBarCtrl, CWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_MOUSEMOVE()
ON_WM_TIMER()
ON_WM_SETCURSOR()
ON_WM_LBUTTONDOWN()
ON_WM_RBUTTONDOWN()
ON_COMMAND(ID_SYMBOL_RENAME, OnRenameSymbol)
ON_COMMAND(ID_SYMBOL_DELETE, OnDeleteSymbol)
ON_COMMAND(ID_SYMBOL_PROPERTIES, OnSymbolProperties)
ON_UPDATE_COMMAND_UI(ID_SYMBOL_RENAME, OnUpdateSymbolCommand)
ON_UPDATE_COMMAND_UI(ID_SYMBOL_DELETE, OnUpdateSymbolCommand)
ON_UPDATE_COMMAND_UI(ID_SYMBOL_PROPERTIES, OnUpdateSymbolCommand)
END_MESSAGE_MAP()

namespace {

constexpr int kCell = 60;

}  // namespace

PaletteGrid ComputePaletteGrid(int insideWidth, int insideHeight) {
  PaletteGrid grid;
  // A column takes 65 pixels, a 60 pixel cell and a 5 pixel gap, plus one more gap at the edge.
  // Width 200 gives 195 / 65 = 3 columns and a spacing of (200 - 180) / 4 = 5.
  grid.columns = std::max(1, (insideWidth - 5) / 65);
  grid.visibleRows = insideHeight / 65;
  grid.spaceX = (insideWidth - kCell * grid.columns) / (grid.columns + 1);
  grid.spaceY = grid.spaceX;
  // A pane narrower than one cell makes the spacing negative. Width 50 gives (50 - 60) / 2 = -5,
  // so the cells get no side gap and 5 pixels between rows.
  if (grid.spaceX < 0) {
    grid.spaceY = 5;
    grid.spaceX = 0;
  }
  return grid;
}

CGfxOutBarCtrl::CGfxOutBarCtrl()
    : m_crSeparator(::GetSysColor(COLOR_BACKGROUND)),
      m_crFace(::GetSysColor(COLOR_BTNFACE)),
      m_crHilight(::GetSysColor(COLOR_3DHILIGHT)),
      m_crDkShadow(::GetSysColor(COLOR_3DDKSHADOW)),
      m_pBlackPen(new CPen(PS_SOLID, 1, RGB(0, 0, 0))) {
  m_hHandCursor = ::LoadCursor(nullptr, IDC_HAND);
  m_hDragCursor = ::LoadCursor(nullptr, IDC_ARROW);
  m_hNoDropCursor = ::LoadCursor(nullptr, IDC_NO);
}

CGfxOutBarCtrl::~CGfxOutBarCtrl() {
  // The folders were allocated in AddFolder and belong to this control.
  for (int i = 0; i < GetFolderCount(); ++i) delete static_cast<CPaletteFolder*>(m_folders.GetAt(i));
  m_folders.RemoveAll();
  delete m_pBlackPen;
  delete m_pDriver;
  m_pStateStrip.reset();
  DestroyWindow();
}

BOOL CGfxOutBarCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id, DWORD flags) {
  m_dwFlags = flags;
  // Every press counts as a press: quick clicks on an arrow scroll a row each.
  return CWnd::CreateEx(WS_EX_STATICEDGE, AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW)), "",
                        style | WS_CHILD, rect, parent, id);
}

int CGfxOutBarCtrl::OnCreate(LPCREATESTRUCT lpcs) {
  if (CWnd::OnCreate(lpcs) == -1) return -1;
  m_imgFolder.Create(IDB_PALETTE_FOLDER, 16, 0, RGB(0, 128, 128));
  m_pStateStrip = MakeSymbolStateStrip(this);
  return 0;
}

void CGfxOutBarCtrl::ShowStateViewer(bool show) {
  // There is no strip until OnCreate has run.
  if (!m_pStateStrip) return;
  if (!show) {
    m_pStateStrip->Hide();
    return;
  }
  m_pStateStrip->SetItemArea(GetInsideRect());
  // The strip is given the stored ids and code, so SelectItem has to set them before it calls
  // here.
  m_pStateStrip->SetSymbol(m_nSymClass, m_nSymId, m_nLastCode);
}

void CGfxOutBarCtrl::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  // Until the next paint decides on the arrows again, HitTest reports neither of them.
  m_bUpShown = m_bDownShown = 0;
  const CRect inside = GetInsideRect();
  const PaletteGrid grid = ComputePaletteGrid(inside.Width(), inside.Height());
  m_nColumns = grid.columns;
  m_nVisibleRows = grid.visibleRows;
  m_nSpaceX = grid.spaceX;
  m_nSpaceY = grid.spaceY;
}

CRect CGfxOutBarCtrl::GetFolderRect(int folder) const {
  CRect client;
  GetClientRect(&client);
  const int n = GetFolderCount();
  const int h = m_nFolderHeight;
  // With button height 20, four folders, folder 1 open and a client height of 400, folder 1 covers
  // 19 to 39 and folder 2 covers 360 to 380. GetInsideRect then returns the gap from 39 to 360.
  if (folder <= m_nCurFolder) return CRect(client.left, client.top + folder * h - 1, client.right, client.top + (folder + 1) * h - 1);
  return CRect(client.left, client.bottom - (n - folder) * h, client.right, client.bottom - (n - folder - 1) * h);
}

CRect CGfxOutBarCtrl::GetInsideRect() const {
  CRect client;
  GetClientRect(&client);
  const int n = GetFolderCount();
  if (n == 0) return client;
  client.top += m_nFolderHeight * (m_nCurFolder + 1) - 1;
  client.bottom -= m_nFolderHeight * (n - m_nCurFolder - 1);
  return client;
}

CRect CGfxOutBarCtrl::GetItemRect(int item) const {
  const CRect inside = GetInsideRect();
  const int columns = std::max(1, m_nColumns);
  const int row = item / columns;
  const int column = item % columns;
  // Rows above the first visible one get a top above the pane. With 3 columns and spacing 5, item
  // 4 is in row 1, column 1, so unscrolled it lies 70 pixels below the pane's top and 70 from the
  // left.
  const int top = inside.top + (row - m_nFirstRow) * (kCell + m_nSpaceY) + m_nSpaceY;
  int left = 0;
  if (columns == 1) {
    left = inside.CenterPoint().x - kCell / 2;
  } else {
    left = (column + 1) * m_nSpaceX + column * kCell;
  }
  return CRect(left, top, left + kCell, top + kCell);
}

void CGfxOutBarCtrl::GetArrowRects(CRect& up, CRect& down) const {
  const CRect inside = GetInsideRect();
  const int side = ::GetSystemMetrics(SM_CXVSCROLL);
  up = CRect(inside.right - 5 - side, inside.top + 5, inside.right - 5, inside.top + 5 + side);
  down = CRect(inside.right - 5 - side, inside.bottom - 5 - side, inside.right - 5, inside.bottom - 5);
}

bool CGfxOutBarCtrl::DownArrowWanted() const {
  // With 4 visible rows of 3 and 20 items, first row 2 leaves 14 items for 12 places and the arrow
  // shows; first row 3 leaves 11 and it goes.
  return m_nVisibleRows * m_nColumns < GetItemCount(m_nCurFolder) - m_nFirstRow * m_nColumns;
}

int CGfxOutBarCtrl::HitTest(CPoint point, int& index) const {
  index = -1;
  // The arrows lie over the items and are tested first. Folder buttons also go before items,
  // because a partly visible bottom row reaches under them.
  if (m_bUpShown && m_rcUp.PtInRect(point)) return HIT_UP;
  if (m_bDownShown && m_rcDown.PtInRect(point)) return HIT_DOWN;
  for (int i = 0; i < GetFolderCount(); ++i) {
    if (GetFolderRect(i).PtInRect(point)) {
      index = i;
      return HIT_FOLDER;
    }
  }
  const int count = GetItemCount(m_nCurFolder);
  for (int item = m_nFirstRow * m_nColumns; item < count; ++item) {
    if (GetItemRect(item).PtInRect(point)) {
      index = item;
      return HIT_ITEM;
    }
  }
  return HIT_NONE;
}

// OnPaint covers the whole client area, so erasing first would only cause flicker.
BOOL CGfxOutBarCtrl::OnEraseBkgnd(CDC*) { return TRUE; }
