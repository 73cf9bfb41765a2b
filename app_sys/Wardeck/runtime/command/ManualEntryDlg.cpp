// The manual-entry dialog: a point of the list, its opposite state proposed, "修改" to send.
#include "command/ManualEntryDlg.h"

#include <cstring>

#include "Fennick/ScdCsi.h"
#include "Ostrum/Lookups.h"
#include "host/CommandGate.h"
#include "command/CommandSupport.h"
#include "compat/wnd/cursor_api.h"
#include "command/OperatorCommands.h"
#include "command/OperatorWindow.h"
#include "res/command_ids.h"

using namespace wardeck::command;
using namespace wardeck::host;

// Sends manual entries for digital points picked from a combo box. The constructor copies the
// caller's points, OnInitDialog fills the box, and each selection runs ShowPointState, which reads
// the point, ticks the button opposite to its value and keeps its table in m_szTable. OnOK builds
// the gate request from that table and the ticked button, so a point has to be read successfully
// before anything is sent for it.
BEGIN_MESSAGE_MAP(CDlgManSetYx, CDialog)
  ON_CBN_SELCHANGE(IDC_MANUAL_POINTS, OnSelChangePoints)
END_MESSAGE_MAP()

CDlgManSetYx::CDlgManSetYx(CWnd* parent, const CArray<tagPOINTITEM, tagPOINTITEM&>& points)
    : CDialog(IDD_MANUAL_ENTRY, parent) {
  for (INT_PTR i = 0; i < points.GetSize(); ++i) {
    tagPOINTITEM item = points[i];
    // Both texts are terminated in the copy because they are later handed on as C strings.
    item.szCode[sizeof item.szCode - 1] = '\0';
    item.szDesc[sizeof item.szDesc - 1] = '\0';
    m_Points.Add(item);
  }
}

void CDlgManSetYx::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_MANUAL_POINTS, m_PointList);
}

BOOL CDlgManSetYx::OnInitDialog() {
  // The base call runs DoDataExchange, which attaches m_PointList; the box cannot be filled before
  // it.
  CDialog::OnInitDialog();
  for (INT_PTR i = 0; i < m_Points.GetSize(); ++i) {
    // The box index is used directly as the index into m_Points, so the entries must keep the
    // order in which they are added here.
    m_PointList.AddString(m_Points[i].szDesc[0] ? m_Points[i].szDesc : m_Points[i].szCode);
    if (i == 0) {
      m_PointList.SetCurSel(0);
      // SetCurSel raises no CBN_SELCHANGE, so the first point has to be shown explicitly. An empty
      // list gets no selection and leaves m_szTable empty.
      ShowPointState(0);
    }
  }
  POINT cursor{};
  ::GetCursorPos(&cursor);
  CRect rect;
  GetWindowRect(&rect);
  MoveWindow(cursor.x + 10, cursor.y, rect.Width(), rect.Height(), TRUE);
  return TRUE;
}

void CDlgManSetYx::ShowPointState(int index) {
  // GetCurSel gives -1 when nothing is selected, which ends here.
  if (index < 0 || index >= m_Points.GetSize()) return;
  int value = 0;
  DWORD status = 0;
  char table[24] = {};
  if (!GetYXValue(m_Points[index].szCode, value, status, table, nullptr, nullptr)) {
    // Nothing is proposed for a point that cannot be read, and no earlier table stays behind.
    std::memset(m_szTable, 0, sizeof m_szTable);
    CheckDlgButton(IDC_MANUAL_OPEN, BST_UNCHECKED);
    CheckDlgButton(IDC_MANUAL_CLOSE, BST_UNCHECKED);
    return;
  }
  std::memcpy(m_szTable, table, sizeof m_szTable);
  m_szTable[sizeof m_szTable - 1] = '\0';
  // A value of 1 ticks open, so OnOK sends 0; a value of 0 ticks close, so OnOK sends 1.
  CheckDlgButton(IDC_MANUAL_OPEN, value != 0 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_MANUAL_CLOSE, value != 0 ? BST_UNCHECKED : BST_CHECKED);
}

void CDlgManSetYx::OnSelChangePoints() { ShowPointState(m_PointList.GetCurSel()); }

// CDialog::OnOK is not called, since it would end the modal loop.
void CDlgManSetYx::OnOK() {
  const int index = m_PointList.GetCurSel();
  // An empty table marks a point whose read failed.
  if (index < 0 || index >= m_Points.GetSize() || !m_szTable[0]) return;
  const bool close = IsDlgButtonChecked(IDC_MANUAL_CLOSE) == BST_CHECKED;
  const bool open = IsDlgButtonChecked(IDC_MANUAL_OPEN) == BST_CHECKED;
  if (!close && !open) return;
  const BYTE state = close ? 1 : 0;
  const char* code = m_Points[index].szCode;
  const std::string table = m_szTable;
  GateRequest request = Request("人工置入 修改", "ManualEntry", table, code, kAojDigital, 'S', NoRightText("设置变位"));
  request.value = std::to_string(state);
  request.owner = this;
  Send(request, [&](CScdCsi& c, const char* user) { return c.ManualEntry(user, table.c_str(), code, 0, &state, 0); });
}

void COperatorCommands::RunManualEntryDialog(CArray<tagPOINTITEM, tagPOINTITEM&>& list) {
  CDlgManSetYx dialog(m_Window.CommandOwner(), list);
  dialog.DoModal();
}
