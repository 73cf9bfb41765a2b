// The view's printing: the print dialog, the page loop through StartDoc .. EndDoc, and print
// preview, with the default answers of the overridable steps.
#include <algorithm>

#include "afxframe.h"
#include "compat/cdlg/print_dialog.h"
#include "compat/frame/print_info.h"
#include "compat/frame/print_preview.h"

CPrintInfo::CPrintInfo() = default;

CPrintInfo::~CPrintInfo() {
  if (m_pPD != nullptr) {
    if (m_pPD->m_pd.hDC != nullptr) ::DeleteDC(m_pPD->m_pd.hDC);
    m_pPD->m_pd.hDC = nullptr;
    delete m_pPD;
  }
}

BOOL CView::DoPreparePrinting(CPrintInfo* pInfo) {
  if (pInfo == nullptr) return FALSE;
  if (pInfo->m_pPD == nullptr) pInfo->m_pPD = new CPrintDialog(FALSE, PD_ALLPAGES | PD_NOSELECTION, this);
  CPrintDialog* dialog = pInfo->m_pPD;
  PRINTDLG& pd = dialog->m_pd;
  pd.nMinPage = static_cast<WORD>(std::min<UINT>(pInfo->GetMinPage(), 0xFFFF));
  pd.nMaxPage = static_cast<WORD>(std::min<UINT>(pInfo->GetMaxPage(), 0xFFFF));
  pd.nFromPage = pd.nMinPage;
  pd.nToPage = pd.nMaxPage;
  if (pInfo->m_bPreview || pInfo->m_bDirect) {
    // No dialog: the default printer.
    if (!dialog->GetDefaults()) return FALSE;
  } else if (dialog->DoModal() != IDOK) {
    return FALSE;  // cancelled: nothing is printed
  }
  if (pd.hDC == nullptr) pd.hDC = dialog->CreatePrinterDC();
  if (pd.hDC == nullptr) return FALSE;
  if (pd.Flags & PD_PAGENUMS) {
    pInfo->m_nFromPage = std::max<UINT>(pd.nFromPage, pInfo->GetMinPage());
    pInfo->m_nToPage = std::min<UINT>(std::max<UINT>(pd.nToPage, pInfo->m_nFromPage), pInfo->GetMaxPage());
  } else {
    pInfo->m_nFromPage = pInfo->GetMinPage();
    pInfo->m_nToPage = 0xFFFF;  // all pages, however many the view finds
  }
  return TRUE;
}

BOOL CView::OnPreparePrinting(CPrintInfo* pInfo) { return DoPreparePrinting(pInfo); }
void CView::OnBeginPrinting(CDC*, CPrintInfo*) {}
void CView::OnEndPrinting(CDC*, CPrintInfo*) {}

void CView::OnPrint(CDC* pDC, CPrintInfo*) { OnDraw(pDC); }

void CView::OnFilePrint() {
  CPrintInfo info;
  const MSG* message = GetCurrentMessage();
  if (message != nullptr && message->message == WM_COMMAND && LOWORD(message->wParam) == ID_FILE_PRINT_DIRECT) {
    info.m_bDirect = TRUE;
  }
  if (!OnPreparePrinting(&info)) return;
  HDC printer = info.m_pPD->m_pd.hDC;
  CDC dc;
  dc.Attach(printer);

  CString title;
  if (CDocument* document = GetDocument()) title = document->GetTitle();
  if (title.IsEmpty()) {
    CFrameWnd* frame = GetParentFrame();
    if (frame != nullptr) title = frame->GetTitle();
  }
  DOCINFO doc{};
  doc.cbSize = sizeof(doc);
  doc.lpszDocName = title;

  OnBeginPrinting(&dc, &info);
  if (::StartDoc(printer, &doc) <= 0) {
    OnEndPrinting(&dc, &info);
    dc.Detach();
    AfxMessageBox("无法开始打印作业。", MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  BOOL failed = FALSE;
  // OnBeginPrinting may have learnt the length: the last page follows it.
  UINT last = std::min(info.GetToPage(), info.GetMaxPage());
  for (UINT page = info.GetFromPage(); page <= last; ++page) {
    info.m_nCurPage = page;
    // A view that does not know its length prints one page unless its OnPrepareDC says more.
    info.m_bContinuePrinting = !(info.GetMaxPage() == 0xFFFF && page != info.GetMinPage());
    OnPrepareDC(&dc, &info);
    if (!info.m_bContinuePrinting) break;
    if (::StartPage(printer) <= 0) {
      failed = TRUE;
      break;
    }
    // The printable area in the DC's logical units as OnPrepareDC left them.
    info.m_rectDraw.SetRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
    dc.DPtoLP(&info.m_rectDraw);
    OnPrint(&dc, &info);
    if (::EndPage(printer) <= 0) {
      failed = TRUE;
      break;
    }
    if (page == 0xFFFF) break;
  }
  if (failed) {
    ::AbortDoc(printer);
  } else {
    ::EndDoc(printer);
  }
  OnEndPrinting(&dc, &info);
  dc.Detach();
  if (failed) AfxMessageBox("打印作业未能完成。", MB_OK | MB_ICONEXCLAMATION);
}

void CView::OnFilePrintPreview() {
  auto* info = new CPrintInfo;
  info->m_bPreview = TRUE;
  if (!OnPreparePrinting(info)) {
    delete info;
    return;
  }
  CDC dc;
  dc.Attach(info->m_pPD->m_pd.hDC);
  OnBeginPrinting(&dc, info);
  dc.Detach();
  auto* preview = new CPreviewView;
  if (!preview->Start(this, info, info->m_pPD->m_pd.hDC)) {
    // Start gave up: the view's job ends here.
    CDC end;
    end.Attach(info->m_pPD->m_pd.hDC);
    OnEndPrinting(&end, info);
    end.Detach();
    delete preview;
    delete info;
    AfxMessageBox("无法显示打印预览。", MB_OK | MB_ICONEXCLAMATION);
  }
}

void CView::OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT, CPreviewView* pView) {
  OnEndPrinting(pDC, pInfo);
  if (pView != nullptr) pView->RestoreFrame();
}
