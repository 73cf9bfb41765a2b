// The palette of creation tools: a column of folder buttons and, under the open one, a scrollable
// grid of 60 x 60 item cells. Folders of kind 100/101/102 show the fixed tool tables; any other
// kind is a toolbox of the feature catalogue, whose items are the symbol library's symbols of the
// toolbox's feature kinds. Items are never stored: they are enumerated from the tables or the
// library each time, so a change of the library shows at the next paint.
//
// Choosing an item sends WM_APP+14 with the object shape code to the application's main window.
// Toolbox symbols can be renamed, deleted or given a new name and id ("属性...") from the item's
// context menu; each asks for the edit right first and rewrites the common symbol library file whole.
#pragma once

#include <memory>

#include "Drafton/SymbolStateStrip.h"
#include "afxcmn.h"
#include "afxframe.h"
#include "compat/collections.h"

class CSymbol;
class CTransDriver;
class CBaseObj;
struct S_ToolBox;

#define PALETTE_GENERAL 100
#define PALETTE_COMPOUND 101
#define PALETTE_LINES 102

#define PF_EDIT 0x08
#define PF_REMOVE 0x20
#define PF_DRAG 0x80
#define PF_CLICKMARK 0x200

#define WM_PALETTE_NOTIFY (WM_USER + 1)
#define PN_ITEMCLICK 1
#define PN_FOLDERCHANGE 5

#define ID_SYMBOL_RENAME 0xF00D
#define ID_SYMBOL_DELETE 0xF00E
#define ID_SYMBOL_PROPERTIES 0x6C03

// One row of a fixed tool table; 56 bytes as the tables were always laid out.
struct PaletteTool {
  char szName[52];
  int nCode;
};
static_assert(sizeof(PaletteTool) == 56, "a tool row is 56 bytes");

extern const PaletteTool g_GeneralTools[17];
extern const PaletteTool g_CompoundTools[10];
extern const PaletteTool g_LineTools[2];

class CPaletteFolder {
 public:
  CPaletteFolder(LPCSTR caption, DWORD kind);
  virtual ~CPaletteFolder();
  CPaletteFolder(const CPaletteFolder&) = delete;
  CPaletteFolder& operator=(const CPaletteFolder&) = delete;

  char* pszCaption;
  DWORD dwKind;
};

// Grid geometry of an inside (item area) width and height; what WM_SIZE computes.
struct PaletteGrid {
  int columns = 1;
  int visibleRows = 1;
  int spaceX = 5;
  int spaceY = 5;
};
PaletteGrid ComputePaletteGrid(int insideWidth, int insideHeight);

// The shape code a toolbox symbol of this feature code sends, or -1 when the catalogue has no
// such kind (nothing is sent then). A code of 1000 or more is looked up as 0.
int ToolboxShapeCode(int featureCode);

class CGfxOutBarCtrl : public CWnd {
  DECLARE_DYNCREATE(CGfxOutBarCtrl)

 public:
  enum { HIT_NONE = -1, HIT_FOLDER = 0, HIT_ITEM = 1, HIT_UP = 2, HIT_DOWN = 3 };

  CGfxOutBarCtrl();
  ~CGfxOutBarCtrl() override;

  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id, DWORD flags);
  int AddFolder(LPCSTR caption, DWORD kind);
  void SetSelFolder(int folder);
  int GetFolderCount() const { return static_cast<int>(m_folders.GetSize()); }
  DWORD GetFolderKind(int folder) const;
  int GetItemCount(int folder) const;
  bool IsValidItem(int item) const;
  CSymbol* FindToolboxSymbol(S_ToolBox* box, int item, short* classId) const;
  void RemoveToolboxSymbol(S_ToolBox* box, int item);
  void SelectItem(int item);
  // The canvas's drawing tool in use (its shape code, 0 for none): the chosen item keeps its frame
  // only while the tool it chose is the one in use, so a tool left or used up is no longer framed.
  void ShowToolInUse(int code);
  BOOL GetCurSymbol(short* classId, short* symbolId, short* state) const;
  short GetCurSymbolClass() const { return m_nFeatureCode; }

  // Layout in client pixels.
  CRect GetFolderRect(int folder) const;
  CRect GetInsideRect() const;
  CRect GetItemRect(int item) const;
  void GetArrowRects(CRect& up, CRect& down) const;
  bool DownArrowWanted() const;
  int HitTest(CPoint point, int& index) const;

  short m_nSymClass = -1;
  short m_nSymId = -1;
  short m_nSymStatus = -1;
  short m_nFeatureCode = 0;
  int m_nLastCode = 0;
  COLORREF m_crBack = 0xFFFFFF;
  COLORREF m_crSeparator;
  COLORREF m_crText = 0;
  COLORREF m_crFace;
  COLORREF m_crHilight;
  COLORREF m_crDkShadow;
  COLORREF m_crSelect = 0xC4C4C4;
  int m_nFolderHeight = 22;
  BYTE m_bUpShown = 0, m_bDownShown = 0;
  BYTE m_bUpPressed = 0, m_bDownPressed = 0;
  CRect m_rcUp, m_rcDown;
  int m_nClickedItem = -1;
  int m_nColumns = 1;
  int m_nVisibleRows = 1;
  int m_nChosenFolder = -1, m_nChosenItem = -1;
  bool m_bChosenLeft = false;  // the chosen item's tool is no longer in use: it shows no frame
  int m_nSpaceX = 5, m_nSpaceY = 5;
  CTransDriver* m_pDriver = nullptr;
  CPtrArray m_folders;
  int m_nHotFolder = -1;
  int m_nFirstRow = 0;
  int m_nHotItem = -1;
  BYTE m_bHotPressed = 0;
  int m_nCurFolder = 0;
  CImageList m_imgFolder;
  CPen* m_pBlackPen = nullptr;
  DWORD m_dwFlags = 0x3FC;
  int m_nDragMark = -1;
  HCURSOR m_hHandCursor = nullptr, m_hDragCursor = nullptr, m_hNoDropCursor = nullptr;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnTimer(UINT_PTR id);
  afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnRButtonDown(UINT flags, CPoint point);
  afx_msg void OnRenameSymbol();
  afx_msg void OnDeleteSymbol();
  afx_msg void OnSymbolProperties();
  afx_msg void OnUpdateSymbolCommand(CCmdUI* cmdUI);
  DECLARE_MESSAGE_MAP()

 private:
  S_ToolBox* CurrentToolbox() const;
  // Painting (PalettePaint.cpp).
  void DrawFolder(CDC* dc, int folder, bool pressed);
  void PaintItems(CDC* dc, const CRect& inside);
  void DrawItem(CDC* dc, int item);
  void DrawToolItem(CDC* dc, const PaletteTool& tool, const CRect& cell, bool chosen);
  void DrawSymbolItem(CDC* dc, int item, const CRect& cell, bool chosen);
  void DrawCaption(CDC* dc, const char* text, CRect band, const CRect& picture, bool chosen);
  void HighlightFolder(int folder, bool hot);
  void HighlightItem(int item, bool pressed);
  void RemoveHover();
  void DrawDragMark(int target);
  bool FocusInside() const;
  // Press loops (PaletteMouse.cpp).
  void FolderPressLoop(int folder);
  void ItemPressLoop(int item);
  void ArrowPressLoop(int hit);
  bool ScrollStep(int hit);
  // The symbol state strip (SymbolStateStrip.h): shown for a chosen symbol, hidden otherwise; the
  // state the next symbol takes, 0 while no strip is installed.
  void ShowStateViewer(bool show);
  short StateViewerState() const { return m_pStateStrip ? m_pStateStrip->GetCurState() : 0; }
  std::unique_ptr<ISymbolStateStrip> m_pStateStrip;

 public:
  ISymbolStateStrip* StateStrip() const { return m_pStateStrip.get(); }
};
