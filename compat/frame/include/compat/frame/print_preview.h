// CPreviewView: print preview in place of the frame's client. The frame's client window and its
// bars are hidden while it shows; a bar of push buttons (打印, 下一页, 上一页, 两页, 放大, 缩小,
// 关闭) sits at its top. Each page is drawn by the view's own OnPrint on a page of the printer's
// size and shown scaled down to fit (放大 doubles, 缩小 halves, down to fitting).
#pragma once

#include <vector>

#include "compat/frame/control_bar.h"
#include "compat/frame/print_info.h"

class CView;

#define AFX_ID_PREVIEW_CLOSE 0xE300
#define AFX_ID_PREVIEW_NUMPAGE 0xE301
#define AFX_ID_PREVIEW_NEXT 0xE302
#define AFX_ID_PREVIEW_PREV 0xE303
#define AFX_ID_PREVIEW_PRINT 0xE304
#define AFX_ID_PREVIEW_ZOOMIN 0xE305
#define AFX_ID_PREVIEW_ZOOMOUT 0xE306

class CPreviewView : public CWnd {
  DECLARE_DYNAMIC(CPreviewView)

 public:
  CPreviewView();
  ~CPreviewView() override;

  // Takes the frame's client place and starts at the first page. pInfo becomes the preview's.
  BOOL Start(CView* pPrintView, CPrintInfo* pInfo, HDC hPrinterDC);
  // Ends the preview: the view hears OnEndPrintPreview, the frame gets its client and bars back.
  void Close();
  // Called by CView::OnEndPrintPreview: restores the frame and destroys this window.
  void RestoreFrame();

  CPrintInfo* GetPrintInfo() const { return m_pInfo; }
  CView* GetPrintView() const { return m_pPrintView; }
  UINT GetCurrentPage() const { return m_pInfo != nullptr ? m_pInfo->m_nCurPage : 0; }
  int GetZoom() const { return m_nZoom; }
  // The page's place in the preview window (client coordinates), page 0 or 1 of those shown.
  CRect GetPageRect(int index) const;
  // Draws page nPage through the view into a surface of the printer's page size.
  BOOL RenderPage(UINT nPage, HDC target, const CRect& rect);
  CSize GetPaperSize() const { return m_sizePaper; }

  // The button bar's commands, also reachable by WM_COMMAND to the preview window.
  void OnNextPage();
  void OnPrevPage();
  void OnNumPageChange();
  void OnZoomIn();
  void OnZoomOut();
  void OnPreviewPrint();

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void PostNcDestroy() override;
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  DECLARE_MESSAGE_MAP()

  CView* m_pPrintView = nullptr;
  CPrintInfo* m_pInfo = nullptr;
  HDC m_hPrinterDC = nullptr;
  CSize m_sizePaper{0, 0};
  int m_nZoom = 1;
  CWnd* m_pHiddenClient = nullptr;
  std::vector<CControlBar*> m_hiddenBars;
  CControlBar* m_pButtonBar = nullptr;
  BOOL m_bClosing = FALSE;
};
