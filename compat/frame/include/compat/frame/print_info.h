// CPrintInfo: one print or preview job as the view sees it: the page range (known pages, the
// range the user chose), the page being drawn and its drawing rectangle, whether it is a preview
// or a direct print. m_pPD is the print dialog of the job, made by DoPreparePrinting.
#pragma once

#include "compat/cstring.h"
#include "compat/geometry.h"

class CPrintDialog;

struct CPrintInfo {
  CPrintInfo();
  ~CPrintInfo();
  CPrintInfo(const CPrintInfo&) = delete;
  CPrintInfo& operator=(const CPrintInfo&) = delete;

  void SetMinPage(UINT nMinPage) { m_nMinPage = nMinPage; }
  void SetMaxPage(UINT nMaxPage) { m_nMaxPage = nMaxPage; }
  UINT GetMinPage() const { return m_nMinPage; }
  UINT GetMaxPage() const { return m_nMaxPage; }
  // The range the user chose (all pages unless a range was given).
  UINT GetFromPage() const { return m_nFromPage; }
  UINT GetToPage() const { return m_nToPage; }
  UINT GetOffsetPage() const { return m_nOffsetPage; }

  CPrintDialog* m_pPD = nullptr;
  BOOL m_bDocObject = FALSE;
  BOOL m_bDirect = FALSE;       // printed without the dialog (ID_FILE_PRINT_DIRECT)
  BOOL m_bPreview = FALSE;      // drawn for print preview
  BOOL m_bContinuePrinting = TRUE;
  UINT m_nCurPage = 1;
  UINT m_nNumPreviewPages = 1;  // 1 or 2 pages side by side
  CString m_strPageDesc;
  void* m_lpUserData = nullptr;
  CRect m_rectDraw;             // the page's printable area, in logical units of the page's DC

  UINT m_nMinPage = 1;
  UINT m_nMaxPage = 0xFFFF;     // unknown until the view tells
  UINT m_nFromPage = 1;
  UINT m_nToPage = 0xFFFF;
  UINT m_nOffsetPage = 0;
};
