// The grid window: binding to a canvas, geometry, hit test, sizing, the apply protocol and the
// refresh after a change.
#include "Drafton/props/PropertyView.h"

#include <cstdio>

#include "Drafton/CanvasHost.h"
#include "Drafton/CanvasStep.h"
#include "Drafton/CopyBuffer.h"
#include "Drafton/ViewWnd.h"
#include "Drafton/editors/InPlaceEditors.h"
#include "Drafton/props/PropertyRowTables.h"
#include "EasyList.h"
#include "graph/BaseObj.h"
#include "graph/GraphGUI.h"

// Binds a property grid to one canvas, turns mouse points into rows and wraps each edit of the
// selection in an undo step. AttachView stores the canvas and its graph, then RefreshSelection
// takes the canvas's selection list and loads the rows. An edit goes through BeginApply,
// PendObject for the objects concerned, and FinishApply, which commits the step, reloads the rows
// if asked and ends in AfterApply. m_pStep, m_bModified, m_bStepRecorded and m_rcRedraw carry one
// edit between those calls. Button, colour and arrow choices go out through the callbacks in
// g_Extension.
IMPLEMENT_DYNCREATE(CPropertyView, CScrollView)

BEGIN_MESSAGE_MAP(CPropertyView, CScrollView)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_WM_MOUSEACTIVATE()
ON_CBN_SELCHANGE(IDC_PROP_LIST, OnInPlaceListSelChange)
ON_CBN_SELCHANGE(IDC_PROP_LINESTYLE, OnLineStyleSelChange)
ON_CBN_SELCHANGE(IDC_PROP_HATCH, OnHatchSelChange)
ON_BN_CLICKED(IDC_PROP_BUTTON, OnInPlaceButton)
ON_MESSAGE(WM_PROP_EDIT_ENTER, OnInPlaceEditEnter)
ON_MESSAGE(WM_PROP_COLOR_CHOSEN, OnColorChosen)
ON_MESSAGE(WM_PROP_ARROW_CHOSEN, OnArrowChosen)
END_MESSAGE_MAP()

namespace {
// One set of callbacks serves every grid, which is why each callback gets the view as its first
// argument.
CPropertyViewExtension g_Extension;

// A negative lfHeight asks for a character height of 12 units instead of a cell height.
void MakeFont(CFont& font, int weight) {
  LOGFONTA lf = {};
  lf.lfHeight = -12;
  lf.lfWeight = weight;
  lf.lfCharSet = GB2312_CHARSET;
  std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", "宋体");
  font.CreateFontIndirect(&lf);
}
}  // namespace

void SetPropertyViewExtension(const CPropertyViewExtension& extension) { g_Extension = extension; }
const CPropertyViewExtension& GetPropertyViewExtension() { return g_Extension; }

// The pen and fonts need no window, so they are made once here and live as long as the view.
CPropertyView::CPropertyView() {
  m_GridPen.CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
  MakeFont(m_Font, FW_NORMAL);
  MakeFont(m_BoldFont, FW_BOLD);
  m_rcRedraw.SetRectEmpty();
}

CPropertyView::~CPropertyView() {
  m_GridPen.DeleteObject();
  m_Font.DeleteObject();
  m_BoldFont.DeleteObject();
  DestroyEditors();
}

// Binding ------------------------------------------------------------------------------------------------

int CPropertyView::AttachView(CViewWnd* canvas) {
  // Dropping the old binding first means an open step never outlives its canvas. A null canvas
  // therefore just unbinds, and still returns 1.
  Detach();
  if (!canvas) return 1;
  m_pViewWnd = canvas;
  m_pGraph = canvas->GetGraphGUI()->GetAttachedMap();
  m_bAttached = 1;
  RefreshSelection();
  return 1;
}

void CPropertyView::Detach() {
  if (!m_bAttached) return;
  m_pStep.reset();
  m_pViewWnd = nullptr;
  m_pSelList = nullptr;
  m_pGraph = nullptr;
  m_bAttached = 0;
  m_nCurRow = -1;
  HideEditors();
  if (m_hWnd) Invalidate(TRUE);
}

void CPropertyView::RefreshSelection() {
  if (!m_bAttached || !m_pViewWnd) return;
  // The list is borrowed from the canvas and fetched again on each refresh.
  m_pSelList = m_pViewWnd->GetSelection();
  LoadRows();
}

BOOL CPropertyView::IsShown() const { return m_hWnd != nullptr && IsWindowVisible(); }

int CPropertyView::IsDisplayMode() const {
  // No binding, no list and an empty selection all count as display mode.
  return !m_bAttached || !m_pSelList || m_pSelList->GetListLen() == 0;
}

// Geometry ------------------------------------------------------------------------------------------------

CRect CPropertyView::GetRowRect(int row, int part) const {
  // Part 0 is the name cell, 1 the value cell, anything else the whole row. The result ignores
  // scrolling; HitTestRow adds the scroll position itself.
  CRect rect;
  rect.top = m_nMarginY + row * m_nRowHeight;
  rect.bottom = rect.top + m_nRowHeight;
  if (part == 0) {
    rect.left = m_nMarginX;
    rect.right = m_nMarginX + m_nNameWidth;
  } else if (part == 1) {
    rect.left = m_nMarginX + m_nNameWidth;
    rect.right = rect.left + m_nValueWidth;
  } else {
    rect.left = m_nMarginX;
    rect.right = m_nMarginX + m_nNameWidth + m_nValueWidth;
  }
  return rect;
}

int CPropertyView::HitTestRow(int x, int y, int* row, int* inValue) const {
  if (!m_bAttached) return 0;
  const CPoint scroll = m_hWnd ? GetScrollPosition() : CPoint(0, 0);
  const int px = scroll.x + x - m_nMarginX;
  const int py = scroll.y + y - m_nMarginY;
  // From here on row and inValue are filled in, even when the result is 0. A point outside the
  // columns leaves them untouched.
  if (py < 1 || px < 1 || px >= m_nNameWidth + m_nValueWidth) return 0;
  const int r = py / m_nRowHeight;
  if (row) *row = r;
  // With a name width of 76, px 76 still counts as the name and px 77 as the value.
  if (inValue) *inValue = px > m_nNameWidth ? 1 : 0;
  if (IsDisplayMode()) return r >= 3 && r <= kDisplayRows ? 1 : 0;
  int shape = 0;
  if (const_cast<CPropertyView*>(this)->GetSelectedShape(&shape)) {
    if (r == 0) return 0;
    if (r <= kObjectRows) return 1;
    // The common rows run up to and including kObjectRows; the rows of the kind stop one before
    // KindRowLimit.
    return r < propview::KindRowLimit(shape) ? 1 : 0;
  }
  // Without a single shape to go by, only the common rows answer, and here row 0 counts too.
  return r >= 0 && r <= kObjectRows ? 1 : 0;
}

void CPropertyView::SetGridRows(int rows) {
  m_nGridRows = rows;
  if (m_hWnd) SetScrollSizes(MM_TEXT, CSize(112, m_nMarginY + rows * m_nRowHeight));
}

// Window ----------------------------------------------------------------------------------------------------

int CPropertyView::OnCreate(LPCREATESTRUCT cs) {
  if (CScrollView::OnCreate(cs) == -1) return -1;
  // The bar that hosts the grid creates it by its run-time class and sends no initial update;
  // the editors must exist before the grid is bound, so they are made here.
  SetScrollSizes(MM_TEXT, CSize(m_nNameWidth + m_nValueWidth, m_nMarginY + 10 * m_nRowHeight));
  CreateEditors();
  return 0;
}

void CPropertyView::OnInitialUpdate() {
  CScrollView::OnInitialUpdate();
  SetScrollSizes(MM_TEXT, CSize(m_nNameWidth + m_nValueWidth, m_nMarginY + 10 * m_nRowHeight));
  // A host that does send the initial update reaches CreateEditors a second time, after OnCreate.
  CreateEditors();
}

void CPropertyView::OnSize(UINT type, int cx, int cy) {
  CScrollView::OnSize(type, cx, cy);
  CRect client;
  GetClientRect(&client);
  m_nNameWidth = 76;
  // A client width of 300 gives 300 - 2 - 76 - 2 = 220; a width of 100 gives 20, which is raised
  // to 50.
  m_nValueWidth = client.Width() - 2 - 76 - 2;
  if (m_nValueWidth < 50) m_nValueWidth = 50;
  // The columns have just changed width, so an open editor would no longer match its cell.
  HideListEditEditors();
  m_nCurRow = -1;
}

void CPropertyView::OnLButtonDblClk(UINT, CPoint) {
  // The second press of a double click does nothing: a double click acts as one click.
}

void CPropertyView::ClearCurrentRow() { m_nCurRow = -1; }

// Apply protocol -------------------------------------------------------------------------------------------

BOOL CPropertyView::BeginApply() {
  if (!m_bAttached || !m_pViewWnd) return FALSE;
  // A step an earlier apply left open goes before this one opens.
  m_pStep.reset();
  m_bStepRecorded = 0;
  m_pStep = std::make_unique<CCanvasStep>(m_pViewWnd, "");
  // Taken before the objects change, so that AfterApply can also redraw the place they leave.
  m_rcRedraw = m_pViewWnd->GetSelectionBound();
  m_bModified = 0;
  return TRUE;
}

void CPropertyView::PendObject(CBaseObj* obj) {
  if (!obj || !m_pViewWnd) return;
  // Opens a step on demand, so an object can be noted without BeginApply.
  if (!m_pStep) m_pStep = std::make_unique<CCanvasStep>(m_pViewWnd, "");
  m_pStep->Changes(obj);
  m_bModified = 1;
}

void CPropertyView::FinishApply(const char* undoName, BOOL reload, int mode) {
  if (!m_pViewWnd) return;
  // Committing comes first because it sets m_bStepRecorded, which AfterApply reads and then
  // clears.
  CommitStep(undoName, mode);
  if (reload) RefreshSelection();
  AfterApply(m_bModified);
}

// Takes ownership of lead: it is deleted here when there is no canvas, otherwise handed to the
// step's Commit.
void CPropertyView::CommitStep(const char* undoName, int mode, CURCommand* lead) {
  if (!m_pStep) {
    // Already recorded (a display-head change) or never opened: only a command is left to record.
    if (!lead) return;
    if (!m_pViewWnd) {
      delete lead;
      return;
    }
    m_pStep = std::make_unique<CCanvasStep>(m_pViewWnd, "");
  }
  // The step was opened with an empty name; its real name and kind are known only now. Mode 1
  // records geometry, any other mode attributes.
  m_pStep->Rename(undoName ? undoName : "", mode == 1 ? CCanvasStep::Kind::kGeometry : CCanvasStep::Kind::kAttributes);
  if (m_pStep->Commit(lead)) m_bStepRecorded = 1;
  m_pStep.reset();
}

void CPropertyView::AfterApply(int modified) {
  // An apply that recorded nothing lets its step go.
  m_pStep.reset();
  if (!m_bAttached || !m_pViewWnd) return;
  // Two units more on each side: 10..20 becomes 8..22.
  m_rcRedraw.InflateRect(2, 2);
  m_nCurRow = -1;
  HideEditors();
  if (m_hWnd) Invalidate(TRUE);
  m_pViewWnd->RedrawSelection(m_rcRedraw);
  m_pViewWnd->NotifySelectionChanged();
  // A recorded step has marked its display already.
  if (modified && !m_bStepRecorded) MarkProjectModified();
  m_rcRedraw.SetRectEmpty();
  m_bModified = 0;
  m_bStepRecorded = 0;
}

void CPropertyView::MarkProjectModified() {
  if (CCanvasHost* host = GetCanvasHost()) host->SetModifiedFlag();
}

// Extension points -----------------------------------------------------------------------------------------

void CPropertyView::OnInPlaceButton() {
  // The editor's id tells the callback which button was pressed, so nothing is sent without an
  // editor.
  if (g_Extension.onButton && m_pButtonEditor) g_Extension.onButton(this, m_pButtonEditor->m_nEditorId);
}

LRESULT CPropertyView::OnColorChosen(WPARAM colour, LPARAM target) {
  if (g_Extension.onColour) g_Extension.onColour(this, static_cast<COLORREF>(colour), static_cast<int>(target));
  return 0;
}

LRESULT CPropertyView::OnArrowChosen(WPARAM type, LPARAM target) {
  if (g_Extension.onArrow) g_Extension.onArrow(this, static_cast<int>(type), static_cast<int>(target));
  return 0;
}

namespace drafton {
CPropertyView* CreatePropertyView(CWnd* parent, const RECT& rect, UINT id) {
  // The view belongs to its window and is freed with it; the caller must not delete it.
  auto* view = static_cast<CPropertyView*>(RUNTIME_CLASS(CPropertyView)->CreateObject());
  if (!view) return nullptr;
  CCreateContext context;
  // A failed creation has already freed the view with its window.
  if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_VSCROLL, rect, parent, id, &context)) return nullptr;
  return view;
}
}  // namespace drafton
