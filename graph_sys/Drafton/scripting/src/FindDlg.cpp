// The object find dialog: lists objects of a kind, or those with hot links or scripts, and
// replaces a text in their codes, hot-link texts and scripts. A result longer than its field is
// not stored; the skipped fields are listed in one message. A replace that changed anything is one
// step "替换" on the canvas (the objects' images and the hot-link texts), marks the project
// modified and redraws.
#include "Drafton/scripting/FindDlg.h"

#include <cstring>
#include <vector>

#include "Drafton/CanvasStep.h"
#include "Drafton/ObjectLinkDialogs.h"
#include "Drafton/PublicEdit.h"
#include "Drafton/ViewWnd.h"
#include "Drafton/scripting/Scripting.h"
#include "compat/gbk.h"
#include "graph/BarObj.h"
#include "graph/FeatureLayer.h"
#include "graph/GraphGUI.h"
#include "graph/HotLink.h"
#include "graph/PieGrp.h"
#include "graph/PowerBase.h"
#include "graph/StatusObj.h"
#include "graph/TextObj.h"
#include "graph/VGGraph.h"
#include "graph/YaoCeObj.h"
#include "graph/YaokongObj.h"
#include "scripting_ids.h"
#include "graph/ObjectTypes.h"

namespace drafton {
// Walks the text one whole character at a time, so the second byte of a double-byte character is
// never tried as the start of a match. Replaced text is not searched again: "aaa" with "aa"
// replaced by "b" gives "b" at 0, continues at 2 and ends as "ba".
std::string ReplaceGbkText(std::string_view text, std::string_view find, std::string_view replace) {
  // An empty find would match at every position without moving i, and the loop would never end.
  if (find.empty()) return std::string(text);
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    // Near the end compare sees only the bytes that are left, so a remainder shorter than find
    // cannot match.
    if (text.compare(i, find.size(), find) == 0) {
      // The match must end on a character boundary of the text too.
      size_t end = i;
      while (end < i + find.size()) end += gbk::CharLength(text.data() + end, text.size() - end);
      // If find ends on the first byte of a double-byte character, end lands one byte past the
      // match. The match is then refused and the character copied whole.
      if (end == i + find.size()) {
        out.append(replace);
        i = end;
        continue;
      }
    }
    // The loop relies on a length of at least 1 here to move forward.
    const size_t n = gbk::CharLength(text.data() + i, text.size() - i);
    out.append(text.substr(i, n));
    i += n;
  }
  return out;
}
}  // namespace drafton

namespace {
// The shape becomes the item data of the combo box. Shape 0 marks the entries that OnFind tells
// apart by name instead.
struct Kind {
  const char* name;
  int shape;
};
// Some of these names are compared as text in OnSelchangeObjType, OnFind and OnReplace; a changed
// name has to change there as well.
const Kind kKinds[] = {{"点设备", SHAPE_POINTDEVICE},
                       {"模拟量", SHAPE_YAOCE},
                       {"遥控", SHAPE_YAOKONG},
                       {"状态量", SHAPE_STATUS},
                       {"文本", SHAPE_TEXT},
                       {"棒图点", SHAPE_BAR},
                       {"实时量点", SHAPE_REALSTRING},
                       {"饼图点", SHAPE_PIEGRP},
                       {"母线", SHAPE_BUSLINE},
                       {"热链接", 0},
                       {"脚本", 0}};

// These sizes are in bytes and include the terminating zero, so a code of 23 bytes is the longest
// that fits kCodeField.
constexpr size_t kCodeField = 24;
constexpr size_t kAttachStatusField = 40;
constexpr size_t kPictureField = 64;
constexpr size_t kControlTextField = 256;

CString Trimmed(CString text) {
  text.TrimLeft();
  text.TrimRight();
  return text;
}

// Pairs the length getter of a script with its kind, so that ReplaceInScripts handles the three
// scripts of an object in one loop.
struct ScriptField {
  char* CBaseObj::*data;
  int (CBaseObj::*length)();
  drafton::ObjectScriptKind kind;
};
const ScriptField kScripts[] = {
    {&CBaseObj::m_pScriptData, &CBaseObj::GetScriptLen, drafton::kEventScript},
    {&CBaseObj::m_pScriptDataRun, &CBaseObj::GetScriptLenRun, drafton::kRunScript},
    {&CBaseObj::m_pScriptDataPoint, &CBaseObj::GetScriptLenPoint, drafton::kPointScript},
};
}  // namespace

BEGIN_MESSAGE_MAP(CFindDlg, CDialog)
  ON_BN_CLICKED(IDC_FIND_START, OnFind)
  ON_CBN_SELCHANGE(IDC_FIND_KIND, OnSelchangeObjType)
  ON_BN_CLICKED(IDC_FIND_REPLACE, OnReplace)
  ON_NOTIFY(NM_DBLCLK, IDC_FIND_RESULTS, OnResultDblClk)
END_MESSAGE_MAP()

CFindDlg::CFindDlg(CWnd* pParent) : CDialog(IDD_FIND_OBJECTS, pParent) {}
CFindDlg::~CFindDlg() {
  // The list only refers to objects of the display; emptying it must leave the objects themselves
  // alone.
  m_lstFound.DelAll(nullptr);
}

void CFindDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_FIND_RESULTS, m_listResult);
  DDX_Control(pDX, IDC_FIND_KIND, m_comboObjType);
  // The count and the kind name reach the screen only through UpdateData(FALSE), which is why
  // ClearResults and OnFind end with it.
  DDX_Text(pDX, IDC_FIND_COUNT, m_nFoundCount);
  DDX_Text(pDX, IDC_FIND_KIND_NAME, m_strFoundType);
}

BOOL CFindDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_listResult.SetExtendedStyle(m_listResult.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  m_lstFound.DelAll(nullptr);
  for (const Kind& kind : kKinds) {
    const int at = m_comboObjType.AddString(kind.name);
    // The shape goes to the index AddString returned, which need not be the table's index if the
    // box sorts its entries.
    m_comboObjType.SetItemData(at, static_cast<DWORD_PTR>(kind.shape));
  }
  CRect client;
  m_listResult.GetClientRect(&client);
  // Three equal columns, slightly narrowed: a client width of 302 gives 302 / 3 - 2 = 98 each.
  const int width = client.Width() / 3 - 2;
  m_listResult.InsertColumn(0, "名称", LVCFMT_LEFT, width);
  m_listResult.InsertColumn(1, "代码", LVCFMT_LEFT, width);
  m_listResult.InsertColumn(2, "位置", LVCFMT_LEFT, width);
  const int first = m_comboObjType.FindStringExact(-1, "点设备");
  m_comboObjType.SetCurSel(first >= 0 ? first : 0);
  // SetCurSel sends no selection-change message, so the handler is called directly to start with
  // empty results.
  OnSelchangeObjType();
  return TRUE;
}

void CFindDlg::ClearResults() {
  m_lstFound.DelAll(nullptr);
  m_listResult.DeleteAllItems();
  m_nFoundCount = 0;
  m_strFoundType = "";
  UpdateData(FALSE);
}

void CFindDlg::OnSelchangeObjType() {
  const int chosen = m_comboObjType.GetCurSel();
  if (chosen < 0) return;
  CString text;
  m_comboObjType.GetLBText(chosen, text);
  text = Trimmed(text);
  // Choosing the kind already listed keeps its results, except for "点设备", which clears them each
  // time. After a clear m_strFoundType is empty, so the next choice clears again.
  if (text == "点设备" || text != m_strFoundType) ClearResults();
}

// Rebuilds the results from the display and refills the rows. OnReplace calls it too, so the rows
// show the texts after the change. Row i of the list control stands for entry i of m_lstFound;
// OnReplace and OnResultDblClk index by row and depend on that order, so the control must not be
// sorted on its own.
void CFindDlg::OnFind() {
  m_lstFound.DelAll(nullptr);
  const int chosen = m_comboObjType.GetCurSel();
  if (chosen < 0) return;
  m_comboObjType.GetLBText(chosen, m_strFoundType);
  const short kind = static_cast<short>(m_comboObjType.GetItemData(chosen));
  if (kind == 0 && m_strFoundType == "热链接") {
    CollectHotLinkObjects();
  } else if (kind == 0 && m_strFoundType == "脚本") {
    CollectScriptObjects();
  } else if (m_pViewWnd) {
    m_pViewWnd->CollectObjectsByShape(kind, -1, &m_lstFound);
  }
  m_nFoundCount = m_lstFound.GetListLen();
  m_listResult.DeleteAllItems();
  for (int i = 0; i < m_lstFound.GetListLen(); ++i) {
    auto* obj = static_cast<CBaseObj*>(m_lstFound.GetNth(i));
    const int row = m_listResult.InsertItem(i, obj->GetObjectName());
    CString code;
    // Results for hot links and scripts can be of any shape, so this also covers shapes that
    // kKinds does not offer, such as SHAPE_SIGN and SHAPE_POWERLINE. A shape without a case, a pie
    // group for one, leaves the code column blank.
    switch (obj->GetObjectShape()) {
      case SHAPE_TEXT:
        if (auto* text = dynamic_cast<CTextObj*>(obj)) code = text->GetText();
        break;
      case SHAPE_POINTDEVICE:
      case SHAPE_SIGN:
        if (CPowerBase* power = GetPowerBase(obj)) code = power->GetYXCode();
        break;
      case SHAPE_BUSLINE:
      case SHAPE_POWERLINE:
        if (CPowerBase* power = GetPowerBase(obj)) code = power->GetDevCode();
        break;
      case SHAPE_YAOCE:
        if (auto* yc = dynamic_cast<CYaoCeObj*>(obj)) code = yc->GetYCCode();
        break;
      case SHAPE_BAR:
        if (auto* bar = dynamic_cast<CBarObj*>(obj)) code = bar->GetBarCode();
        break;
      case SHAPE_STATUS:
        if (auto* status = dynamic_cast<CStatusObj*>(obj)) code = status->GetStatusCode();
        break;
      case SHAPE_REALSTRING:
        if (auto* real = dynamic_cast<CRealStringObj*>(obj)) code = real->GetRealStringCode();
        break;
      case SHAPE_YAOKONG:
        if (auto* yk = dynamic_cast<CYaokongObj*>(obj)) code = yk->GetYKCode();
        break;
      default:
        break;
    }
    m_listResult.SetItemText(row, 1, code);
    // The position shown is the middle of the object's box, cut to whole numbers: left 10 and
    // right 21 give 15.
    const CFRect box = obj->GetPosition(0);
    CString where;
    where.Format("%d, %d", static_cast<int>((box.left + box.right) / 2), static_cast<int>((box.top + box.bottom) / 2));
    m_listResult.SetItemText(row, 2, where);
  }
  // Marks the first row, so a replace limited to the selected row has a target before the user
  // clicks one.
  if (m_nFoundCount > 0) m_listResult.SetSelectionMark(0);
  UpdateData(FALSE);
}

void CFindDlg::CollectHotLinkObjects() {
  CVGGraph* graph = m_pViewWnd ? m_pViewWnd->GetWndMap() : nullptr;
  if (!graph) return;
  CEasyList* layers = graph->GetAllFeatureLayers();
  for (int i = 0; i < layers->GetListLen(); ++i) {
    CEasyList* links = static_cast<CFeatureLayer*>(layers->GetNth(i))->GetHotLinkList();
    for (int j = 0; j < links->GetListLen(); ++j) {
      // An object is added once for each of its links, so one with two links takes two rows. Links
      // attached to no object are passed over.
      if (CBaseObj* obj = static_cast<CHotLink*>(links->GetNth(j))->GetAttachObj()) m_lstFound.AddLast(obj);
    }
  }
}

// Goes through the objects of each layer, so an object is listed once however many of its three
// scripts it has.
void CFindDlg::CollectScriptObjects() {
  CVGGraph* graph = m_pViewWnd ? m_pViewWnd->GetWndMap() : nullptr;
  if (!graph) return;
  CEasyList* layers = graph->GetAllFeatureLayers();
  for (int i = 0; i < layers->GetListLen(); ++i) {
    const CEasyList* objects = static_cast<CFeatureLayer*>(layers->GetNth(i))->GetObjects();
    for (int j = 0; j < objects->GetListLen(); ++j) {
      auto* obj = static_cast<CBaseObj*>(objects->GetNth(j));
      if (obj->GetScriptLen() > 0 || obj->GetScriptLenRun() > 0 || obj->GetScriptLenPoint() != 0) m_lstFound.AddLast(obj);
    }
  }
}

namespace {
// One field's replacement: the new text, or the old one when the new would not fit (noted).
class FieldReplacer {
 public:
  // Holds one find and replace pair for a whole run and reports back through the dialog's
  // m_Skipped and m_bChanged. A null find becomes an empty one, which changes nothing.
  FieldReplacer(CFindDlg* dialog, const char* find, const char* replace)
      : dialog_(dialog), find_(find ? find : ""), replace_(replace ? replace : "") {}

  // fieldSize 0: no limit.
  CString Apply(CBaseObj* obj, const char* fieldName, const char* current, size_t fieldSize) {
    const std::string before = current ? current : "";
    const std::string after = drafton::ReplaceGbkText(before, find_, replace_);
    // The limit counts bytes and leaves room for the terminating zero: in a field of 24, a result
    // of 23 bytes is kept and one of 24 is refused.
    if (fieldSize && after.size() >= fieldSize) {
      CString line;
      line.Format("%s(%s)", obj ? obj->GetObjectName() : "", fieldName);
      dialog_->m_Skipped.Add(line);
      return CString(before.c_str());
    }
    // Set but never cleared here, so it adds up over all fields of a run; OnReplace clears it
    // before the run starts.
    if (after != before) dialog_->m_bChanged = 1;
    return CString(after.c_str());
  }

 private:
  CFindDlg* dialog_;
  std::string find_;
  std::string replace_;
};
}  // namespace

// The shape decides which fields are searched. Each setter is called whether or not anything
// matched, because Apply hands back the old text when there is no match or the result does not
// fit.
void CFindDlg::ReplaceInObject(CBaseObj* obj, const char* find, const char* replace) {
  if (!obj) return;
  FieldReplacer r(this, find, replace);
  switch (obj->GetObjectShape()) {
    case SHAPE_TEXT:
      if (auto* text = dynamic_cast<CTextObj*>(obj)) text->SetText(r.Apply(obj, "文本", text->GetText(), 0));
      break;
    case SHAPE_POINTDEVICE:
    case SHAPE_SIGN:
      if (CPowerBase* power = GetPowerBase(obj)) {
        // Each field is checked on its own, so one may be skipped as too long while the others
        // still change.
        power->SetDevCode(r.Apply(obj, "设备代码", power->GetDevCode(), kCodeField));
        power->SetYXCode(r.Apply(obj, "遥信代码", power->GetYXCode(), kCodeField));
        power->SetAttchCode(r.Apply(obj, "控制文本", power->GetAttchCode(), kControlTextField));
      }
      break;
    case SHAPE_BUSLINE:
      if (CPowerBase* power = GetPowerBase(obj)) power->SetDevCode(r.Apply(obj, "设备代码", power->GetDevCode(), kCodeField));
      break;
    case SHAPE_YAOCE:
      if (auto* yc = dynamic_cast<CYaoCeObj*>(obj)) yc->SetYCCode(r.Apply(obj, "模拟量代码", yc->GetYCCode(), kCodeField));
      break;
    case SHAPE_BAR:
      if (auto* bar = dynamic_cast<CBarObj*>(obj)) bar->SetBarCode(r.Apply(obj, "棒图代码", bar->GetBarCode(), kCodeField));
      break;
    case SHAPE_STATUS:
      if (auto* status = dynamic_cast<CStatusObj*>(obj))
        status->SetStatusCode(r.Apply(obj, "状态量代码", status->GetStatusCode(), kCodeField));
      break;
    case SHAPE_PIEGRP:
      if (auto* pie = dynamic_cast<CPieGrp*>(obj)) {
        for (int i = 0; i < pie->GetPieNum(); ++i) {
          STRUCT_ONEPIE_INFO* info = pie->GetOnePieInfo(static_cast<unsigned>(i));
          if (!info) continue;
          // The code sits in a fixed array, so it is read with the array's size as the bound. The
          // result is a separate string, which lets the array be cleared before it is written
          // again.
          const CString code =
              r.Apply(obj, "饼图代码", gbk::FieldText(info->szPointCode, sizeof info->szPointCode).c_str(), kCodeField);
          // Without this, a shorter code could leave bytes of the old one behind its end.
          std::memset(info->szPointCode, 0, sizeof info->szPointCode);
          gbk::CopyToField(info->szPointCode, sizeof info->szPointCode, static_cast<const char*>(code));
        }
      }
      break;
    case SHAPE_REALSTRING:
      if (auto* real = dynamic_cast<CRealStringObj*>(obj))
        real->SetRealStringCode(r.Apply(obj, "实时量代码", real->GetRealStringCode(), kCodeField));
      break;
    case SHAPE_YAOKONG:
      if (auto* yk = dynamic_cast<CYaokongObj*>(obj)) {
        yk->SetYKCode(r.Apply(obj, "遥控代码", yk->GetYKCode(), kCodeField));
        yk->SetAttchYx(r.Apply(obj, "关联遥信", yk->GetAttchYx(), kAttachStatusField));
        // The pictures are numbered from 1.
        yk->SetBmpFile(1, r.Apply(obj, "图片文件1", yk->GetBmpFile(1), kPictureField));
        yk->SetBmpFile(2, r.Apply(obj, "图片文件2", yk->GetBmpFile(2), kPictureField));
      }
      break;
    default:
      break;
  }
}

// A null object means every hot link of the display, including links attached to no object;
// otherwise only the links of that object are touched.
void CFindDlg::ReplaceInHotLinks(CBaseObj* object, const char* find, const char* replace) {
  CVGGraph* graph = m_pViewWnd ? m_pViewWnd->GetWndMap() : nullptr;
  if (!graph) return;
  FieldReplacer r(this, find, replace);
  CEasyList* layers = graph->GetAllFeatureLayers();
  for (int i = 0; i < layers->GetListLen(); ++i) {
    CEasyList* links = static_cast<CFeatureLayer*>(layers->GetNth(i))->GetHotLinkList();
    for (int j = 0; j < links->GetListLen(); ++j) {
      auto* link = static_cast<CHotLink*>(links->GetNth(j));
      CBaseObj* owner = link->GetAttachObj();
      if (object && owner != object) continue;
      // The entry must be taken before the setters run, since it keeps the old texts for undo;
      // TakeAfter then adds the new ones.
      CURHotLinkTextCommand::Entry change = CURHotLinkTextCommand::Entry::Of(link);
      link->SetLinkNote(r.Apply(owner, "热链接描述", link->LinkNote(), HOTLINK_TEXT_SIZE));
      link->SetLinkString(r.Apply(owner, "热链接目标", link->LinkString(), HOTLINK_TEXT_SIZE));
      change.TakeAfter(link);
      // Only links whose text really changed go into the undo command.
      if (change.Changed()) m_LinkChanges.push_back(std::move(change));
    }
  }
}

// A null object means every object of the display. Callers must have noted the objects in the open
// step beforehand, because this writes to them directly.
void CFindDlg::ReplaceInScripts(CBaseObj* object, const char* find, const char* replace) {
  CVGGraph* graph = m_pViewWnd ? m_pViewWnd->GetWndMap() : nullptr;
  if (!graph) return;
  FieldReplacer r(this, find, replace);
  CEasyList* layers = graph->GetAllFeatureLayers();
  for (int i = 0; i < layers->GetListLen(); ++i) {
    const CEasyList* objects = static_cast<CFeatureLayer*>(layers->GetNth(i))->GetObjects();
    for (int j = 0; j < objects->GetListLen(); ++j) {
      auto* obj = static_cast<CBaseObj*>(objects->GetNth(j));
      if (object && obj != object) continue;
      for (const ScriptField& field : kScripts) {
        // An object without this script is left without one.
        if ((obj->*field.length)() <= 0) continue;
        const CString text = r.Apply(obj, "脚本", drafton::GetObjectScript(obj, field.kind), 0);
        // An emptied script still keeps a block of zeros, as its length says it is there.
        if (text.IsEmpty()) {
          const char zeros[8] = {};
          // The setter for the data is given no size, so the length of 8 is set first, matching
          // the block of zeros.
          switch (field.kind) {
            case drafton::kEventScript: obj->SetScriptLen(8); obj->SetScriptData(zeros); break;
            case drafton::kRunScript: obj->SetScriptLenRun(8); obj->SetScriptDataRun(zeros); break;
            case drafton::kPointScript: obj->SetScriptLenPoint(8); obj->SetScriptDataPoint(zeros); break;
          }
        } else {
          drafton::SetObjectScript(obj, field.kind, text);
        }
      }
    }
  }
}

void CFindDlg::OnReplace() {
  CString find, replace;
  // An asker that leaves this untouched limits the replace to the selected row.
  int selectedOnly = 1;
  const drafton::ReplaceAsker ask = drafton::GetFindReplaceAsker();
  // With no asker installed, or on cancel, nothing has been opened or reset yet, so leaving here
  // has no effect.
  if (!ask || ask(&find, &replace, &selectedOnly) != IDOK) return;
  m_Skipped.RemoveAll();
  m_bChanged = 0;
  // The replace is one step; the objects it may change are noted before it changes them.
  CCanvasStep step(m_pViewWnd, "替换");
  const bool hotLinks = m_strFoundType == "热链接";
  const bool scripts = m_strFoundType == "脚本";
  if (selectedOnly) {
    // This is the selection mark, not the highlighted row; OnFind sets it to 0 when there are
    // results.
    const int row = m_listResult.GetSelectionMark();
    if (row < 0) {
      MessageBox("没有选中任何行!", "提示", MB_OK);
      return;
    }
    auto* obj = static_cast<CBaseObj*>(m_lstFound.GetNth(row));
    if (!obj) return;
    // Hot links are undone by their recorded texts in m_LinkChanges, so their objects need no
    // image in the step.
    if (!hotLinks) NoteBeforeReplace(obj);
    if (hotLinks) ReplaceInHotLinks(obj, find, replace);
    else if (scripts) ReplaceInScripts(obj, find, replace);
    else ReplaceInObject(obj, find, replace);
  } else if (hotLinks) {
    ReplaceInHotLinks(nullptr, find, replace);
  } else if (scripts) {
    // Every script of the display, listed or not.
    CVGGraph* graph = m_pViewWnd ? m_pViewWnd->GetWndMap() : nullptr;
    CEasyList* layers = graph ? graph->GetAllFeatureLayers() : nullptr;
    for (int i = 0; layers && i < layers->GetListLen(); ++i) {
      const CEasyList* objects = static_cast<CFeatureLayer*>(layers->GetNth(i))->GetObjects();
      for (int j = 0; j < objects->GetListLen(); ++j) {
        auto* obj = static_cast<CBaseObj*>(objects->GetNth(j));
        // Has to cover every object ReplaceInScripts may write to, which skips scripts of length 0
        // or less. If the two tests drift apart, a script could change without its object being in
        // the undo step.
        if (obj->GetScriptLen() > 0 || obj->GetScriptLenRun() > 0 || obj->GetScriptLenPoint() > 0) NoteBeforeReplace(obj);
      }
    }
    ReplaceInScripts(nullptr, find, replace);
  } else {
    // All objects are noted in a first pass, before the second pass changes any of them.
    for (int i = 0; i < m_lstFound.GetListLen(); ++i) NoteBeforeReplace(static_cast<CBaseObj*>(m_lstFound.GetNth(i)));
    for (int i = 0; i < m_lstFound.GetListLen(); ++i)
      ReplaceInObject(static_cast<CBaseObj*>(m_lstFound.GetNth(i)), find, replace);
  }
  if (m_Skipped.GetSize() > 0) {
    CString message = "替换后超过字段长度，以下内容未替换:";
    for (int i = 0; i < m_Skipped.GetSize(); ++i) message += "\n" + m_Skipped[i];
    MessageBox(message, "提示", MB_OK | MB_ICONINFORMATION);
  }
  // Reached even when fields were skipped: the replacements that did fit are still recorded as one
  // step.
  RecordReplaceStep(step);
  OnFind();
}

void CFindDlg::NoteBeforeReplace(CBaseObj* obj) {
  // Finds the step that OnReplace keeps as a local variable, so no step has to be passed in. It
  // works only while that variable is alive, and does nothing when the canvas has no open step.
  if (CCanvasStep* step = CCanvasStep::OpenOn(m_pViewWnd)) step->Changes(obj);
}

void CFindDlg::RecordReplaceStep(CCanvasStep& step) {
  if (m_bChanged && m_pViewWnd) {
    // The step takes over the command. With no changed links it gets null and records the object
    // images alone.
    step.Commit(m_LinkChanges.empty() ? nullptr : new CURHotLinkTextCommand(m_pViewWnd, std::move(m_LinkChanges)));
    m_pViewWnd->GetGraphGUI()->ReDraw(0);
    m_pViewWnd->Invalidate(FALSE);
  } else {
    // Nothing changed, so the step is dropped and leaves no undo entry.
    step.LetGo();
  }
  // A moved-from vector has no guaranteed content, so it is emptied explicitly before the next
  // replace.
  m_LinkChanges.clear();
}

void CFindDlg::OnResultDblClk(NMHDR* header, LRESULT* result) {
  *result = 0;
  const auto* activate = reinterpret_cast<const NMITEMACTIVATE*>(header);
  // A double click beside the rows reports item -1; the marked row is used instead.
  const int row = activate->iItem >= 0 ? activate->iItem : m_listResult.GetSelectionMark();
  auto* obj = static_cast<CBaseObj*>(m_lstFound.GetNth(row));
  if (obj && m_pViewWnd) m_pViewWnd->CentreOnObject(obj, 1);
}
