#include "Drafton/controls/ColorPopupWnd.h"

BEGIN_MESSAGE_MAP(CColorPopupWnd, CWnd)
END_MESSAGE_MAP()

CColorPopupWnd* CColorPopupWnd::Open(CPoint, COLORREF, COLORREF, CWnd*, int, LPCTSTR) { return nullptr; }
CColorPopupWnd::CColorPopupWnd(COLORREF, COLORREF, CWnd*, int, LPCTSTR) {}
CColorPopupWnd::~CColorPopupWnd() {}
BOOL CColorPopupWnd::Create(CPoint, COLORREF, CWnd*) { return FALSE; }
void CColorPopupWnd::PostNcDestroy() {}
BOOL CColorPopupWnd::HitTest(CPoint, int* row, int* col) const { *row = *col = -2; return FALSE; }
CRect CColorPopupWnd::GetCellRect(int, int) const { return CRect(0, 0, 0, 0); }
COLORREF CColorPopupWnd::GetCellColor(int, int) const { return 0; }
CString CColorPopupWnd::GetCellText(int, int) const { return CString(); }
BOOL CColorPopupWnd::SelectCellByColor(COLORREF) { return FALSE; }
void CColorPopupWnd::GetSelection(int* row, int* col) const { *row = m_nSelRow; *col = m_nSelCol; }
void CColorPopupWnd::GetHotCell(int* row, int* col) const { *row = m_nHotRow; *col = m_nHotCol; }
BOOL CColorPopupWnd::PreTranslateMessage(MSG* msg) { return CWnd::PreTranslateMessage(msg); }
void CColorPopupWnd::OnLButtonDown(UINT, CPoint) {}
void CColorPopupWnd::OnMouseMove(UINT, CPoint) {}
void CColorPopupWnd::OnLButtonUp(UINT, CPoint) {}
void CColorPopupWnd::OnPaint() {}
void CColorPopupWnd::OnCaptureChanged(CWnd*) {}
