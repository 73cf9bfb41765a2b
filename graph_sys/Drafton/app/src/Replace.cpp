// The find-and-replace text dialog and the batch replace over a canvas's selection.
#include "Drafton/Replace.h"

#include <memory>
#include <utility>

#include "Drafton/CanvasStep.h"
#include "Drafton/HotLinkTextCommand.h"
#include "Drafton/PublicEdit.h"
#include "Drafton/URCommand.h"
#include "Drafton/ViewWnd.h"
#include "EasyList.h"
#include "afxcontrols.h"
#include "app_ids.h"
#include "compat/gbk.h"
#include "graph/BarObj.h"
#include "graph/BaseObj.h"
#include "graph/FeatureLayer.h"
#include "graph/HotLink.h"
#include "graph/ImageObj.h"
#include "graph/ObjectTypes.h"
#include "graph/PieGrp.h"
#include "graph/PointObj.h"
#include "graph/PowerBase.h"
#include "graph/StatusObj.h"
#include "graph/TextObj.h"
#include "graph/VGGraph.h"
#include "graph/YaoCeObj.h"
#include "graph/YaokongObj.h"

namespace drafton {

// Replaces text in the selected objects of a canvas and holds the two dialogs that ask for it.
// CChangeDialog::Replace reads the controls, notes the selected objects in a canvas step, and then
// ReplaceInObjects changes each object's hot links, scripts and own codes, as far as the kind
// flags allow. Hot link changes are gathered through m_pHotLinkChanges and handed to the step as a
// command of their own. All replacing ends in ReplaceText, with ReplaceInBlock around it for data
// stored as padded blocks. CReplaceDialog only collects a scope and two texts.
std::string ReplaceText(std::string_view text, std::string_view from, std::string_view to) {
  // With an empty search text a hit would move pos on by zero bytes and the loop could not
  // advance.
  if (from.empty()) return std::string(text);
  std::string out;
  size_t pos = 0;
  for (;;) {
    const long hit = gbk::Find(text, from, pos);
    if (hit < 0) break;
    out.append(text.substr(pos, static_cast<size_t>(hit) - pos));
    out.append(to);
    // The search goes on behind the hit in the source text, so inserted text is not searched
    // again: replacing A by AA turns AB into AAB and stops.
    pos = static_cast<size_t>(hit) + from.size();
  }
  out.append(text.substr(pos));
  return out;
}

// Returns the replaced text as a block for the objects' length and data setters. Null data or a
// length of zero or less counts as empty text, which still gives a block of eight zero bytes.
std::string ReplaceInBlock(const char* data, int length, std::string_view from, std::string_view to) {
  std::string_view text;
  if (data != nullptr && length > 0) text = std::string_view(data, gbk::FieldLength(data, static_cast<size_t>(length)));
  std::string out = ReplaceText(text, from, to);
  // Rounds up to the next multiple of 8 that is larger than the text, so at least one zero byte
  // follows it: 5 bytes become 8, and 8 become 16.
  out.resize(out.size() / 8 * 8 + 8, '\0');
  return out;
}

}  // namespace drafton

struct CChangeDialog::HotLinkChange {
  CURHotLinkTextCommand::Entry entry;
};

// ------------------------------------------------------------------------------------------------
BEGIN_MESSAGE_MAP(CReplaceDialog, CDialog)
ON_BN_CLICKED(IDC_RT_SELECTED, OnSelected)
ON_BN_CLICKED(IDC_RT_ALL, OnAll)
END_MESSAGE_MAP()

CReplaceDialog::CReplaceDialog(CWnd* pParent) : CDialog(IDD_REPLACE_TEXT, pParent) {}

BOOL CReplaceDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  CheckRadioButton(IDC_RT_SELECTED, IDC_RT_ALL, m_nScope == 0 ? IDC_RT_ALL : IDC_RT_SELECTED);
  SetDlgItemText(IDC_RT_FIND, m_strFind);
  SetDlgItemText(IDC_RT_REPLACE, m_strReplace);
  return TRUE;
}

// The scope is stored at the click, 1 for the selection and 0 for all, while the texts are stored
// in OnOK.
void CReplaceDialog::OnSelected() { m_nScope = 1; }
void CReplaceDialog::OnAll() { m_nScope = 0; }

void CReplaceDialog::OnOK() {
  // The texts are fetched before CDialog::OnOK closes the dialog, so that the caller can read them
  // from the members.
  GetDlgItemText(IDC_RT_FIND, m_strFind);
  GetDlgItemText(IDC_RT_REPLACE, m_strReplace);
  CDialog::OnOK();
}

// ------------------------------------------------------------------------------------------------
CChangeDialog::CChangeDialog(CWnd* pParent) : CDialog(IDD_BATCH_REPLACE, pParent) {}

namespace {
// Ties a check box to the flag it stands for, through a pointer to member.
struct KindBox {
  int id;
  int CChangeDialog::*flag;
};
// OnInitDialog and ReadControls both walk this table, so a row added here is shown and read back
// without further code.
const KindBox kKindBoxes[] = {
    {IDC_BR_DIGITAL, &CChangeDialog::m_bDigital},   {IDC_BR_TEXT, &CChangeDialog::m_bText},
    {IDC_BR_REMOTE, &CChangeDialog::m_bRemote},     {IDC_BR_ANALOG, &CChangeDialog::m_bAnalog},
    {IDC_BR_SCRIPT, &CChangeDialog::m_bScript},     {IDC_BR_BAR, &CChangeDialog::m_bBar},
    {IDC_BR_REALTIME, &CChangeDialog::m_bRealTime}, {IDC_BR_PIE, &CChangeDialog::m_bPie},
    {IDC_BR_HOTLINK, &CChangeDialog::m_bHotLink},   {IDC_BR_STATUS, &CChangeDialog::m_bStatusPoint},
    {IDC_BR_BUS, &CChangeDialog::m_bBus},           {IDC_BR_BITMAP, &CChangeDialog::m_bBitmap},
};
}  // namespace

BOOL CChangeDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  for (const KindBox& box : kKindBoxes) CheckDlgButton(box.id, this->*box.flag ? BST_CHECKED : BST_UNCHECKED);
  SetDlgItemText(IDC_BR_BEFORE, m_strBefore);
  SetDlgItemText(IDC_BR_AFTER, m_strAfter);
  return TRUE;
}

void CChangeDialog::ReadControls() {
  // Without a window the members keep the values they were given, so Replace can also run on flags
  // and texts set by the caller.
  if (!GetSafeHwnd()) return;
  for (const KindBox& box : kKindBoxes) this->*box.flag = IsDlgButtonChecked(box.id) == BST_CHECKED ? 1 : 0;
  GetDlgItemText(IDC_BR_BEFORE, m_strBefore);
  GetDlgItemText(IDC_BR_AFTER, m_strAfter);
}

// Needs m_pViewWnd; m_pGraph may be null, and then hot links are left out. The order matters: copy
// the selection, note the objects in the step, replace, then commit.
void CChangeDialog::Replace() {
  ReadControls();
  if (!m_pViewWnd) {
    AfxMessageBox("替换失败!", MB_OK | MB_ICONINFORMATION);
    return;
  }
  // The selection as it stands: the replacement never changes it, but the canvas's own list is
  // not walked while objects change.
  CEasyList objects;
  if (CEasyList* selection = m_pViewWnd->GetSelection()) {
    for (int i = 0; i < selection->GetListLen(); ++i) objects.AddLast(selection->GetNth(i));
  }
  // One step: the objects it may change are noted before the change.
  CCanvasStep step(m_pViewWnd, "替换");
  for (int i = 0; i < objects.GetListLen(); ++i) step.Changes(static_cast<CBaseObj*>(objects.GetNth(i)));
  std::vector<HotLinkChange> links;
  // Points at a local list just for the call below and is cleared again before that list goes.
  // While it is null, ReplaceHotLinks changes links without recording them.
  m_pHotLinkChanges = &links;
  ReplaceInObjects(&objects, m_strBefore, m_strAfter);
  m_pHotLinkChanges = nullptr;

  std::vector<CURHotLinkTextCommand::Entry> changed;
  for (HotLinkChange& c : links) {
    // Each link attached to a selected object was recorded, even where the search text did not
    // occur; those entries are dropped here so that they make no command.
    if (c.entry.Changed()) changed.push_back(c.entry);
  }
  if (step.HasChanges() || !changed.empty()) {
    // The condition is evaluated before the chosen branch, so changed is tested while it still
    // holds its entries and is moved from only afterwards.
    step.Commit(changed.empty() ? nullptr : new CURHotLinkTextCommand(m_pViewWnd, std::move(changed)));
    m_pViewWnd->RedrawAll();
  }
  AfxMessageBox("替换完成!", MB_OK | MB_ICONINFORMATION);
}

// An object's links are found by searching the hot link lists of all the graph's layers for those
// attached to it. The caller has checked m_pGraph.
void CChangeDialog::ReplaceHotLinks(CBaseObj* obj, std::string_view before, std::string_view after) {
  CEasyList* layers = m_pGraph->GetAllFeatureLayers();
  for (int i = 0; layers && i < layers->GetListLen(); ++i) {
    auto* layer = static_cast<CFeatureLayer*>(layers->GetNth(i));
    CEasyList* hotLinks = layer ? layer->GetHotLinkList() : nullptr;
    for (int j = 0; hotLinks && j < hotLinks->GetListLen(); ++j) {
      auto* link = static_cast<CHotLink*>(hotLinks->GetNth(j));
      if (!link || link->GetAttachObj() != obj) continue;
      // The entry takes the old texts first, at index 0, and the replacement works from them;
      // TakeAfter then records what the link holds once both setters have run.
      HotLinkChange change{CURHotLinkTextCommand::Entry::Of(link)};
      link->SetLinkString(drafton::ReplaceText(change.entry.target[0], before, after).c_str());
      link->SetLinkNote(drafton::ReplaceText(change.entry.note[0], before, after).c_str());
      change.entry.TakeAfter(link);
      if (m_pHotLinkChanges) m_pHotLinkChanges->push_back(std::move(change));
    }
  }
}

// Picks the fields by the object's shape. The casts guard against an object whose class does not
// fit its shape, and an object whose kind flag is off is left alone.
void CChangeDialog::ReplaceOwnData(CBaseObj* obj, std::string_view before, std::string_view after) {
  // A null text is treated as empty, so getters that return a plain pointer can be passed straight
  // in.
  auto replaced = [&](const char* text) {
    return CString(drafton::ReplaceText(text ? std::string_view(text) : std::string_view(), before, after).c_str());
  };
  auto replacedS = [&](const CString& text) { return replaced(static_cast<LPCTSTR>(text)); };
  switch (obj->GetObjectShape()) {
    case SHAPE_TEXT:
      if (auto* text = dynamic_cast<CTextObj*>(obj); text && m_bText) text->SetText(replacedS(text->GetText()));
      break;
    case SHAPE_IMAGE:
      if (auto* image = dynamic_cast<CImageObj*>(obj); image && m_bBitmap) {
        image->SetImageFile(replacedS(image->GetImageFile()));
      }
      break;
    case SHAPE_POINTDEVICE: {
      CPowerBase* power = GetPowerBase(obj);
      auto* point = dynamic_cast<CPointObj*>(obj);
      // Both views of the object are needed, the power base for its codes and the point object for
      // its parameter block; if either is missing, nothing is changed.
      if (!m_bDigital || !power || !point) break;
      power->SetDevCode(replacedS(power->GetDevCode()));
      power->SetYXCode(replacedS(power->GetYXCode()));
      power->SetAttchCode(replaced(power->GetAttchCode()));
      const std::string block = drafton::ReplaceInBlock(point->GetParamData(), point->GetParamLen(), before, after);
      // The length is set before the data, in the same order as for the scripts, and includes the
      // zero padding.
      point->SetParamLen(static_cast<short>(block.size()));
      point->SetParamData(block.data());
      break;
    }
    case SHAPE_BUSLINE:
      if (CPowerBase* power = GetPowerBase(obj); power && m_bBus) power->SetDevCode(replacedS(power->GetDevCode()));
      break;
    case SHAPE_YAOCE:
      if (auto* yc = dynamic_cast<CYaoCeObj*>(obj); yc && m_bAnalog) yc->SetYCCode(replacedS(yc->GetYCCode()));
      break;
    case SHAPE_BAR:
      if (auto* bar = dynamic_cast<CBarObj*>(obj); bar && m_bBar) bar->SetBarCode(replaced(bar->GetBarCode()));
      break;
    case SHAPE_STATUS:
      if (auto* status = dynamic_cast<CStatusObj*>(obj); status && m_bDigital) {
        status->SetStatusCode(replacedS(status->GetStatusCode()));
      }
      break;
    case SHAPE_PIEGRP:
      if (auto* pie = dynamic_cast<CPieGrp*>(obj); pie && m_bPie) {
        for (int i = 0; i < pie->GetPieNum(); ++i) {
          STRUCT_ONEPIE_INFO* info = pie->GetOnePieInfo(static_cast<unsigned>(i));
          if (!info) continue;
          // The code sits in a fixed-size array inside the pie's own record, so it is read and
          // written in place with the array's size as the limit.
          const std::string code = drafton::ReplaceText(
              gbk::FieldText(info->szPointCode, sizeof info->szPointCode), before, after);
          gbk::CopyToField(info->szPointCode, sizeof info->szPointCode, code);
        }
      }
      break;
    case SHAPE_REALSTRING:
      if (auto* real = dynamic_cast<CRealStringObj*>(obj); real && m_bRealTime) {
        real->SetRealStringCode(replacedS(real->GetRealStringCode()));
      }
      break;
    case SHAPE_YAOKONG:
      if (auto* yk = dynamic_cast<CYaokongObj*>(obj); yk && m_bRemote) {
        yk->SetYKCode(static_cast<LPCTSTR>(replaced(yk->GetYKCode())));
        yk->SetAttchYx(static_cast<LPCTSTR>(replaced(yk->GetAttchYx())));
        // The object numbers its two pictures 1 and 2; setting one also shows it, so the picture
        // shown is put back afterwards.
        const int shown = yk->GetDisplayType();
        for (int which : {1, 2}) yk->SetBmpFile(which, static_cast<LPCTSTR>(replaced(yk->GetBmpFile(which))));
        // The value passed is one less than the value read: 2 from GetDisplayType goes back as 1.
        yk->SetDisplayType(shown - 1);
      }
      break;
    default:
      break;
  }
}

void CChangeDialog::ReplaceInObjects(CEasyList* objects, const char* before, const char* after) {
  if (!objects) return;
  // A null text becomes an empty one. With an empty search text the strings come out unchanged.
  const std::string from = before ? before : "";
  const std::string to = after ? after : "";
  for (int i = 0; i < objects->GetListLen(); ++i) {
    auto* obj = static_cast<CBaseObj*>(objects->GetNth(i));
    if (!obj) continue;
    if (m_bHotLink && m_pGraph) ReplaceHotLinks(obj, from, to);
    if (m_bScript) {
      // The three scripts differ only in their data, length and setters, so a table of member
      // pointers lets one loop handle them.
      struct Script {
        char* data;
        int length;
        void (CBaseObj::*setLen)(int);
        void (CBaseObj::*setData)(const char*);
      } scripts[] = {
          {obj->m_pScriptData, obj->GetScriptLen(), &CBaseObj::SetScriptLen, &CBaseObj::SetScriptData},
          {obj->m_pScriptDataRun, obj->GetScriptLenRun(), &CBaseObj::SetScriptLenRun, &CBaseObj::SetScriptDataRun},
          {obj->m_pScriptDataPoint, obj->GetScriptLenPoint(), &CBaseObj::SetScriptLenPoint,
           &CBaseObj::SetScriptDataPoint},
      };
      for (const Script& s : scripts) {
        // An empty script is skipped, since ReplaceInBlock would turn it into eight zero bytes and
        // give the object a script it did not have.
        if (s.length <= 0 || !s.data) continue;
        // The new block is complete before either setter runs, so it does not depend on what they
        // do with the old data.
        const std::string block = drafton::ReplaceInBlock(s.data, s.length, from, to);
        (obj->*s.setLen)(static_cast<int>(block.size()));
        (obj->*s.setData)(block.data());
      }
    }
    ReplaceOwnData(obj, from, to);
  }
}
