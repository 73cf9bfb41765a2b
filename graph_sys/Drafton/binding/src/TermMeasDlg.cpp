// The terminal measurement dialog, its measurement type table and its coloured list.
#include "Drafton/binding/TermMeasDlg.h"

#include <cstdlib>
#include <cstring>

#include "Drafton/binding/StatusSelector.h"
#include "Drafton/controls/ColorPopupWnd.h"
#include "ReadConf.h"
#include "Sorbin/DBOption.h"
#include "binding_ids.h"
#include "compat/gbk.h"
#include "graph/TermObj.h"

using drafton::binding::CopyField;

namespace {
// The longest device code in bytes; with its terminating zero it fills the 24-byte code buffers
// used below.
constexpr int kMaxDevCode = 23;
}

// ------------------------------------------------------------------------------------------------
// The measurement type table

CMeasTypeList& CMeasTypeList::GetInstance() {
  // One table serves the whole program. The ticks and colours live here and not in the list
  // window, so the list and the dialog see the same state without passing it between them.
  static CMeasTypeList list;
  return list;
}

// Returns 0 only when KVROOT is not set, which lets Prepare try again the next time. A count of -1
// skips the loop but still returns 1, so the table then counts as loaded and stays empty until
// Reset.
int CMeasTypeList::Load() {
  const char* root = std::getenv("KVROOT");
  if (!root) return 0;
  // Trailing separators are cut so that the path joined below has exactly one before cfg.
  std::string base = root;
  while (!base.empty() && (base.back() == '\\' || base.back() == '/')) base.pop_back();
  const std::string file = base + "\\cfg\\TermMeas.ini";
  const long count = CReadConf::ReadLong("量测类型", "count", file.c_str(), "-1");
  int red = 255, green = 0, blue = 255;
  for (long i = 1; i <= count; ++i) {
    char key[24];
    std::snprintf(key, sizeof key, "%ld", i);
    char value[24] = {};
    CReadConf::ReadString("量测类型", key, value, file.c_str(), "");
    // The default colour follows from the entry's number, and the mask wraps a component that
    // leaves 0 to 255. Entry 1 gets (255, 0, 255) and entry 2 (245, 20, 225); at entry 10 blue has
    // reached -15, which becomes 241. The step is taken before the entry is checked, so a skipped
    // entry still uses up its colour.
    const COLORREF colour = RGB(red & 0xFF, green & 0xFF, blue & 0xFF);
    red -= 10;
    green += 20;
    blue -= 30;
    const char* comma = std::strchr(value, ',');
    if (value[0] == '\0' || !comma) continue;
    STRUCT_MEASTYPE type;
    // The value is split at its first comma: "9,abc" gives type 9 with the name "abc". An empty
    // value or one without a comma was passed over above.
    type.nTypeId = std::atoi(std::string(value, static_cast<size_t>(comma - value)).c_str());
    CopyField(type.szName, sizeof type.szName, comma + 1);
    type.crColor = colour;
    m_Types.push_back(type);
  }
  return 1;
}

// Must run before a list is filled. The table outlives the dialog, so ticks left from the last
// opening are cleared here; the colours are left as they stand.
void CMeasTypeList::Prepare() {
  if (!m_bLoaded) m_bLoaded = Load() ? TRUE : FALSE;
  if (m_bLoaded) {
    for (STRUCT_MEASTYPE& type : m_Types) type.bChosen = 0;
  }
}

// Null for an index outside the table, which callers use as their range check. The pointer goes
// into the vector and is valid only until the table is loaded or reset.
STRUCT_MEASTYPE* CMeasTypeList::GetAt(int index) {
  return index >= 0 && index < GetCount() ? &m_Types[index] : nullptr;
}

void CMeasTypeList::SetColour(int index, COLORREF colour) {
  if (STRUCT_MEASTYPE* type = GetAt(index)) type->crColor = colour;
}

// The pointers come in table order, and that order becomes the order of the terminal's items in
// RebuildMeasItems.
std::vector<STRUCT_MEASTYPE*> CMeasTypeList::CollectChosen() {
  std::vector<STRUCT_MEASTYPE*> out;
  for (STRUCT_MEASTYPE& type : m_Types) {
    if (type.bChosen) out.push_back(&type);
  }
  return out;
}

int CMeasTypeList::CountChosen() const {
  int n = 0;
  for (const STRUCT_MEASTYPE& type : m_Types) n += type.bChosen ? 1 : 0;
  return n;
}

// Clearing the loaded mark makes the next Prepare read the file again. Pointers handed out by
// GetAt or CollectChosen dangle after this.
void CMeasTypeList::Reset() {
  m_Types.clear();
  m_bLoaded = FALSE;
}

// The label put before the number in an item's text. A type not listed gets an empty label, so its
// text is the bare number format.
const char* GetMeasPrefix(int typeId) {
  switch (typeId) {
    case 1: return "S:";
    case 9: return "P:";
    case 17: return "Q:";
    case 43: return "I:";
    case 57: return "U:";
    case 123: return "COS:";
    default: return "";
  }
}

// ------------------------------------------------------------------------------------------------
// The list

BEGIN_MESSAGE_MAP(CColorList, CListCtrl)
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_RBUTTONDOWN()
  ON_WM_RBUTTONUP()
  ON_MESSAGE(WM_COLORPOPUP_PICK, OnColourPicked)
END_MESSAGE_MAP()

void CColorList::ResetHit() {
  std::memset(&m_Hit, 0, sizeof m_Hit);
  m_Hit.pt = CPoint(-1, -1);
  m_Hit.flags = static_cast<UINT>(-1);
  m_Hit.iItem = -1;
  m_Hit.iSubItem = -1;
}

// Fills one row per table entry, so a row's index is also its index in the table; drawing and
// clicks rely on this. A null term leaves every type unticked.
void CColorList::InitList(CTermObj* term) {
  ResetHit();
  // Column 1 is hit on its row too: its press opens the colour pop-up.
  SetExtendedStyle(GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  InsertColumn(0, "量测类型", LVCFMT_LEFT, 90);
  InsertColumn(1, "文本颜色", LVCFMT_LEFT, 80);
  CMeasTypeList& types = CMeasTypeList::GetInstance();
  types.Prepare();
  for (int i = 0; i < types.GetCount(); ++i) {
    STRUCT_MEASTYPE* type = types.GetAt(i);
    for (int k = 0; term && k < term->GetYCCount(); ++k) {
      DynaField item{};
      term->GetYCItem(k, item);
      // A type the terminal already shows starts ticked and takes over the item's own text colour,
      // so that pressing OK without an edit finds no difference. The first item of the type
      // decides.
      if (item.nID == type->nTypeId) {
        type->bChosen = 1;
        type->crColor = item.crText;
        break;
      }
    }
    InsertItem(i, type->szName);
    // The text is never seen in the cell: DrawItem fills column 1 with the type's colour.
    SetItemText(i, 1, "red");
  }
}

void CColorList::DrawItem(LPDRAWITEMSTRUCT draw) {
  STRUCT_MEASTYPE* type = CMeasTypeList::GetInstance().GetAt(static_cast<int>(draw->itemID));
  if (!type) return;
  CDC* dc = CDC::FromHandle(draw->hDC);
  CRect name, colour;
  GetSubItemRect(static_cast<int>(draw->itemID), 0, LVIR_BOUNDS, name);
  GetSubItemRect(static_cast<int>(draw->itemID), 1, LVIR_BOUNDS, colour);
  // The bounds of subitem 0 span the whole row, so the rectangle is cut back to the width of the
  // first column; otherwise the tick's grey would run under the colour cell.
  name.right = name.left + GetColumnWidth(0);
  dc->FillSolidRect(&name, type->bChosen ? RGB(125, 125, 125) : GetBkColor());
  CBitmap box;
  if (box.LoadBitmap(type->bChosen ? IDB_CHECK_ON : IDB_CHECK_OFF)) {
    CDC memory;
    memory.CreateCompatibleDC(dc);
    CBitmap* old = memory.SelectObject(&box);
    dc->BitBlt(name.left, name.top, 15, std::min(16, name.Height()), &memory, 0, 0, SRCCOPY);
    // The bitmap has to be out of the memory DC before either of them is destroyed.
    memory.SelectObject(old);
  }
  CRect text = name;
  // Leaves room for the 15-pixel tick box and a gap of one pixel.
  text.left += 16;
  const int mode = dc->SetBkMode(TRANSPARENT);
  dc->DrawText(type->szName, static_cast<int>(std::strlen(type->szName)), &text, DT_LEFT | DT_TOP | DT_SINGLELINE);
  dc->SetBkMode(mode);
  // The uncovered strip at the right and bottom keeps the colour cells of neighbouring rows apart.
  colour.right -= 2;
  colour.bottom -= 1;
  dc->FillSolidRect(&colour, type->crColor);
}

bool CColorList::HitsRow(CPoint point) {
  LVHITTESTINFO hit{};
  hit.pt = point;
  SubItemHitTest(&hit);
  return hit.iItem >= 0;
}

// Column 0 toggles the tick, while column 1 only remembers the cell in m_Hit and leaves the pop-up
// to the button's release. The press in column 1 does not reach the base class.
void CColorList::OnLButtonDown(UINT flags, CPoint point) {
  ResetHit();
  LVHITTESTINFO hit{};
  hit.pt = point;
  SubItemHitTest(&hit);
  if (hit.iItem < 0) return;  // a press outside the rows does nothing
  if (hit.iSubItem == 1) {
    m_Hit = hit;
    return;
  }
  if (hit.iSubItem == 0) {
    if (STRUCT_MEASTYPE* type = CMeasTypeList::GetInstance().GetAt(hit.iItem)) type->bChosen = !type->bChosen;
    Invalidate();
    // Sent, not posted, so the OK button already matches the new tick when this call returns.
    if (CWnd* parent = GetParent()) parent->SendMessage(WM_MEASTYPE_TOGGLED, 0, 0);
  }
  CListCtrl::OnLButtonDown(flags, point);
}

// The row comes from the press and only the pop-up's position from the release. m_Hit is kept
// while the pop-up is open, because OnColourPicked needs it to know which row the colour is for.
void CColorList::OnLButtonUp(UINT flags, CPoint point) {
  if (m_Hit.iItem >= 0 && m_Hit.iSubItem == 1) {
    if (STRUCT_MEASTYPE* type = CMeasTypeList::GetInstance().GetAt(m_Hit.iItem)) {
      CPoint screen = point;
      ClientToScreen(&screen);
      CColorPopupWnd::Open(screen, type->crColor, RGB(255, 0, 0), this, 0, "反色");
      return;
    }
  }
  CListCtrl::OnLButtonUp(flags, point);
}

void CColorList::OnLButtonDblClk(UINT flags, CPoint point) {
  ResetHit();
  if (HitsRow(point)) CListCtrl::OnLButtonDblClk(flags, point);
}

void CColorList::OnRButtonDown(UINT flags, CPoint point) {
  ResetHit();
  if (HitsRow(point)) CListCtrl::OnRButtonDown(flags, point);
}

void CColorList::OnRButtonUp(UINT flags, CPoint point) {
  ResetHit();
  if (HitsRow(point)) CListCtrl::OnRButtonUp(flags, point);
}

// The pop-up's answer carries the colour but no row, so the row is taken from m_Hit, which is then
// cleared to keep a later message from recolouring it.
LRESULT CColorList::OnColourPicked(WPARAM colour, LPARAM) {
  if (m_Hit.iItem >= 0) CMeasTypeList::GetInstance().SetColour(m_Hit.iItem, static_cast<COLORREF>(colour));
  ResetHit();
  Invalidate();
  return 0;
}

// ------------------------------------------------------------------------------------------------
// The dialog

BEGIN_MESSAGE_MAP(CDeviceSideYcDlg, CDialog)
  ON_MESSAGE(WM_MEASTYPE_TOGGLED, OnTypeToggled)
END_MESSAGE_MAP()

CDeviceSideYcDlg::CDeviceSideYcDlg(CWnd* pParent) : CDialog(IDD_DEVICESIDEYC, pParent) {}

void CDeviceSideYcDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_TM_DEVCODE, m_strDevCode);
}

BOOL CDeviceSideYcDlg::OnInitDialog() {
  ASSERT(m_pTermObj != nullptr);
  m_Terminal.SubclassDlgItem(IDC_TM_TERMINAL, this);
  m_List.SubclassDlgItem(IDC_TM_LIST, this);
  // Set before the base call, whose data exchange writes the member into the edit box.
  m_strDevCode = m_pTermObj ? m_pTermObj->GetDevCode() : "";
  CDialog::OnInitDialog();
  for (const char* text : {"左(高)端", "右(低)端", "中端"}) m_Terminal.AddString(text);
  const int id = m_pTermObj ? m_pTermObj->GetTermId() : 0;
  // The list position is the terminal id, 0 to 2, so the order of the strings above matters.
  // Another id, say 5, shows as entry 0; IsModified then sees 0 against 5 and reports a change.
  m_Terminal.SetCurSel(id >= 0 && id <= 2 ? id : 0);
  m_List.InitList(m_pTermObj);
  // Sets the OK button's first state, and so must follow InitList, which sets the ticks being
  // counted.
  OnTypeToggled(0, 0);
  return TRUE;
}

// OK is available only while at least one type is ticked.
LRESULT CDeviceSideYcDlg::OnTypeToggled(WPARAM, LPARAM) {
  if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(CMeasTypeList::GetInstance().CountChosen() > 0);
  return 0;
}

// Compares the dialog with the object and changes neither. m_strDevCode must already hold the edit
// box's text, which OnOK sees to with UpdateData. Without an object the answer is FALSE, and OnOK
// relies on that to skip all its writes.
BOOL CDeviceSideYcDlg::IsModified() {
  if (!m_pTermObj) return FALSE;
  if (m_Terminal.GetCurSel() != m_pTermObj->GetTermId()) return TRUE;
  char code[24] = {};
  CopyField(code, sizeof code, m_strDevCode);
  if (std::strcmp(code, m_pTermObj->GetDevCode()) != 0) return TRUE;
  const std::vector<STRUCT_MEASTYPE*> chosen = CMeasTypeList::GetInstance().CollectChosen();
  if (m_pTermObj->GetItemCount() != static_cast<int>(chosen.size())) return TRUE;
  // Items are compared position by position with the ticked types in table order, so the same
  // types stored in another order count as a change.
  for (size_t i = 0; i < chosen.size(); ++i) {
    DynaField item{};
    // Should the call leave the item unfilled, -1 is compared instead of a 0 that could pass for a
    // type id.
    item.nID = -1;
    m_pTermObj->GetYCItem(static_cast<int>(i), item);
    if (item.nID != chosen[i]->nTypeId || item.crText != chosen[i]->crColor) return TRUE;
  }
  return FALSE;
}

// Drops every item and makes new ones with empty point codes, so the old codes must be collected
// first. Type 9 gets the text "P:##.###", which stays until a point code is bound.
void CDeviceSideYcDlg::RebuildMeasItems() {
  m_pTermObj->RemoveAllYC();
  for (STRUCT_MEASTYPE* type : CMeasTypeList::GetInstance().CollectChosen()) {
    const std::string text = std::string(GetMeasPrefix(type->nTypeId)) + "##.###";
    m_pTermObj->AddYCItem("", static_cast<short>(type->nTypeId), text.c_str(), type->crColor, 0);
  }
}

// Runs after RebuildMeasItems and works on the new items. previous holds the type id and point
// code of each item as it was before the rebuild.
void CDeviceSideYcDlg::AssignPointCodes(const std::vector<std::pair<int, std::string>>& previous) {
  char code[24] = {};
  CopyField(code, sizeof code, m_strDevCode);
  m_pTermObj->SetDevCode(code);
  // With no items or no device code there is nothing to look up; the items keep empty codes and
  // their "##.###" texts.
  if (m_pTermObj->GetYCCount() == 0 || code[0] == '\0') return;
  // Gives an item its point code and switches its text to the bound form, for example "P:99.999"
  // for type 9.
  auto bind = [this](int index, int typeId, const char* pointCode) {
    m_pTermObj->SetYCCode(index, pointCode);
    const std::string text = std::string(GetMeasPrefix(typeId)) + "99.999";
    m_pTermObj->UpdateItemText(index, text.c_str());
  };
  CKV_DBSession session;
  CKV_DBOption db;
  CKV_DBParams params;
  params.AddText(code);
  // The query is tried only on an open session, and the failure message below uses the same test
  // to name the cause.
  const bool ran = session.IsOpen() &&
                   db.BeginSelectRcdSet("SELECT F4007_POINTCODE, F4004_MEASTYPEID FROM KVMODEL.TB4007_ANAPOINT WHERE "
                                        "F1002_DEVCODE=? ORDER BY F4004_MEASTYPEID",
                                        KVDB_MODEL_SELECTOR, params) == 1;
  if (!ran) {
    // Nothing was looked up: the types kept keep the codes they had, and the user is told.
    for (int i = 0; i < m_pTermObj->GetYCCount(); ++i) {
      DynaField item{};
      m_pTermObj->GetYCItem(i, item);
      for (const auto& [typeId, pointCode] : previous) {
        if (typeId == item.nID && !pointCode.empty()) bind(i, typeId, pointCode.c_str());
      }
    }
    AfxMessageBox(session.IsOpen() ? "量测点代码查询失败，保留原有的量测点代码。"
                                   : "模型库KVMODEL无法打开，保留原有的量测点代码。",
                  MB_OK | MB_ICONWARNING);
    return;
  }
  for (int i = 0; i < m_pTermObj->GetYCCount(); ++i) {
    DynaField item{};
    m_pTermObj->GetYCItem(i, item);
    for (int row = 0; row < db.GetRcdCount(); ++row) {
      // The first row of the item's type wins. A type without a row is left unbound, with the text
      // RebuildMeasItems gave it.
      if (db.GetShortVal(row, "F4004_MEASTYPEID") != item.nID) continue;
      char pointCode[24] = {};
      CopyField(pointCode, sizeof pointCode, db.GetStringVal(row, "F4007_POINTCODE", ""));
      bind(i, item.nID, pointCode);
      break;
    }
  }
  db.EndSelectRcdSet();
}

void CDeviceSideYcDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  // Checked before anything is written: CopyField into a 24-byte buffer has no room for more, and
  // the dialog stays open for a correction.
  if (m_strDevCode.GetLength() > kMaxDevCode) {
    AfxMessageBox("设备代码不能超过23个字节。", MB_OK | MB_ICONWARNING);
    if (CWnd* edit = GetDlgItem(IDC_TM_DEVCODE)) edit->SetFocus();
    return;
  }
  m_bModified = IsModified();
  if (m_bModified) {
    // The point codes have to be saved before RebuildMeasItems removes the items, as
    // AssignPointCodes falls back on them when the database cannot be read.
    std::vector<std::pair<int, std::string>> previous;
    for (int i = 0; i < m_pTermObj->GetYCCount(); ++i) {
      DynaField item{};
      m_pTermObj->GetYCItem(i, item);
      previous.emplace_back(item.nID, gbk::FieldText(item.szYCCode, sizeof item.szYCCode));
    }
    RebuildMeasItems();
    // No selection is reported as a negative index and is stored as terminal 0.
    m_pTermObj->SetTermId(static_cast<short>(m_Terminal.GetCurSel() < 0 ? 0 : m_Terminal.GetCurSel()));
    AssignPointCodes(previous);
  }
  // The dialog ends with IDOK even when nothing differed; m_bModified tells the two cases apart.
  EndDialog(IDOK);
}
