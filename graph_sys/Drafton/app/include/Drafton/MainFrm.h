// The editor's main window: three toolbars, the status bar with eleven panes, full-screen mode
// and the user messages through which the palette, the layer bar and the document reach the
// canvases. The palette, layer, overview bars and the rulers are added by their own parts; until
// then the frame works without them.
#pragma once

#include <string>

#include "Drafton/IconMenu.h"
#include "Drafton/LayerBar.h"
#include "Drafton/MixedBar.h"
#include "Drafton/Overview.h"
#include "Drafton/Rulers.h"
#include "afxext.h"
#include "afxframe.h"

class CViewWnd;
class CDraftonView;
class CMetaBoxView;
struct STRUCT_RULERINFO;

#define WM_SET_DRAW_TOOL (WM_APP + 14)
#define WM_SET_DRAW_TOOL_ALL (WM_APP + 15)
#define WM_LOCATE_VIEW (WM_APP + 16)
#define WM_WORK_LAYER_CHANGED (WM_APP + 19)
#define WM_LAYER_STYLE_CHANGED (WM_USER + 1001)

class CMainFrame : public CMDIFrameWnd {
  DECLARE_DYNCREATE(CMainFrame)

 public:
  CMainFrame() = default;
  // The editor defaults are written when the frame goes.
  ~CMainFrame() override;

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  // A right-button release on one of the frame's bars opens the bar menu there.
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void OnUpdateFrameTitle(BOOL) override {}
  // The editing view fills the client area (the rulers' splitter takes its place once it exists).
  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;

  void SetCoordText(double x, double y);
  void SetSelCountText(int count);
  void SetZoomText(double scale);
  int AttachGraph(CViewWnd* canvas);
  void UpdateGraphBars(BOOL attach);
  void UpdateOverview(LPARAM value);
  void ToggleFullScreen();
  void ExitFullScreen();
  void ShowRulers(BOOL show);
  void UpdateRulersInfo(STRUCT_RULERINFO info);
  BOOL IsOverviewBarVisible();
  BOOL IsLayerBarVisible();
  // A canvas about to be destroyed: the frame forgets it.
  void ForgetCanvas(CViewWnd* canvas);
  CViewWnd* CurrentCanvas() { return m_pCurCanvas; }
  BOOL IsFullScreen() const { return m_bFullScreen; }
  // The common symbol library: loaded, or made empty when the file does not exist.
  static int LoadSymbolLibrary();

  CStatusBar m_wndStatusBar;
  CToolBar m_wndToolBar;
  CToolBar m_wndViewBar;
  CToolBar m_wndLayoutBar;
  // The palette bar "图元选择" and its tab images; the palette host view lives in its one tab.
  CMixedBar m_MixedBar;
  CImageList m_ilPaletteTabs;
  CMetaBoxView* GetMetaBoxView() { return m_pMetaBoxView; }
  int m_bSavedLayoutBar = 1;
  int m_bSavedViewBar = 1;
  int m_bViewBar = 1;
  int m_bLayoutBar = 1;
  BOOL m_bFullScreen = FALSE;
  BOOL m_bRulersShown = FALSE;
  int m_nRulerUpdates = 0;
  // Rulers: the client area's splitter; without it (creation failed) the view fills the client.
  CRulerPaneSplitter m_wndSplitter;
  // Overview: the floating navigation bar "导航图" (made hidden at start-up).
  COverviewBar m_wndOverviewBar;
  CDlgOverview* GetOverview() { return m_wndOverviewBar.GetOverview(); }
  // Layer bar "图层管理": docked right, bound to the current canvas.
  CQueryThemeBar m_wndLayerBar;
  void ToggleLayerBar();
  // The property page the layer bar holds, while its window exists.
  CWnd* GetPropertyView();
  // The menu bar: the main menu whose pop-ups draw their items with the pictures of the toolbar
  // buttons of the same command (the frame hands them its owner-drawing and menu-character
  // messages); the plain menu of the resource when it cannot be made.
  ZqMenu m_IconMenu;
  BOOL HasRulers() { return m_wndSplitter.GetSafeHwnd() != nullptr && m_wndSplitter.GetPane(1, 1) != nullptr; }

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnClose();
  afx_msg void OnDestroy();
  afx_msg LRESULT OnMenuCharMessage(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnSetDrawTool(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnSetDrawToolAll(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnLocateView(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnWorkLayerChanged(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnLayerStyleChanged(WPARAM wParam, LPARAM lParam);
  afx_msg void OnLayoutToolbar();
  afx_msg void OnViewToolbar();
  afx_msg void OnUpdateLayoutToolbar(CCmdUI* pCmdUI);
  afx_msg void OnUpdateViewToolbar(CCmdUI* pCmdUI);
  afx_msg void OnPaletteBar();
  afx_msg void OnUpdatePaletteBar(CCmdUI* pCmdUI);
  afx_msg void OnLayerBar() { ToggleLayerBar(); }
  afx_msg void OnUpdateLayerBar(CCmdUI* pCmdUI);
  afx_msg void OnOverviewBar();
  afx_msg void OnUpdateOverviewBar(CCmdUI* pCmdUI);
  DECLARE_MESSAGE_MAP()

 private:
  CDraftonView* EditingView();
  CViewWnd* m_pCurCanvas = nullptr;
  CMetaBoxView* m_pMetaBoxView = nullptr;
  // Step of creation: the palette bar with its one tab, docked on the left.
  bool CreatePaletteBar();
  // Step of creation: the overview bar, hidden until the user shows it.
  bool CreateOverviewBar();
  // Step of creation: the layer bar, docked on the right.
  bool CreateLayerBar();
  // Last steps of creation: the layer bar's size and the overview bar floating (hidden).
  void PlaceGraphBars();
  // Step of creation, after the toolbars: the icon menu takes the plain menu's place.
  void InstallIconMenu();
};
