// The symbol state strip.
#include "Drafton/editors/SymbolStateDlg.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "afxgdi.h"
#include "afxmenu.h"
#include "graph/BaseObj.h"
#include "graph/ObjContainer.h"
#include "graph/SymbolLib.h"
#include "graph/TransDriver.h"

namespace {

constexpr UINT kChooseTool = WM_APP + 14;

// The strip sits at the bottom-left corner of the palette's item area (never above its top), placed
// each time it shows, since the frame lays its bars out after the palette (and the strip) were made
// and the open folder moves the item area.
void PlaceAt(HWND strip, HWND palette, const RECT& itemArea) {
  if (strip == nullptr || palette == nullptr || !::IsWindow(palette)) return;
  RECT own{};
  ::GetWindowRect(strip, &own);
  const LONG height = own.bottom - own.top;
  POINT origin{itemArea.left, itemArea.bottom - height};
  if (origin.y < itemArea.top) origin.y = itemArea.top;
  ::ClientToScreen(palette, &origin);
  ::SetWindowPos(strip, nullptr, origin.x, origin.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

constexpr UINT kStateMenu = 168;
constexpr int kStatePopup = 24;

struct ObjDeleter {
  void operator()(CBaseObj* obj) const { obj->Delete(); }
};

}  // namespace

BEGIN_MESSAGE_MAP(CStateButton, CButton)
  ON_WM_RBUTTONDOWN()
END_MESSAGE_MAP()

void CStateButton::OnRButtonDown(UINT, CPoint) {
  if (auto* strip = dynamic_cast<CSymbolStateDlg*>(GetParent())) strip->PopupStateMenu(m_nState);
}

const UINT CSymbolStateDlg::kButtonIds[kButtons] = {IDC_STATE_BUTTON0, IDC_STATE_BUTTON1, IDC_STATE_BUTTON2,
                                                    IDC_STATE_BUTTON3, IDC_STATE_BUTTON4, IDC_STATE_BUTTON5,
                                                    IDC_STATE_BUTTON6, IDC_STATE_BUTTON7, IDC_STATE_BUTTON8,
                                                    IDC_STATE_BUTTON9};

BEGIN_MESSAGE_MAP(CSymbolStateDlg, CDialog)
  ON_WM_DRAWITEM()
  ON_COMMAND_RANGE(IDC_STATE_BUTTON3, IDC_STATE_BUTTON9, OnStateButton)
  ON_WM_LBUTTONDOWN()
  ON_COMMAND(ID_DELETE_SYMBOL_STATE, OnDeleteState)
END_MESSAGE_MAP()

CSymbolStateDlg::CSymbolStateDlg(CWnd* parent) : CDialog(IDD_SYMBOL_STATE, parent) {}

void CSymbolStateDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  for (int k = 0; k < kButtons; ++k) DDX_Control(dx, static_cast<int>(kButtonIds[k]), m_btnState[k]);
}

BOOL CSymbolStateDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  for (int k = 0; k < kButtons; ++k) m_btnState[k].SetStateIndex(k);
  return FALSE;
}

void CSymbolStateDlg::SetSymbol(short classId, short symbolId, int shape) {
  m_nClassId = classId;
  m_nSymbolId = symbolId;
  m_nShape = shape;
  m_nCurState = 0;
  if (m_hWnd == nullptr) return;
  for (CStateButton& button : m_btnState) button.ShowWindow(SW_HIDE);
  CSymbol* symbol = g_SymLib.GetSymbol(classId, symbolId);
  const int count = symbol != nullptr ? symbol->GetStatusNum() : 0;
  if (count <= 0) {
    ShowWindow(SW_HIDE);
    return;
  }
  for (int k = 0; k < count && k < kButtons; ++k) m_btnState[k].ShowWindow(SW_SHOW);
  PlaceAt(m_hWnd, m_hPalette, m_rcItemArea);
  ShowWindow(SW_SHOWNA);
  Invalidate();
  UpdateWindow();
}

void CSymbolStateDlg::Hide() {
  if (m_hWnd != nullptr) ShowWindow(SW_HIDE);
}

void CSymbolStateDlg::OnStateButton(UINT id) {
  for (int k = 0; k < kButtons; ++k) {
    if (kButtonIds[k] != id) continue;
    m_nCurState = static_cast<short>(k);
    if (CWnd* main = AfxGetMainWnd()) main->PostMessage(kChooseTool, static_cast<WPARAM>(m_nShape), 0);
    return;
  }
}

void CSymbolStateDlg::OnLButtonDown(UINT flags, CPoint point) {
  ShowWindow(SW_HIDE);
  CDialog::OnLButtonDown(flags, point);
}

void CSymbolStateDlg::OnDrawItem(int id, LPDRAWITEMSTRUCT dis) {
  for (int k = 0; k < kButtons; ++k) {
    if (kButtonIds[k] != static_cast<UINT>(id)) continue;
    DrawState(CDC::FromHandle(dis->hDC), CRect(dis->rcItem), dis->hwndItem, k);
    return;
  }
  CDialog::OnDrawItem(id, dis);
}

// A white box in a black frame, and the state's picture fitted into it with its proportions kept.
void CSymbolStateDlg::DrawState(CDC* dc, const CRect& item, HWND button, int state) {
  {
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    CBrush brush(RGB(255, 255, 255));
    CPen* oldPen = dc->SelectObject(&pen);
    CBrush* oldBrush = dc->SelectObject(&brush);
    dc->Rectangle(&item);
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
  }
  CBaseObj* own = g_SymLib.GetSymbolObject(m_nClassId, m_nSymbolId, static_cast<short>(state));
  if (own == nullptr) return;
  // Pictures are groups; another kind cannot be fitted by rectangle and is left out.
  if (dynamic_cast<CObjContainer*>(own) == nullptr) return;
  // A copy of our own, resized for this drawing and deleted after it.
  std::unique_ptr<CBaseObj, ObjDeleter> copy(own->Clone());
  auto* group = dynamic_cast<CObjContainer*>(copy.get());
  if (group == nullptr) return;
  CTransDriver driver;
  driver.AttachWnd(button);
  driver.SetScale(1.0);
  CRect page = item;
  driver.SetPage(&page);
  driver.SetPara(CFPoint(item.Width(), item.Height()), 1.0);
  CRect inner(item.left + 8, item.top + 3, item.right - 8, item.bottom - 8);
  CFRect r;
  driver.ClientToMap(&inner, &r);
  CFRect b = own->GetObjectRect();
  b.NormalizeRect();
  const double bw = b.right - b.left, bh = b.bottom - b.top;
  const double rw = r.right - r.left, rh = r.bottom - r.top;
  if (bw == 0 || bh == 0 || rw == 0 || rh == 0) return;
  const double h = std::fabs(bh / rh), w = std::fabs(bw / rw);
  if (h < w) {
    const double band = (rh - bh * rw / bw) / 2;
    r.top += band;
    r.bottom -= band;
  } else {
    const double band = (rw - bw * rh / bh) / 2;
    r.left += band;
    r.right -= band;
  }
  group->ChangeSize(group->GetObjectRect(), r);
  copy->SetParent(nullptr);
  copy->SetObjectStatus(OBJECT_STATUS_NORMAL);
  copy->SetLineStyle(own->GetLineStyle());
  copy->Draw(dc, &driver);
}

void CSymbolStateDlg::PopupStateMenu(int state) {
  CRect client;
  GetClientRect(&client);
  CPoint at(static_cast<int>(client.Width() / 10.0 * state + 10.0), 30);
  ClientToScreen(&at);
  m_nMenuState = state;
  // The delete pop-up is item 24 of menu 168 where that menu holds it; otherwise it is made here.
  CMenu loaded;
  CMenu made;
  CMenu* popup = nullptr;
  if (loaded.LoadMenu(kStateMenu)) popup = loaded.GetSubMenu(kStatePopup);
  if (popup == nullptr && made.CreatePopupMenu()) {
    made.AppendMenu(MF_STRING, ID_DELETE_SYMBOL_STATE, "删除图元状态");
    popup = &made;
  }
  if (popup == nullptr) return;
  popup->TrackPopupMenu(TPM_VERTICAL, at.x, at.y, this);
}

void CSymbolStateDlg::OnDeleteState() {
  CSymbol* symbol = g_SymLib.GetSymbol(m_nClassId, m_nSymbolId);
  if (symbol == nullptr) return;
  const int count = symbol->GetStatusNum();
  if (count <= 1) return;
  char question[160];
  std::snprintf(question, sizeof question, "%s 共 %d帧\n确实要删除第 %d 帧吗?", symbol->GetSymbolName(), count,
                m_nMenuState);
  if (::MessageBox(m_hWnd, question, "提示", MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return;
  if (!symbol->RemoveSymbolStatus(static_cast<short>(m_nMenuState))) return;
  symbol->SetSymbolStatus(0);
  // The library hands out pictures of its copy set too: it must not keep the removed state.
  g_SymLib.BackupToCopyList();
  g_SymLib.Save();
  const int left = symbol->GetStatusNum();
  // The next placed symbol must not take a state the symbol no longer has.
  if (m_nCurState >= left) m_nCurState = 0;
  if (left > 0) {
    for (int k = left; k < kButtons; ++k) m_btnState[k].ShowWindow(SW_HIDE);
    ShowWindow(SW_SHOWNA);
  }
  Invalidate();
  UpdateWindow();
}

ISymbolStateStrip* MakeSymbolStateDlg(CWnd* owner) {
  auto* strip = new CSymbolStateDlg(nullptr);
  if (!strip->Create(IDD_SYMBOL_STATE, owner)) {
    delete strip;
    return nullptr;
  }
  strip->m_hPalette = owner != nullptr ? owner->m_hWnd : nullptr;
  PlaceAt(strip->m_hWnd, strip->m_hPalette, strip->m_rcItemArea);
  return strip;
}
