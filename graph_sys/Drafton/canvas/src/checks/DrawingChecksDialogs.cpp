// The connection-check and duplicate-device dialogs of the drawing checks.
#include <map>

#include "Drafton/DrawingChecks.h"
#include "Drafton/PublicEdit.h"
#include "ChecksRoom.h"
#include "canvas_ids.h"
#include "compat/gbk.h"
#include "graph/BaseObj.h"
#include "graph/FeatureLayer.h"

namespace {

// Lists the devices linked to a chosen one, lists devices that share a code, and flashes the
// chosen objects on the canvas. Both dialogs draw on CollectDevices, which pairs each device
// object with its code, and both show objects through the canvas's LocateObject, with kFlashes as
// its second argument. The connection check is modeless and shares its lifetime with the canvas:
// whichever side closes first clears the link between them, so that neither calls a dialog or
// canvas that has gone. The duplicate dialog gathers its entries once, in its constructor, and
// holds plain object pointers.
constexpr UINT kFlashes = 3;

CString Describe(CBaseObj* obj) {
  CString text = GetObjectTypeName(obj->GetObjectShape());
  char code[32] = {};
  if (GetObjDevCode(obj, code)) text += CString(" ") + code;
  return text;
}

}  // namespace

// Walks the layers in order and keeps the objects for which GetPowerBase finds something. Devices
// without a code stay in the result with an empty string, which CheckDeviceData relies on to find
// the unbound ones. A null list gives an empty result.
std::vector<std::pair<CBaseObj*, std::string>> CollectDevices(CEasyList* featureLayers) {
  std::vector<std::pair<CBaseObj*, std::string>> out;
  for (int l = 0; featureLayers && l < featureLayers->GetListLen(); ++l) {
    auto* layer = static_cast<CFeatureLayer*>(featureLayers->GetNth(l));
    const CEasyList* objects = layer ? layer->GetObjects() : nullptr;
    for (int i = 0; objects && i < objects->GetListLen(); ++i) {
      auto* obj = static_cast<CBaseObj*>(objects->GetNth(i));
      if (!obj || !GetPowerBase(obj)) continue;
      // A fresh zeroed buffer for each object keeps the previous object's code from carrying over.
      char code[256] = {};
      GetObjDevCode(obj, code);
      out.emplace_back(obj, gbk::FieldText(code, sizeof code));
    }
  }
  return out;
}

// The connection check ---------------------------------------------------------------------------------

CDlgCheckTopo::CDlgCheckTopo(CEasyList* featureLayers, const char* deviceCode, CViewWnd* canvas)
    : CDialog(IDD_CHECK_TOPO, canvas), m_pCanvas(canvas), m_pLayers(featureLayers), m_Code(deviceCode ? deviceCode : "") {}

BOOL CDlgCheckTopo::OnInitDialog() {
  CDialog::OnInitDialog();
  SetDlgItemText(IDC_TOPO_CODE, m_Code.c_str());
  if (m_pCanvas) m_pCanvas->EnableTopoCheckPick(TRUE);
  // The constructor only stores the code; the rows need the list box, which exists from here on.
  if (!m_Code.empty()) ShowDeviceLinks(m_Code.c_str(), 0);
  return TRUE;
}

// Serves the opening code, the show button and the canvas pick alike. Old rows and m_Linked are
// cleared before any early return, so an unknown code leaves an empty list and not the previous
// device's links.
void CDlgCheckTopo::ShowDeviceLinks(const char* deviceCode, int) {
  m_Code = deviceCode ? deviceCode : "";
  m_Linked.clear();
  if (m_hWnd) {
    SetDlgItemText(IDC_TOPO_CODE, m_Code.c_str());
    SendDlgItemMessage(IDC_TOPO_LINKS, LB_RESETCONTENT, 0, 0);
  }
  if (m_Code.empty() || !m_pCanvas) return;
  CBaseObj* device = nullptr;
  for (const auto& found : CollectDevices(m_pLayers)) {
    // The first match in layer order wins, so a code drawn twice shows the links of its first
    // device only.
    if (found.second == m_Code) {
      device = found.first;
      break;
    }
  }
  if (!device) return;
  CBaseObj** linked = nullptr;
  const int count = m_pCanvas->GetLinkedObjects(device, linked);
  CEasyList flash;
  for (int i = 0; i < count; ++i) {
    if (!linked[i]) continue;
    m_Linked.push_back(linked[i]);
    flash.AddLast(linked[i]);
    if (m_hWnd) {
      const CString row = Describe(linked[i]);
      SendDlgItemMessage(IDC_TOPO_LINKS, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<const char*>(row)));
    }
  }
  // The array that GetLinkedObjects hands back is freed here; the objects in it belong to the
  // drawing.
  delete[] linked;
  if (flash.GetListLen() > 0) m_pCanvas->LocateObject(&flash, kFlashes);
  flash.DelAll(nullptr);
}

BOOL CDlgCheckTopo::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == IDC_TOPO_SHOW && HIWORD(wParam) == BN_CLICKED) {
    char code[64] = {};
    GetDlgItemText(IDC_TOPO_CODE, code, sizeof code);
    ShowDeviceLinks(code, 0);
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

// CDialog::OnOK would only end a modal loop and hide a modeless window, so Enter takes the closing
// path of Cancel.
void CDlgCheckTopo::OnOK() { OnCancel(); }

void CDlgCheckTopo::OnCancel() {
  if (m_pCanvas) {
    CViewWnd* canvas = m_pCanvas;
    // Cleared before the window goes, so that PostNcDestroy does not tell the canvas a second
    // time.
    m_pCanvas = nullptr;
    canvas->EnableTopoCheckPick(FALSE);
    canvas->TopoCheckDialogGone(this);
  }
  // Destroying the window leads to PostNcDestroy, which deletes this object: no member may be used
  // after this call.
  DestroyWindow();
}

void CDlgCheckTopo::CanvasGone() {
  // CloseTopoCheckDialog has already dropped its pointer and ended the pick, so PostNcDestroy must
  // not call back.
  m_pCanvas = nullptr;
  DestroyWindow();
}

// Modeless: the dialog owns itself once its window exists. However its window went (closed, or
// taken down with the window that owns it), the canvas is told first.
void CDlgCheckTopo::PostNcDestroy() {
  if (CViewWnd* canvas = m_pCanvas) {
    m_pCanvas = nullptr;
    canvas->EnableTopoCheckPick(FALSE);
    canvas->TopoCheckDialogGone(this);
  }
  delete this;
}

// The duplicate devices ------------------------------------------------------------------------------

CDlgDupDevice::CDlgDupDevice(CEasyList* featureLayers, CWnd* parent) : CDialog(IDD_DUP_DEVICE, parent) {
  std::map<std::string, std::vector<CBaseObj*>> byCode;
  // The map sorts by code, so this list keeps the order of first appearance. Devices coded B, A,
  // B, C, A give the order B, A, C and the entries B, B, A, A.
  std::vector<std::string> order;
  for (const auto& found : CollectDevices(featureLayers)) {
    // Devices without a code would otherwise all count as duplicates of one another.
    if (found.second.empty()) continue;
    auto& list = byCode[found.second];
    if (list.empty()) order.push_back(found.second);
    list.push_back(found.first);
  }
  for (const std::string& code : order) {
    const auto& list = byCode[code];
    if (list.size() < 2) continue;
    for (CBaseObj* obj : list) m_Entries.push_back(Entry{code, obj});
  }
}

BOOL CDlgDupDevice::OnInitDialog() {
  CDialog::OnInitDialog();
  // Row n has to be entry n, because Locate uses the row index on m_Entries; a sorting list box
  // would break this.
  for (const Entry& entry : m_Entries) {
    const CString row = CString(entry.code.c_str()) + "  " + GetObjectTypeName(entry.object->GetObjectShape());
    SendDlgItemMessage(IDC_DUP_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<const char*>(row)));
  }
  if (!m_Entries.empty()) SendDlgItemMessage(IDC_DUP_LIST, LB_SETCURSEL, 0, 0);
  return TRUE;
}

void CDlgDupDevice::Locate(int entry) {
  // With no row selected LB_GETCURSEL gives LB_ERR, which is -1 and stops here. The canvas is set
  // by the caller after construction.
  if (!m_pCanvas || entry < 0 || entry >= static_cast<int>(m_Entries.size())) return;
  CEasyList one;
  one.AddLast(m_Entries[static_cast<size_t>(entry)].object);
  m_pCanvas->LocateObject(&one, kFlashes);
  one.DelAll(nullptr);
}

BOOL CDlgDupDevice::OnCommand(WPARAM wParam, LPARAM lParam) {
  const bool locate = (LOWORD(wParam) == IDC_DUP_LOCATE && HIWORD(wParam) == BN_CLICKED) ||
                      (LOWORD(wParam) == IDC_DUP_LIST && HIWORD(wParam) == LBN_DBLCLK);
  if (locate) {
    Locate(static_cast<int>(SendDlgItemMessage(IDC_DUP_LIST, LB_GETCURSEL, 0, 0)));
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}
