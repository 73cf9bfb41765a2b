// Frame windows. CFrameWnd holds the bars and one client (a view, a splitter, or the MDI client)
// and is the hub of the command route: active view (which offers its document), the frame
// itself, then the application. RecalcLayout lets every child claim its border through
// RepositionBars (WM_SIZEPARENT) and gives what is left to the client (AFX_IDW_PANE_FIRST).
// CMDIFrameWnd adds the MDI client and the active child frame, which comes first on the route.
#pragma once

#include <vector>

#include "compat/frame/doc_template.h"
#include "compat/frame/framework_ids.h"
#include "compat/frame/view.h"
#include "compat/wnd/wnd.h"

class CMenu;
class CMDIChildWnd;
class CControlBar;
class CDockBar;

#ifndef WM_MDICREATE
#define WM_MDICREATE 0x0220
#define WM_MDIDESTROY 0x0221
#define WM_MDIACTIVATE 0x0222
#define WM_MDIRESTORE 0x0223
#define WM_MDINEXT 0x0224
#define WM_MDIMAXIMIZE 0x0225
#define WM_MDITILE 0x0226
#define WM_MDICASCADE 0x0227
#define WM_MDIICONARRANGE 0x0228
#define WM_MDIGETACTIVE 0x0229
#define WM_MDISETMENU 0x0230
#define WM_CHILDACTIVATE 0x0022
#endif

// Mini-frame styles.
#define MFS_SYNCACTIVATE 0x00000100L
#define MFS_4THICKFRAME 0x00000200L
#define MFS_THICKFRAME 0x00000400L
#define MFS_MOVEFRAME 0x00000800L
#define MFS_BLOCKSYSMENU 0x00001000L

class CFrameWnd : public CWnd {
  DECLARE_DYNCREATE(CFrameWnd)

 public:
  static const CRect rectDefault;

  CFrameWnd();
  ~CFrameWnd() override;

  BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle = WS_OVERLAPPEDWINDOW,
              const RECT& rect = rectDefault, CWnd* pParentWnd = nullptr, LPCSTR lpszMenuName = nullptr,
              DWORD dwExStyle = 0, CCreateContext* pContext = nullptr);
  // Creates the frame with the menu, accelerators, icon and title (string) of nIDResource where
  // the program has them. OnCreate (and the client with its view) has run when it returns.
  virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                         CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);

  BOOL IsFrameWnd() const override { return TRUE; }
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void PostNcDestroy() override;  // frames belong to their window: deleted with it

  // ---- Client and views ----
  virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
  CWnd* CreateView(CCreateContext* pContext, UINT nID = AFX_IDW_PANE_FIRST);
  CView* GetActiveView() const { return m_pViewActive; }
  void SetActiveView(CView* pViewNew, BOOL bNotify = TRUE);
  virtual CDocument* GetActiveDocument();
  // The frame whose view is active: this one, or the active MDI child of an MDI frame.
  virtual CFrameWnd* GetActiveFrame();
  virtual void ActivateFrame(int nCmdShow = -1);
  void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);

  // ---- Layout ----
  virtual void RecalcLayout(BOOL bNotify = TRUE);
  // Lays out at the next idle time (WM_IDLEUPDATECMDUI) instead of now.
  void DelayRecalcLayout(BOOL bNotify = TRUE);
  BOOL m_bInRecalcLayout = FALSE;
  CRect m_rectBorder;

  // ==== Docking of control bars (dock_frame.cpp) ====
  // Dock bars along the sides asked for (CBRS_ALIGN_*), made in the order top, bottom, left, right.
  void EnableDocking(DWORD dwDockStyle);
  // Docks at the dock bar of that id (0: the first side both the bar and the frame accept), at
  // lpRect (screen coordinates): in the row that rectangle starts in, else in a new last row.
  void DockControlBar(CControlBar* pBar, UINT nDockBarID = 0, LPCRECT lpRect = nullptr);
  void DockControlBar(CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect = nullptr);
  // Moves the bar into a floating frame of its own whose top-left corner is at point (screen).
  void FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle = 0x2000L /* CBRS_ALIGN_TOP */);
  void ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay);
  CControlBar* GetControlBar(UINT nID);
  void AddControlBar(CControlBar* pBar);
  void RemoveControlBar(CControlBar* pBar);
  // WM_IDLEUPDATECMDUI to every visible bar and its children, floating ones included.
  void UpdateControlBarsAtIdle();
  // The same for the bars in floating frames only (docked ones are the frame's descendants).
  void UpdateFloatingControlBars();
  // The View menu's bar commands (ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR): show or hide by id.
  afx_msg BOOL OnBarCheck(UINT nID);
  afx_msg void OnUpdateControlBarMenu(CCmdUI* pCmdUI);
  std::vector<CControlBar*> m_listControlBars;
  DWORD m_dwDockStyle = 0;
  // ==== end of docking ====

  // ---- Title ----
  virtual void OnUpdateFrameTitle(BOOL bAddToTitle);
  void UpdateFrameTitleForDocument(LPCSTR lpszDocName);
  void SetTitle(LPCSTR lpszTitle) { m_strTitle = lpszTitle ? lpszTitle : ""; }
  CString GetTitle() const { return m_strTitle; }

  // ---- Message pane ----
  // The prompt of a command: the text before "\n" of its string, empty when it has none.
  virtual void GetMessageString(UINT nID, CString& rMessage) const;
  void SetMessageText(LPCSTR lpszText);
  void SetMessageText(UINT nID);
  // The child window with id AFX_IDW_STATUS_BAR, which shows the prompts.
  virtual CWnd* GetMessageBar();

  HACCEL GetDefaultAccelerator();

  // Idle work asked for by DelayRecalcLayout and title changes.
  enum { idleMenu = 1, idleTitle = 2, idleNotify = 4, idleLayout = 8 };
  UINT m_nIdleFlags = 0;
  void DelayUpdateFrameTitle() { m_nIdleFlags |= idleTitle; }

  BOOL m_bAutoMenuEnable = TRUE;
  HACCEL m_hAccelTable = nullptr;
  HMENU m_hMenuDefault = nullptr;
  UINT m_nIDHelp = 0;
  UINT m_nIDTracking = 0;
  UINT m_nIDLastMessage = 0;
  CView* m_pViewActive = nullptr;
  CString m_strTitle;
  // The document template's menu the frame shows while a document of that template is active.
  DWORD m_dwFrameStyle = 0;  // FWS_ bits taken from the style given to LoadFrame/Create

 protected:
  BOOL CreateFrameResources(UINT nIDResource);

  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnDestroy();
  afx_msg void OnClose();
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnSetFocus(CWnd* pOldWnd);
  afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
  afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
  afx_msg void OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu);
  afx_msg void OnExitMenuLoop(BOOL bIsTrackPopupMenu);
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);

  friend class CDocTemplate;

  DECLARE_MESSAGE_MAP()

 private:
  bool m_ownsAccelTable = false;  // loaded by LoadFrame (a template's table stays the template's)
};

class CMDIFrameWnd : public CFrameWnd {
  DECLARE_DYNCREATE(CMDIFrameWnd)

 public:
  CMDIFrameWnd();

  BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                 CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr) override;
  // Makes the MDI client (window menu: pWindowMenu, or none).
  virtual BOOL CreateClient(LPCREATESTRUCT lpCreateStruct, CMenu* pWindowMenu);
  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  CFrameWnd* GetActiveFrame() override;
  CDocument* GetActiveDocument() override;
  void OnUpdateFrameTitle(BOOL bAddToTitle) override;
  // The "Window" pop-up of a menu: the last pop-up holding ID_WINDOW_NEW or an arrange command.
  virtual HMENU GetWindowMenuPopup(HMENU hMenuBar);

  CMDIChildWnd* MDIGetActive(BOOL* pbMaximized = nullptr) const;
  void MDIActivate(CWnd* pWndActivate);
  void MDINext();
  void MDIPrev();
  void MDIMaximize(CWnd* pWnd);
  void MDIRestore(CWnd* pWnd);
  void MDICascade();
  void MDITile();
  void MDIIconArrange();

  HWND m_hWndMDIClient = nullptr;  // null when OnCreateClient made something else (a splitter)

  // A child frame going away hands the activation to the next one.
  void OnChildDestroyed(CMDIChildWnd* pChild);

 protected:
  HWND m_hWndActiveChild = nullptr;

  afx_msg void OnWindowNew();
  afx_msg void OnUpdateMDIWindowCmd(CCmdUI* pCmdUI);
  afx_msg BOOL OnMDIWindowCmd(UINT nID);
  afx_msg void OnDestroy();

  DECLARE_MESSAGE_MAP()
};

class CMDIChildWnd : public CFrameWnd {
  DECLARE_DYNCREATE(CMDIChildWnd)

 public:
  CMDIChildWnd();

  virtual BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName,
                      DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, const RECT& rect = rectDefault,
                      CMDIFrameWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);
  // The child is made inside the MDI client of pParentWnd (or of the main window).
  BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                 CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr) override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  BOOL DestroyWindow() override;
  void ActivateFrame(int nCmdShow = -1) override;
  void OnUpdateFrameTitle(BOOL bAddToTitle) override;

  CMDIFrameWnd* GetMDIFrame() const;
  void MDIDestroy();
  void MDIActivate();
  void MDIMaximize();
  void MDIRestore();

  HMENU m_hMenuShared = nullptr;

 protected:
  afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
  afx_msg void OnDestroy();
  afx_msg LRESULT OnMDIActivateMessage(WPARAM wParam, LPARAM lParam);

  DECLARE_MESSAGE_MAP()
};

// A small frame with a thin caption, as floating bars live in.
class CMiniFrameWnd : public CFrameWnd {
  DECLARE_DYNCREATE(CMiniFrameWnd)

 public:
  CMiniFrameWnd();
  BOOL Create(LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd = nullptr,
              UINT nID = 0);
  BOOL CreateEx(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, const RECT& rect,
                CWnd* pParentWnd = nullptr, UINT nID = 0);
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;

  DECLARE_MESSAGE_MAP()
};

namespace compat::frame {
// True for a key going to the edit control that has the focus which that control acts on itself:
// typing, Delete and Backspace, the arrows, Home and End, Insert, and Ctrl with A, C, V, X, Y, Z
// or a caret key. The frames offer such a key to no accelerator, so Ctrl+A in a box selects the
// box's text and never every object behind it. Alt combinations stay accelerators.
bool IsFocusedEditKey(const MSG& msg);
}  // namespace compat::frame
