// The property sheet's own dialog (a tab control and the OK, Cancel and Apply buttons) is a
// template of compat's resources, laid out when it opens to hold the largest page.
#include "compat/sheet/property_sheet.h"

#include <algorithm>

#include "compat/res/resources.h"
#include "compat/dlg/template_items.h"

IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)
IMPLEMENT_DYNAMIC(CPropertySheet, CDialog)

namespace {

// Static storage matters, because the sheet keeps the bare pointer in m_lpszTemplateName.
constexpr char kSheetTemplate[] = "COMPAT_PROPSHEET";
// These four are pixels of the sheet's client area, not dialog units.
constexpr int kMargin = 7;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 6;

// A button of the sheet's own template, placed when the sheet lays itself out.
compat::res::DialogItem Item(const char* className, const char* text, UINT id, DWORD style) {
  return compat::res::ChildItem(className, text, id, style, 0, 0, 50, 14);
}

// Built on the first call and never freed, since the registry keeps the pointer for as long as the
// table is registered.
const compat::res::ModuleResources& SheetResources() {
  static const compat::res::ModuleResources* table = [] {
    auto* made = new compat::res::ModuleResources;
    made->module = "compat_sheet";
    compat::res::DialogTemplate sheet;
    sheet.name = compat::res::ResName(kSheetTemplate);
    sheet.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    sheet.cx = 220;
    sheet.cy = 160;
    sheet.fontFace = "宋体";
    sheet.fontPointSize = 9;
    sheet.items.push_back(Item(WC_TABCONTROL, "", AFX_IDC_TAB_CONTROL, WS_TABSTOP));
    sheet.items.push_back(Item("BUTTON", "确定", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP));
    sheet.items.push_back(Item("BUTTON", "取消", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP));
    // Apply starts disabled; PageModified enables it once a page has changes.
    sheet.items.push_back(Item("BUTTON", "应用(&A)", ID_APPLY_NOW, BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED));
    made->dialogs.push_back(sheet);
    return made;
  }();
  return *table;
}

// Registered with this library as its module, so the chain finds it after the program's own.
const compat::res::ModuleRegistration g_sheetResources(&SheetResources(), &SheetResources());

// A page's template as a child of the sheet: no frame, no caption, placed by the sheet.
compat::res::DialogTemplate ChildTemplate(const compat::res::DialogTemplate& source) {
  compat::res::DialogTemplate child = source;
  // WS_VISIBLE goes as well, so a new page stays hidden until ShowPage has moved it into place.
  child.style &= ~static_cast<DWORD>(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_BORDER | WS_VISIBLE |
                                     DS_MODALFRAME | WS_DISABLED);
  // DS_CONTROL makes the page's controls part of the sheet's keyboard navigation, so Tab moves
  // between them and the sheet's buttons.
  child.style |= WS_CHILD | DS_CONTROL;
  child.exStyle &= ~static_cast<DWORD>(WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE);
  child.x = child.y = 0;
  // A child window cannot have a menu of its own.
  child.menu = compat::res::ResName();
  return child;
}

// Null when the dialog has no template name or no table holds it. LayOut passes over such a page,
// and ShowPage refuses it.
const compat::res::DialogTemplate* TemplateOf(const CDialog& dialog) {
  if (dialog.m_lpszTemplateName == nullptr) return nullptr;
  return compat::res::FindDialog(compat::res::ResName(dialog.m_lpszTemplateName));
}

}  // namespace

// ---- CPropertyPage ----------------------------------------------------------------------------

CPropertyPage::CPropertyPage() = default;

// A caption id of 0 means that the tab takes the caption of the page's template.
CPropertyPage::CPropertyPage(UINT nIDTemplate, UINT nIDCaption) : CDialog(nIDTemplate), m_nIDCaption(nIDCaption) {}

CPropertyPage::CPropertyPage(LPCSTR lpszTemplateName, UINT nIDCaption)
    : CDialog(lpszTemplateName), m_nIDCaption(nIDCaption) {}

// A page outside a sheet only remembers the flag; the sheet reads it when it next calls
// PageModified.
void CPropertyPage::SetModified(BOOL bChanged) {
  m_modified = bChanged;
  if (m_pSheet) m_pSheet->PageModified();
}

CString CPropertyPage::GetCaption() const {
  if (m_nIDCaption != 0) {
    char text[256] = {};
    // A missing string and an empty one both give 0, and both fall through to the template's
    // caption. Text beyond 255 bytes is cut.
    if (::LoadString(nullptr, m_nIDCaption, text, sizeof text) > 0) return CString(text);
  }
  const compat::res::DialogTemplate* found = TemplateOf(*this);
  return found ? CString(found->caption.c_str()) : CString();
}

BOOL CPropertyPage::OnSetActive() { return TRUE; }
// Copies the controls into the page's members. A FALSE here holds the page in place on a tab
// change, on OK and on Apply alike.
BOOL CPropertyPage::OnKillActive() { return UpdateData(TRUE); }
// Goes through the virtual OnOK, so a page that overrides only OnOK is still applied. An override
// that returns FALSE stops the sheet's Apply.
BOOL CPropertyPage::OnApply() {
  OnOK();
  return TRUE;
}
void CPropertyPage::OnReset() { OnCancel(); }
void CPropertyPage::OnOK() {}
void CPropertyPage::OnCancel() {}

// ---- CPropertySheet ---------------------------------------------------------------------------

CPropertySheet::CPropertySheet() { m_lpszTemplateName = kSheetTemplate; }

// The delegated constructor sets the template name first. If the string is not found, m_caption
// stays empty and OnInitDialog leaves the title alone.
CPropertySheet::CPropertySheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage) : CPropertySheet() {
  char text[256] = {};
  if (::LoadString(nullptr, nIDCaption, text, sizeof text) > 0) m_caption = text;
  m_pParentWnd = pParentWnd;
  m_psh.nStartPage = iSelectPage;
}

CPropertySheet::CPropertySheet(LPCSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage) : CPropertySheet() {
  m_caption = pszCaption ? pszCaption : "";
  m_pParentWnd = pParentWnd;
  m_psh.nStartPage = iSelectPage;
}

// The sheet stores the pointer and does not own the page, which must outlive its stay here.
// m_shown grows with m_pages: the two share their indexes.
void CPropertySheet::AddPage(CPropertyPage* pPage) {
  if (pPage == nullptr) return;
  pPage->m_pSheet = this;
  m_pages.push_back(pPage);
  m_shown.push_back(false);
  // Before the window exists no tab can be made; OnInitDialog then inserts one for every page.
  if (m_hWnd != nullptr) m_tab.InsertItem(GetPageCount() - 1, pPage->GetCaption());
}

// An unknown page has index -1, which the other overload ignores.
void CPropertySheet::RemovePage(CPropertyPage* pPage) { RemovePage(GetPageIndex(pPage)); }

void CPropertySheet::RemovePage(int nPage) {
  if (nPage < 0 || nPage >= GetPageCount()) return;
  CPropertyPage* page = m_pages[static_cast<size_t>(nPage)];
  // Only the window is destroyed; the page object remains the caller's.
  if (page->GetSafeHwnd()) page->DestroyWindow();
  m_pages.erase(m_pages.begin() + nPage);
  m_shown.erase(m_shown.begin() + nPage);
  if (m_hWnd != nullptr) {
    m_tab.DeleteItem(nPage);
    if (m_active == nPage) {
      // Cleared before ShowPage, because this index now belongs to the next page and ShowPage
      // would treat that one as the page being left.
      m_active = -1;
      // The page that moved into the gap is shown, or the new last one: removing page 2 of 0 to 2
      // shows page 1.
      if (!m_pages.empty()) ShowPage(std::min(nPage, GetPageCount() - 1));
    } else if (m_active > nPage) {
      // The pages behind the removed one moved down by one, so the active index follows its page.
      --m_active;
    }
  }
}

CPropertyPage* CPropertySheet::GetPage(int nPage) const {
  return (nPage >= 0 && nPage < GetPageCount()) ? m_pages[static_cast<size_t>(nPage)] : nullptr;
}

int CPropertySheet::GetPageIndex(CPropertyPage* pPage) const {
  auto found = std::find(m_pages.begin(), m_pages.end(), pPage);
  return found == m_pages.end() ? -1 : static_cast<int>(found - m_pages.begin());
}

CPropertyPage* CPropertySheet::GetActivePage() const {
  // Until the sheet has a window, the page it will start with counts as the active one.
  return GetPage(m_hWnd != nullptr ? m_active : static_cast<int>(m_psh.nStartPage));
}

int CPropertySheet::GetActiveIndex() const { return m_hWnd != nullptr ? m_active : static_cast<int>(m_psh.nStartPage); }

BOOL CPropertySheet::SetActivePage(int nPage) {
  if (nPage < 0 || nPage >= GetPageCount()) return FALSE;
  if (m_hWnd == nullptr) {
    // Without a window there is nothing to leave or show, so the choice is kept for OnInitDialog.
    m_psh.nStartPage = static_cast<UINT>(nPage);
    return TRUE;
  }
  if (nPage == m_active) return TRUE;
  CPropertyPage* current = GetPage(m_active);
  if (current && current->GetSafeHwnd() && !current->OnKillActive()) return FALSE;
  // The tab is moved only after the page could be shown. SetCurSel sends no TCN_SELCHANGE, so the
  // page has to be switched here explicitly.
  if (!ShowPage(nPage)) return FALSE;
  m_tab.SetCurSel(nPage);
  return TRUE;
}

BOOL CPropertySheet::SetActivePage(CPropertyPage* pPage) { return SetActivePage(GetPageIndex(pPage)); }

// Null while no tab window is attached, that is, before the sheet opens and after it closes. m_tab
// is mutable so that this const method can hand it out.
CTabCtrl* CPropertySheet::GetTabControl() const { return m_tab.GetSafeHwnd() ? &m_tab : nullptr; }

// Before the sheet opens the text is only kept; OnInitDialog puts it in the title bar.
void CPropertySheet::SetTitle(LPCSTR lpszText, UINT) {
  m_caption = lpszText ? lpszText : "";
  if (m_hWnd != nullptr) SetWindowText(m_caption);
}

INT_PTR CPropertySheet::DoModal() {
  // Clears what an earlier run left behind, so that the same sheet object can be opened again.
  std::fill(m_shown.begin(), m_shown.end(), false);
  m_active = -1;
  m_lpszTemplateName = kSheetTemplate;
  INT_PTR result = CDialog::DoModal();
  // m_tab was only attached to the dialog's control, whose window is gone by now; detaching keeps
  // it from holding a dead handle.
  if (m_tab.GetSafeHwnd() != nullptr) m_tab.Detach();
  m_active = -1;
  return result;
}

// The page area holds the largest page; the tab control goes round it and the buttons below.
void CPropertySheet::LayOut() {
  int width = 0, height = 0;
  for (CPropertyPage* page : m_pages) {
    const compat::res::DialogTemplate* found = TemplateOf(*page);
    if (found == nullptr) continue;
    // In the page's own dialog units: its font, not the sheet's, places its controls.
    const SIZE size = compat::dlg::TemplateClientSize(ChildTemplate(*found));
    width = std::max<int>(width, size.cx);
    height = std::max<int>(height, size.cy);
  }
  // At least wide enough for three buttons and two gaps, 3 * 75 + 2 * 6 = 237 pixels.
  width = std::max(width, 3 * kButtonWidth + 2 * kButtonGap);
  height = std::max(height, 60);
  CRect tabRect(0, 0, width, height);
  // TRUE turns a page-sized display area into the rectangle of the whole control, whose left and
  // top can fall below 0. The next line therefore shifts it to the margin.
  m_tab.AdjustRect(TRUE, &tabRect);
  tabRect.OffsetRect(kMargin - tabRect.left, kMargin - tabRect.top);
  m_tab.MoveWindow(&tabRect);
  m_pageArea = CRect(0, 0, width, height);
  m_pageArea.OffsetRect(tabRect.left, tabRect.top);
  CRect area = tabRect;
  // FALSE goes the other way, from the placed control to the area inside its tabs. tabRect is in
  // the sheet's client coordinates, so pages can be positioned with the result.
  m_tab.AdjustRect(FALSE, &area);
  m_pageArea = area;
  int buttonTop = tabRect.bottom + kMargin;
  bool apply = !(m_psh.dwFlags & PSH_NOAPPLYNOW);
  // Buttons are placed from the right edge leftwards. With an edge at 300, Apply lands at 225,
  // Cancel at 144 and OK at 63; a hidden Apply takes no room, so Cancel moves to 225.
  int x = tabRect.right;
  for (int id : {ID_APPLY_NOW, IDCANCEL, IDOK}) {
    CWnd* button = GetDlgItem(id);
    if (button == nullptr) continue;
    if (id == ID_APPLY_NOW && !apply) {
      button->ShowWindow(SW_HIDE);
      continue;
    }
    x -= kButtonWidth;
    button->MoveWindow(x, buttonTop, kButtonWidth, kButtonHeight);
    x -= kButtonGap;
  }
  CRect window, client;
  GetWindowRect(&window);
  GetClientRect(&client);
  // SetWindowPos takes the outer size, so the frame and title bar are measured and added to the
  // client size.
  int frameX = window.Width() - client.Width();
  int frameY = window.Height() - client.Height();
  SetWindowPos(nullptr, 0, 0, tabRect.right + kMargin + frameX, buttonTop + kButtonHeight + kMargin + frameY,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // A sheet opens over the middle of its owner, where the user is looking, at its final size.
  if (!(GetStyle() & WS_CHILD)) CenterWindow();
}

BOOL CPropertySheet::OnInitDialog() {
  CDialog::OnInitDialog();
  if (!m_caption.IsEmpty()) SetWindowText(m_caption);
  // Must precede the tab inserts and LayOut, which both work through m_tab.
  m_tab.Attach(::GetDlgItem(m_hWnd, AFX_IDC_TAB_CONTROL));
  HFONT font = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT, 0, 0));
  if (font) m_tab.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  for (int i = 0; i < GetPageCount(); ++i) {
    // Claims the page again in case it was added to another sheet in the meantime.
    m_pages[static_cast<size_t>(i)]->m_pSheet = this;
    m_tab.InsertItem(i, m_pages[static_cast<size_t>(i)]->GetCaption());
  }
  // Has to run before ShowPage, which sizes a new page by m_pageArea.
  LayOut();
  // A start page past the end becomes the last one: 5 with three pages gives 2. Without pages it
  // is -1 and nothing is shown.
  int start = std::min<int>(static_cast<int>(m_psh.nStartPage), GetPageCount() - 1);
  if (start >= 0 && ShowPage(start)) m_tab.SetCurSel(start);
  // Picks up pages marked as modified before the window existed, when PageModified had nothing to
  // update.
  PageModified();
  return TRUE;
}

// Creates the page's window on first use, then swaps it with the one shown. The failure returns
// come before m_active changes, so the old page stays up. Asking the old page for its data is left
// to the caller.
BOOL CPropertySheet::ShowPage(int nPage) {
  CPropertyPage* page = GetPage(nPage);
  if (page == nullptr) return FALSE;
  if (page->GetSafeHwnd() == nullptr) {
    const compat::res::DialogTemplate* found = TemplateOf(*page);
    if (found == nullptr) {
      TRACE("property page template not found\n");
      return FALSE;
    }
    compat::res::DialogTemplate child = ChildTemplate(*found);
    if (!page->CreateIndirect(&child, this)) return FALSE;
    page->SetWindowPos(nullptr, m_pageArea.left, m_pageArea.top, m_pageArea.Width(), m_pageArea.Height(),
                       SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // Marks the page for Apply and OnCancel, which pass over pages that were never shown.
  m_shown[static_cast<size_t>(nPage)] = true;
  CPropertyPage* old = GetPage(m_active);
  if (old && old != page && old->GetSafeHwnd()) old->ShowWindow(SW_HIDE);
  // Set before OnSetActive, so that an override asking the sheet for its active page gets this
  // one.
  m_active = nPage;
  page->OnSetActive();
  // Above the tab control, which was made first and so lies on top of later siblings.
  ::SetWindowPos(page->GetSafeHwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  page->ShowWindow(SW_SHOW);
  return TRUE;
}

// Recomputes the button from all pages, so clearing one page's flag leaves Apply enabled while
// another is still modified.
void CPropertySheet::PageModified() {
  if (m_hWnd == nullptr) return;
  bool any = false;
  for (CPropertyPage* page : m_pages) any = any || page->m_modified;
  if (CWnd* apply = GetDlgItem(ID_APPLY_NOW)) apply->EnableWindow(any ? TRUE : FALSE);
}

// OnApply of every page that was shown; a refusing page is brought forward and stops the rest.
BOOL CPropertySheet::Apply() {
  for (int i = 0; i < GetPageCount(); ++i) {
    // A page never shown has no window, so there is no user input in it to apply.
    if (!m_shown[static_cast<size_t>(i)]) continue;
    CPropertyPage* page = m_pages[static_cast<size_t>(i)];
    if (!page->OnApply()) {
      // Shown without OnKillActive on the current page, whose data the caller has already
      // exchanged.
      if (i != m_active && ShowPage(i)) m_tab.SetCurSel(i);
      return FALSE;
    }
    // Cleared page by page, so a later refusal does not mark the pages already applied again.
    page->m_modified = FALSE;
  }
  PageModified();
  return TRUE;
}

// Only the page shown still has to exchange data, since the others did so when they were left. A
// refusal here or in Apply keeps the sheet open.
void CPropertySheet::OnOK() {
  CPropertyPage* current = GetPage(m_active);
  if (current && current->GetSafeHwnd() && !current->OnKillActive()) return;
  if (!Apply()) return;
  EndDialog(IDOK);
}

// No data is exchanged, so a failing field cannot hold up Cancel.
void CPropertySheet::OnCancel() {
  for (int i = 0; i < GetPageCount(); ++i) {
    if (m_shown[static_cast<size_t>(i)]) m_pages[static_cast<size_t>(i)]->OnReset();
  }
  EndDialog(IDCANCEL);
}

// Takes the same steps as OnOK but leaves the sheet open. A refusal also returns TRUE, because the
// click has been dealt with.
BOOL CPropertySheet::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == ID_APPLY_NOW && HIWORD(wParam) == BN_CLICKED) {
    CPropertyPage* current = GetPage(m_active);
    if (current && current->GetSafeHwnd() && !current->OnKillActive()) return TRUE;
    Apply();
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

BOOL CPropertySheet::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  if (header != nullptr && header->hwndFrom == m_tab.GetSafeHwnd()) {
    if (header->code == TCN_SELCHANGING) {
      // The page shown must give up its data before another is shown.
      CPropertyPage* current = GetPage(m_active);
      bool refuse = current && current->GetSafeHwnd() && !current->OnKillActive();
      // TRUE in the result tells the tab control to keep its selection, and TCN_SELCHANGE then
      // does not follow.
      if (pResult) *pResult = refuse ? TRUE : FALSE;
      return TRUE;
    }
    if (header->code == TCN_SELCHANGE) {
      // The control has already moved its selection and TCN_SELCHANGING has already exchanged the
      // old page's data, so only the pages are swapped.
      ShowPage(m_tab.GetCurSel());
      if (pResult) *pResult = 0;
      return TRUE;
    }
  }
  return CDialog::OnNotify(wParam, lParam, pResult);
}
