// The gradient page.
#include "Drafton/pages/ShadowDlg.h"

#include <cstring>

#include "Drafton/Gradient.h"
#include "Drafton/pages/PageControls.h"
#include "pages_ids.h"
#include "graph/ObjectTypes.h"

namespace {

// The position of a name is the stored type value, and an ellipse is offered a prefix of the
// array, so entries must not be reordered.
const char* const kTypeNames[] = {"无渐变", "两色渐变", "三色渐变"};
// Here too the position is the stored value, 0 to 4.
const char* const kDirectionNames[] = {"上到下", "左到右", "左上到右下", "右上到左下", "中心到边"};

// Returns the array position of the text, or -1 when no name matches. Values are found by text and
// not by the combo's index, so they do not depend on how the list orders its entries.
template <class Names, size_t N>
int IndexOfName(const Names (&names)[N], const CString& text) {
  for (size_t i = 0; i < N; ++i) {
    if (text == names[i]) return static_cast<int>(i);
  }
  return -1;
}

// With no selection the text is empty, which equals none of the names, so IndexOfName turns it
// into -1.
CString SelectedText(CComboBox& list) {
  CString text;
  const int at = list.GetCurSel();
  if (at >= 0) list.GetLBText(at, text);
  return text;
}

}  // namespace

BEGIN_MESSAGE_MAP(CShadowDlg, CObjectPage)
  ON_CBN_SELCHANGE(IDC_SHADOW_TYPE, OnTypeChange)
END_MESSAGE_MAP()

CShadowDlg::CShadowDlg(CWnd* parent) : CObjectPage(IDD_SHADOW_PAGE, parent) {}

void CShadowDlg::DoDataExchange(CDataExchange* dx) {
  CObjectPage::DoDataExchange(dx);
  // The five controls are attached together, so the handle of the first stands for the others.
  if (!m_TypeList.m_hWnd) {
    DDX_Control(dx, IDC_SHADOW_TYPE, m_TypeList);
    DDX_Control(dx, IDC_SHADOW_DIRECTION, m_DirectionList);
    DDX_Control(dx, IDC_SHADOW_COLOR1, m_Color1List);
    DDX_Control(dx, IDC_SHADOW_COLOR2, m_Color2List);
    DDX_Control(dx, IDC_SHADOW_COLOR3, m_Color3List);
  }
}

// Loads the object's gradient, fills the lists and selects the stored values, then records what is
// shown. If the object has no usable gradient, the members keep the values they had.
BOOL CShadowDlg::OnInitDialog() {
  CObjectPage::OnInitDialog();
  TakeFromHost();
  GradientOf g(m_pObject);
  if (g.ok()) {
    m_nType = g.type();
    m_nDirection = g.direction();
    m_crColor1 = g.colour(0);
    m_crColor2 = g.colour(1);
    m_crColor3 = g.colour(2);
  }
  const bool ellipse = m_pObject && m_pObject->GetObjectShape() == SHAPE_ELLIPSE;
  m_TypeList.ResetContent();
  // An ellipse is offered the first two types and the first direction alone.
  for (int i = 0; i < (ellipse ? 2 : 3); ++i) m_TypeList.AddString(kTypeNames[i]);
  m_DirectionList.ResetContent();
  for (int i = 0; i < (ellipse ? 1 : 5); ++i) m_DirectionList.AddString(kDirectionNames[i]);
  // An ellipse has no entry for the later directions, so a stored 3 becomes 0 and selects the
  // first one.
  if (ellipse && m_nDirection >= 2) m_nDirection = 0;

  pages::ShowColour(m_Color1List, m_crColor1);
  pages::ShowColour(m_Color2List, m_crColor2);
  pages::ShowColour(m_Color3List, m_crColor3);
  // The range test comes before the array access: a stored 5 would index past the five names, so
  // it selects nothing instead.
  m_DirectionList.SetCurSel(m_nDirection <= 4 ? m_DirectionList.FindStringExact(-1, kDirectionNames[m_nDirection]) : -1);
  m_TypeList.SetCurSel(m_nType <= 2 ? m_TypeList.FindStringExact(-1, kTypeNames[m_nType]) : -1);
  // Passing false keeps the stored direction just selected, which true would replace with the
  // first entry.
  EnableForType(m_nType, false);

  // ApplyToList measures changes against these values, so they are taken after the selections have
  // been made.
  m_nTypeIndexShown = m_TypeList.GetCurSel();
  m_nDirectionIndexShown = m_DirectionList.GetCurSel();
  m_crShown[0] = m_crColor1;
  m_crShown[1] = m_crColor2;
  m_crShown[2] = m_crColor3;
  return TRUE;
}

// Type 0 disables the direction and the colours, type 1 enables the direction and two colours, and
// type 2 enables the third colour as well. A type outside 0 to 2 leaves the controls as they are.
void CShadowDlg::EnableForType(int type, bool selectFirstDirection) {
  if (type < 0 || type > 2) return;
  m_DirectionList.EnableWindow(type > 0);
  m_Color1List.EnableWindow(type > 0);
  m_Color2List.EnableWindow(type > 0);
  m_Color3List.EnableWindow(type == 2);
  if (selectFirstDirection && type > 0) m_DirectionList.SetCurSel(0);
}

// A type picked by the user moves the direction back to the first entry, unless the type is 0.
void CShadowDlg::OnTypeChange() {
  const int type = IndexOfName(kTypeNames, SelectedText(m_TypeList));
  if (type < 0) return;
  m_nType = static_cast<BYTE>(type);
  EnableForType(type, true);
}

// Moves the selections into the members. With type 0 the direction and colours are not read, so
// the loaded ones are kept and written back unchanged. A list without a selection keeps the loaded
// type or direction.
void CShadowDlg::TakeFromLists() {
  const int type = IndexOfName(kTypeNames, SelectedText(m_TypeList));
  if (type >= 0) m_nType = static_cast<BYTE>(type);
  if (m_nType > 0) {
    const int direction = IndexOfName(kDirectionNames, SelectedText(m_DirectionList));
    if (direction >= 0) m_nDirection = static_cast<BYTE>(direction);
    pages::SelectedColour(m_Color1List, &m_crColor1);
    pages::SelectedColour(m_Color2List, &m_crColor2);
    pages::SelectedColour(m_Color3List, &m_crColor3);
  }
}

// Writes the type, direction and colours whether or not they were edited, unlike ApplyToList.
void CShadowDlg::ApplyToObject() {
  TakeFromLists();
  GradientOf g(m_pObject);
  if (!g.ok()) return;
  g.setType(m_nType);
  g.setDirection(m_nDirection);
  g.setColour(0, m_crColor1);
  g.setColour(1, m_crColor2);
  g.setColour(2, m_crColor3);
}

// Writes to the listed objects just what differs from the state recorded in OnInitDialog, so
// settings the user left alone can go on differing from object to object.
void CShadowDlg::ApplyToList() {
  const int type = IndexOfName(kTypeNames, SelectedText(m_TypeList));
  if (type >= 0) m_nType = static_cast<BYTE>(type);
  const bool typeChanged = m_TypeList.GetCurSel() != m_nTypeIndexShown;
  const bool directionChanged = m_DirectionList.GetCurSel() != m_nDirectionIndexShown;
  const int direction = IndexOfName(kDirectionNames, SelectedText(m_DirectionList));
  // Seeded with the colours shown, so that an entry SelectedColour leaves alone compares equal
  // below and is not written.
  COLORREF colours[3] = {m_crShown[0], m_crShown[1], m_crShown[2]};
  pages::SelectedColour(m_Color1List, &colours[0]);
  pages::SelectedColour(m_Color2List, &colours[1]);
  pages::SelectedColour(m_Color3List, &colours[2]);
  for (int i = 0; i < m_ObjList.GetListLen(); ++i) {
    GradientOf g(static_cast<CBaseObj*>(m_ObjList.GetNth(i)));
    if (!g.ok()) continue;
    if (typeChanged) g.setType(m_nType);
    if (directionChanged && direction >= 0) g.setDirection(static_cast<BYTE>(direction));
    for (int c = 0; c < 3; ++c) {
      // Colours are compared one by one: changing the second alone leaves the first and third of
      // the objects as they were.
      if (colours[c] != m_crShown[c]) g.setColour(c, colours[c]);
    }
  }
}
