// The property grid of the "属性管理" tab: a two-column grid (name, value) for the display of the
// current canvas ("画面属性") or for the objects selected on it ("基本属性"), with one in-place editor
// at a time laid over the value cell of the clicked row. The grid keeps plain copies of the values,
// taken at each reload; painting and clicks never read the objects.
//
// Keys. The editor a click opens takes the keyboard focus at once, so keys typed next (Delete, the
// arrows, Ctrl+A) act in it and never on the canvas's objects. Esc closes it unchanged; Enter, or
// the focus leaving the grid, applies the edit box's value; a list applies the item chosen. An
// editor that closes gives the focus to the grid.
//
// Rows. Row 0 is the heading. In display mode grid row r shows row index r (1..11); in object mode
// grid row r shows index r - 1 (rows 1..16, indexes 0..15, then the kind rows of a selection of one
// kind from index 17). GetRowLabel / GetRowValueText take the index.
//
// Apply protocol. Every change applied from the grid is one undo step on the bound canvas, through
// the canvas's step door (CCanvasStep):
//   if (!view->BeginApply()) return;      // bound? opens the step, keeps the selection's device
//                                          // rectangle for the redraw
//   view->PendObject(obj);                // before each object changes (the step notes it)
//   ... change the objects ...
//   view->FinishApply("undo name", reload); // records the step (nothing when no object is
//                                          // noted), reloads the rows when asked, redraws and
//                                          // marks the project modified when anything changed
// Display-head changes commit the step with their own CURMapParaCommand (CommitStep) and call
// AfterApply(1). An apply that ends at AfterApply without recording lets its step go.
//
// Button rows ("..." editor ids) and the colour and arrow pop-ups are applied by code that installs
// a CPropertyViewExtension; until one is installed a press or a choice changes nothing.
#pragma once

#include <memory>
#include <vector>

#include "afxframe.h"
#include "compat/cstring.h"
#include "graph/BrushStyle.h"
#include "graph/LineStyle.h"
#include "Drafton/props/PropertyRowTables.h"

class CBaseObj;
class CCanvasStep;
class CURCommand;
class CEasyList;
class CFeatureLayer;
class CVGGraph;
class CViewWnd;
class CInPlaceComboBox;
class CInPlaceEdit;
class CInPlaceButton;
class CLineStyleCombo;
class CHatchCombo;

// Control ids of the grid's editors.
constexpr UINT IDC_PROP_LIST = 0xF006;
constexpr UINT IDC_PROP_LINESTYLE = 0xF007;
constexpr UINT IDC_PROP_HATCH = 0xF008;
constexpr UINT IDC_PROP_BUTTON = 0xF009;
constexpr UINT IDC_PROP_EDIT = 0xF00A;
// The edit box tells its parent Enter was pressed.
constexpr UINT WM_PROP_EDIT_ENTER = 2023;
// Pop-up choices: wParam the colour or arrow type, lParam the target (the button's editor id).
constexpr UINT WM_PROP_COLOR_CHOSEN = WM_APP + 17;
constexpr UINT WM_PROP_ARROW_CHOSEN = WM_APP + 18;

// Editor ids. The list, the edit box and the button have separate id spaces.
namespace propid {
// list (0xF006)
constexpr int kListWorkLayer = 1;
constexpr int kListVisible = 2;
constexpr int kListTransparent = 3;
constexpr int kListLocked = 4;
constexpr int kListUseBackBitmap = 14;
constexpr int kListUseBackColor = 16;
constexpr int kListBitmapMode = 17;
constexpr int kListBrushBitmap = 18;
constexpr int kListFollowLayer = 40;
constexpr int kListLineWidthVar = 24;
// The display's zoom and pan flags: ids of their own beside those the other rows use.
constexpr int kListZoomable = 0x6C10;
constexpr int kListMovable = 0x6C11;
// edit box (0xF00A)
constexpr int kEditName = 40;
constexpr int kEditAngle = 52;
constexpr int kEditWidth = 60;
// button (0xF009)
constexpr int kButtonPenColor = 20;
constexpr int kButtonBrushColor = 23;
constexpr int kButtonBackColor = 35;
constexpr int kButtonBackBitmap = 36;
constexpr int kButtonBrushBitmap = 39;
constexpr int kButtonHotLink = 48;
constexpr int kButtonScript = 50;
}  // namespace propid

class CPropertyView;

// What the button-row code installs (any entry may stay null).
struct CPropertyViewExtension {
  // The "..." button of a row was pressed; editorId says which.
  void (*onButton)(CPropertyView* view, int editorId) = nullptr;
  // The colour pop-up chose colour for the row whose button id is target.
  void (*onColour)(CPropertyView* view, COLORREF colour, int target) = nullptr;
  // The arrow pop-up chose an arrow type for target.
  void (*onArrow)(CPropertyView* view, int arrowType, int target) = nullptr;
};
void SetPropertyViewExtension(const CPropertyViewExtension& extension);
const CPropertyViewExtension& GetPropertyViewExtension();

class CPropertyView : public CScrollView {
  DECLARE_DYNCREATE(CPropertyView)

 public:
  static constexpr int kDisplayRows = 11;  // display indexes 1..11
  static constexpr int kObjectRows = 16;   // object indexes 0..15 on grid rows 1..16
  // A selection of one kind shows an empty row (index 16) and then the kind's rows from this index
  // (PropertyKindRows.h).
  static constexpr int kFirstKindIndex = 17;
  static constexpr int kNameLimit = 64;    // a name must be shorter than this (bytes)

  CPropertyView();
  ~CPropertyView() override;

  // Binding to the canvas of the current display window --------------------------------------------
  int AttachView(CViewWnd* canvas);  // always 1; null: stays unbound
  void Detach();
  void RefreshSelection();
  int IsAttached() const { return m_bAttached; }
  BOOL IsCreated() const { return m_hWnd != nullptr; }
  BOOL IsShown() const;
  int IsDisplayMode() const;
  CViewWnd* GetCanvas() const { return m_pViewWnd; }
  CVGGraph* GetGraph() const { return m_pGraph; }
  CEasyList* GetSelList() const { return m_pSelList; }

  // Geometry -------------------------------------------------------------------------------------------
  // part 0 name cell, 1 value cell, anything else the whole row; grid coordinates (unscrolled).
  CRect GetRowRect(int row, int part) const;
  // Client point: 1 for a row that can be clicked; row and in-value flag written once the point
  // lies inside the grid.
  int HitTestRow(int x, int y, int* row, int* inValue) const;
  int GetCurRow() const { return m_nCurRow; }
  int GetNameWidth() const { return m_nNameWidth; }
  int GetValueWidth() const { return m_nValueWidth; }

  // Rows -------------------------------------------------------------------------------------------------
  void LoadRows();
  // The kind rows of the selection read again from its first object.
  void LoadKindRows();
  // The first selected object, or null.
  CBaseObj* FirstSelected() const;
  void LoadCommonValues();
  CString GetRowLabel(int index);
  CString GetRowValueText(int index);
  // 1 when bound and every selected object has the first's kind; the first's kind in *shape.
  int GetSelectedShape(int* shape);
  CString GetObjectTypeText(int allOneKind);
  // Appends every feature layer's name followed by "," to list; the work layer's name in work.
  void GetWorkLayerChoices(CString& list, CString& work);
  CFeatureLayer* FindObjectLayer(CBaseObj* obj);
  int ApplyLayerStyles(CBaseObj* obj);

  // Editors ----------------------------------------------------------------------------------------------
  void HideEditors();
  CInPlaceComboBox* GetListEditor() const { return m_pListEditor; }
  CInPlaceEdit* GetEditEditor() const { return m_pEditEditor; }
  CInPlaceButton* GetButtonEditor() const { return m_pButtonEditor; }
  CLineStyleCombo* GetLineStyleEditor() const { return m_pLineStyleEditor; }
  CHatchCombo* GetHatchEditor() const { return m_pHatchEditor; }

  // Apply protocol (see the top of this file) --------------------------------------------------------------
  BOOL BeginApply();
  void PendObject(CBaseObj* obj);
  // mode 1 for geometric changes (the canvas re-runs the link adjustment on undo and redo).
  void FinishApply(const char* undoName, BOOL reload, int mode = 2);
  // Records the open step under its name (lead: a command for a change the canvas does not see,
  // such as the display head; owned from here on).
  void CommitStep(const char* undoName, int mode = 2, CURCommand* lead = nullptr);
  // The refresh after an applied change: redraws the selection, clears the current row, hides the
  // editors, repaints, and marks the project modified when modified is nonzero.
  void AfterApply(int modified);
  // The project document's modified mark (through the canvas host).
  static void MarkProjectModified();

  // Message handlers (public so tests and the extension can drive them) ---------------------------------------
  // What the handlers do with the value read from the editor (also driven directly by tests).
  void ApplyListChoice(int editorId, const CString& text);
  void ApplyTypedValue(int editorId, const CString& text);
  void ApplyHatch(int hatch);
  void ApplyLineStyle(int style);

  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
  // A click on the grid leaves the editing view the frame's active view, so the editing commands
  // (undo of the value just applied, redo, the edit menu) keep reaching it.
  afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnInPlaceListSelChange();
  afx_msg void OnLineStyleSelChange();
  afx_msg void OnHatchSelChange();
  afx_msg void OnInPlaceButton();
  afx_msg LRESULT OnInPlaceEditEnter(WPARAM, LPARAM);
  afx_msg LRESULT OnColorChosen(WPARAM colour, LPARAM target);
  afx_msg LRESULT OnArrowChosen(WPARAM type, LPARAM target);

  void OnInitialUpdate() override;
  void OnDraw(CDC* dc) override;
  // Esc in an open editor closes it unchanged; Enter in a closed list closes it (its choice was
  // applied when made). A list that shows its items keeps both keys.
  BOOL PreTranslateMessage(MSG* msg) override;

  // Values copied at the last reload (the extension reads and updates them) -------------------------------
  int m_bHasScript = 0;
  int m_bHasHotLink = 0;
  CString m_strFileName;
  short m_nLayerCount = 0;
  CString m_strWorkLayer;
  int m_bZoomable = 1;
  int m_bMovable = 1;
  int m_bUseBackColor = 0;
  COLORREF m_crBackColor = 0;
  int m_bUseBackBitmap = 0;
  CString m_strBackBitmap;
  int m_nBitmapMode = 0;
  int m_bLineWidthVar = 0;
  int m_nShape = 0;
  int m_bVisible = 1;
  int m_bLocked = 0;
  short m_nRotateAngle = 0;
  CLineStyle m_LineStyle;
  CBrushStyle m_BrushStyle;
  int m_bSelfDispMode = 1;
  CString m_strObjectName;
  CBrushStyle m_LayerBrush;
  CRect m_rcRedraw;
  // The kind rows of a selection of one kind: labels and value texts, from index kFirstKindIndex.
  std::vector<const char*> m_KindLabels;
  std::vector<CString> m_KindTexts;

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  void CreateEditors();
  void PaintGrid(CDC* dc, const CRect& clip, CBrush* background);
  void DestroyEditors();
  // The list (emptied), the edit box and the button hidden; the style lists stay.
  void HideListEditEditors();
  // The editor window holding hwnd (an editor or a part of one), or null.
  CWnd* EditorHolding(HWND hwnd) const;
  // The editor just opened takes the keyboard focus (the edit box with its text selected).
  void FocusEditor(const propview::RowEditor& editor);
  void ClearCurrentRow();
  void OpenEditor(const propview::RowEditor& editor, const CRect& cell, const CString& value);
  // which 0: the line-style list, 1: the hatch list. Shown over cell with the item named name
  // selected (the selection stays when no item has that name).
  void ShowStyleList(int which, const CRect& cell, const CString& name);
  void HideStyleLists();
  void CreateStyleLists(const CRect& rect);
  void DestroyStyleLists();
  // The item data of the style list's chosen item; false when none is chosen.
  bool ChosenStyle(int which, int* data);
  // "使用背景色", "使用背景位图", "位图显示方式", "可否缩放", "可否移动", "线宽可变": the head record
  // with its own undo command.
  void ApplyDisplayChoice(int editorId, const CString& text);
  // The scroll area: top margin + rows x row height high, the grid's two columns wide.
  void SetGridRows(int rows);

  int m_nMarginX = 2;
  int m_nMarginY = 2;
  int m_nRowHeight = 18;
  int m_nNameWidth = 76;
  int m_nValueWidth = 60;
  CPen m_GridPen;
  CFont m_Font;
  CFont m_BoldFont;
  int m_nCurRow = -1;
  CViewWnd* m_pViewWnd = nullptr;
  CEasyList* m_pSelList = nullptr;
  CVGGraph* m_pGraph = nullptr;
  CInPlaceComboBox* m_pListEditor = nullptr;
  CInPlaceEdit* m_pEditEditor = nullptr;
  CInPlaceButton* m_pButtonEditor = nullptr;
  CLineStyleCombo* m_pLineStyleEditor = nullptr;
  CHatchCombo* m_pHatchEditor = nullptr;
  int m_bAttached = 0;
  int m_bEditorsMade = 0;
  int m_bModified = 0;  // within one apply
  std::unique_ptr<CCanvasStep> m_pStep;  // the apply's step while it is open
  int m_bStepRecorded = 0;  // the apply recorded a step (which marked its display)
  int m_bApplyingEdit = 0;  // the edit box's value is being applied (a box it shows takes the focus)
  int m_nGridRows = 10;
};

namespace drafton {
// Creates the grid as a visible child of parent (the layer bar's "属性管理" tab, or a test frame) and
// makes its editors; null on failure. The window owns the view (it is deleted with the window).
CPropertyView* CreatePropertyView(CWnd* parent, const RECT& rect, UINT id);
}  // namespace drafton

// For the main frame: CMainFrame::GetPropertyView() returns the grid when its window exists, else
// null; the canvas host's RefreshPropertyView() calls RefreshSelection() on it; the layer bar calls
// AttachView(current canvas) when a display window becomes current and Detach() when it goes.
