#include "Drafton/controls/ArrowPickWnd.h"

BEGIN_MESSAGE_MAP(CArrowPickWnd, CWnd)
END_MESSAGE_MAP()

CArrowPickWnd* CArrowPickWnd::Open(CPoint, int, CWnd*, int) { return nullptr; }
CArrowPickWnd::CArrowPickWnd(CWnd*, int) {}
CArrowPickWnd::~CArrowPickWnd() {}
BOOL CArrowPickWnd::Create(CPoint, int, CWnd*) { return FALSE; }
void CArrowPickWnd::PostNcDestroy() {}
BOOL CArrowPickWnd::SelectItemByKind(int) { return FALSE; }
CRect CArrowPickWnd::GetItemRect(int) const { return CRect(0, 0, 0, 0); }
int CArrowPickWnd::GetItemKind(int) const { return -2; }
CString CArrowPickWnd::GetItemText(int) const { return CString(); }
BOOL CArrowPickWnd::HitTest(CPoint, int* index) const { *index = -2; return FALSE; }
BOOL CArrowPickWnd::PreTranslateMessage(MSG* msg) { return CWnd::PreTranslateMessage(msg); }
void CArrowPickWnd::OnLButtonDown(UINT, CPoint) {}
void CArrowPickWnd::OnMouseMove(UINT, CPoint) {}
void CArrowPickWnd::OnLButtonUp(UINT, CPoint) {}
void CArrowPickWnd::OnPaint() {}
void CArrowPickWnd::OnCaptureChanged(CWnd*) {}
