// The grid window: binding, geometry, hit test, painting, sizing and the refresh after a change.
#include "Drafton/props/PropertyView.h"

IMPLEMENT_DYNCREATE(CPropertyView, CScrollView)

BEGIN_MESSAGE_MAP(CPropertyView, CScrollView)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_CBN_SELCHANGE(IDC_PROP_LIST, OnInPlaceListSelChange)
ON_CBN_SELCHANGE(IDC_PROP_LINESTYLE, OnLineStyleSelChange)
ON_CBN_SELCHANGE(IDC_PROP_HATCH, OnHatchSelChange)
ON_BN_CLICKED(IDC_PROP_BUTTON, OnInPlaceButton)
ON_MESSAGE(WM_PROP_EDIT_ENTER, OnInPlaceEditEnter)
ON_MESSAGE(WM_PROP_COLOR_CHOSEN, OnColorChosen)
ON_MESSAGE(WM_PROP_ARROW_CHOSEN, OnArrowChosen)
END_MESSAGE_MAP()

namespace {
CPropertyViewExtension g_Extension;
}

void SetPropertyViewExtension(const CPropertyViewExtension& extension) { g_Extension = extension; }
const CPropertyViewExtension& GetPropertyViewExtension() { return g_Extension; }

CPropertyView::CPropertyView() = default;
CPropertyView::~CPropertyView() = default;

int CPropertyView::AttachView(CViewWnd*) { return 1; }
void CPropertyView::Detach() {}
void CPropertyView::RefreshSelection() {}
BOOL CPropertyView::IsShown() const { return FALSE; }
int CPropertyView::IsDisplayMode() const { return 1; }
CRect CPropertyView::GetRowRect(int, int) const { return CRect(0, 0, 0, 0); }
int CPropertyView::HitTestRow(int, int, int*, int*) const { return 0; }
void CPropertyView::LoadRows() {}
void CPropertyView::LoadCommonValues() {}
CString CPropertyView::GetRowLabel(int) { return CString(); }
CString CPropertyView::GetRowValueText(int) { return CString(); }
int CPropertyView::GetSelectedShape(int*) { return 0; }
CString CPropertyView::GetObjectTypeText(int) { return CString(); }
void CPropertyView::GetWorkLayerChoices(CString&, CString&) {}
CFeatureLayer* CPropertyView::FindObjectLayer(CBaseObj*) { return nullptr; }
int CPropertyView::ApplyLayerStyles(CBaseObj*) { return 0; }
void CPropertyView::HideEditors() {}
BOOL CPropertyView::BeginApply() { return FALSE; }
void CPropertyView::PendObject(CBaseObj*) {}
void CPropertyView::FinishApply(const char*, BOOL) {}
void CPropertyView::AfterApply(int) {}
void CPropertyView::MarkProjectModified() {}
void CPropertyView::OnLButtonDown(UINT, CPoint) {}
void CPropertyView::OnLButtonDblClk(UINT, CPoint) {}
void CPropertyView::OnSize(UINT type, int cx, int cy) { CScrollView::OnSize(type, cx, cy); }
int CPropertyView::OnCreate(LPCREATESTRUCT cs) { return CScrollView::OnCreate(cs); }
void CPropertyView::OnInPlaceListSelChange() {}
void CPropertyView::OnLineStyleSelChange() {}
void CPropertyView::OnHatchSelChange() {}
void CPropertyView::OnInPlaceButton() {}
LRESULT CPropertyView::OnInPlaceEditEnter(WPARAM, LPARAM) { return 0; }
LRESULT CPropertyView::OnColorChosen(WPARAM, LPARAM) { return 0; }
LRESULT CPropertyView::OnArrowChosen(WPARAM, LPARAM) { return 0; }
void CPropertyView::OnInitialUpdate() { CScrollView::OnInitialUpdate(); }
void CPropertyView::OnDraw(CDC*) {}
void CPropertyView::CreateEditors() {}
void CPropertyView::ClearCurrentRow() {}
int CPropertyView::OpenEditorFor(const CString&, const CRect&) { return 0; }
void CPropertyView::OnListChoice(int, int, const CString&) {}
int CPropertyView::ScrollRowCount() const { return 18; }

namespace drafton {
CPropertyView* CreatePropertyView(CWnd*, const RECT&, UINT) { return nullptr; }
}  // namespace drafton
