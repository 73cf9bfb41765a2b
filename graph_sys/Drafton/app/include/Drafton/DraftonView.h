// The editing view: the grey pane in which the canvases of the project's open display windows sit
// (the windows themselves are the document's CProjectWindows). It creates, opens, saves and closes
// the project's windows and keeps the canvases in place while it scrolls.
#pragma once

#include <vector>

#include "Drafton/CanvasHost.h"
#include "Drafton/PrintDisplay.h"
#include "Drafton/ProjectFile.h"
#include "EasyList.h"
#include "afxframe.h"
#include "graph/GraphGUI.h"

class CDraftonDoc;
class CProjectWindows;
class CProjectGraph;
class CViewWnd;
class CVGGraph;

struct STRUCT_RULERINFO {
  int32_t nKind = 0;
  CPoint ptScroll;
  CPoint ptPos;
  CSize sizeScroll;
  float fScale = 1.0f;
};

class CDraftonView : public CScrollView, public CCanvasHost {
  DECLARE_DYNCREATE(CDraftonView)

 public:
  CDraftonView();
  ~CDraftonView() override;

  CDraftonDoc* GetDocument();
  void OnDraw(CDC* pDC) override;
  void OnInitialUpdate() override;
  void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
  // Printing: one page, the current display by the print layout (without a display, the grey
  // page of the view); margins that leave no room refuse the job before it starts.
  BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
  void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
  void OnEndPrinting(CDC*, CPrintInfo*) override {}
  // Editing commands and templates: the table-driven commands of the current canvas are offered
  // before the message map (EditCommands.cpp).
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

  // Windows of the project (named queries of the document's CProjectWindows).
  CVGGraph* GetGraph(int n) override;
  CViewWnd* GetCanvas(int n);
  int CanvasCount();
  int CreateViewWnd(int n, CRect rect, STRUCT_WNDINFO* record, int initShow, int zoom, short panOnly, short style);
  void NewWndFile();
  void OnAddFiles();
  int AddWndFile(const char* relativePath);
  void SaveCurWnd();
  // 0 when the user chose to save and the save failed or was refused: the project stays open.
  int CloseProject();
  void ToggleRulers();
  // The window management dialog (WindowManageDlg.cpp).
  void OpenWindowManager();
  void NotifyOverview();
  void UpdateRulers(int kind, CPoint scroll, CPoint pos);
  // Removes window n: its canvas (destroyed) and its display document.
  void RemoveWindow(int n);
  // Removes every canvas and display document.
  void RemoveAllWindows();
  CViewWnd* CurrentCanvas();

  // CCanvasHost: what the canvases ask of the editor.
  // The palette host view's current symbol and its class's feature code (PaletteHost.cpp).
  void GetCurSymbol(short* classId, short* symbolId, short* status) override;
  short GetCurSymbolClass() override;
  // The current canvas's drawing tool changed: the palette frames the tool in use.
  void DrawToolChanged(CViewWnd* canvas, int code) override;
  void CanvasFocused(CViewWnd* canvas) override;
  void SetModifiedFlag() override;
  void MarkDisplayModified(CViewWnd* canvas) override;
  void AttachGraph(CViewWnd* canvas) override;
  void SetCoordText(const CFPoint& mapPoint) override;
  void SetZoomText(double scale) override;
  void SetSelCountText(int count) override;
  void UpdateOverview(COLORREF colour) override;
  void RefreshPropertyView() override;
  BOOL IsFullScreen() override;
  void ToggleFullScreen() override;
  void ExitFullScreen() override;
  BOOL IsPropertyBarVisible() override;
  // Layer bar: the canvas's command shows or hides it.
  void TogglePropertyBar() override;
  void UpdateGraphBars(int mode) override;
  void RedrawAllCanvases() override;

  CSize m_sizeScreen{0, 0};
  float m_fRulerScale = 1.0f;
  int m_bShowRuler = 1;
  CGraphGUI m_GraphGUI;
  int m_nHScrollPos = 0;
  int m_nVScrollPos = 0;
  int m_bTemplateMode = 0;
  CSize m_sizeAccepted{0, 0};  // the last size the view took
  drafton::PrintLayout m_PrintLayout;  // this session's, from "打印布局设置..."

 protected:
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnAddFilesCmd() { OnAddFiles(); }
  afx_msg void OnSaveFileCmd() { SaveCurWnd(); }
  afx_msg void OnGrid();
  afx_msg void OnGridSnap();
  afx_msg void OnFullScreen();
  afx_msg void OnCtrlN() {}
  afx_msg void OnUpdateAddFiles(CCmdUI* pCmdUI);
  afx_msg void OnUpdateSaveFile(CCmdUI* pCmdUI);
  afx_msg void OnUpdateGrid(CCmdUI* pCmdUI);
  afx_msg void OnUpdateGridSnap(CCmdUI* pCmdUI);
  afx_msg void OnUpdateRulers(CCmdUI* pCmdUI);
  // Batch replace: the find command opens it on the current canvas.
  afx_msg void OnFindReplace();
  // Named views of the current canvas.
  afx_msg void OnViewManager();
  // "合并图形..." and "打印布局设置..." of the file menu.
  afx_msg void OnMergeDisplay();
  afx_msg void OnPrintLayout();
  // Enabled while a display window is current.
  afx_msg void OnUpdateHasCanvas(CCmdUI* pCmdUI);
  DECLARE_MESSAGE_MAP()

 private:
  void MoveCanvases();
  CProjectWindows& Project();
  void MeasureScreen();
  CCanvasHost* m_pOldHost = nullptr;
};
