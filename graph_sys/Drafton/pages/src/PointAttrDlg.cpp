// The symbol object page. Lists without a selection (a state or animation type the lists do not
// name) leave the symbol's own value; only the device record's fields the page owns are written.
#include "Drafton/pages/PointAttrDlg.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Drafton/CfgLists.h"
#include "Drafton/PublicEdit.h"
#include "Drafton/ViewWnd.h"
#include "Drafton/binding/Binders.h"
#include "Drafton/binding/StatusSelector.h"
#include "Havrel.h"
#include "PageNumbers.h"
#include "compat/gbk.h"
#include "graph/FeatureManage.h"
#include "graph/PointObj.h"
#include "graph/PowerBase.h"
#include "graph/StatusObj.h"
#include "graph/SymbolLib.h"
#include "live_object_pages_ids.h"
#include "graph/ObjectTypes.h"

namespace {

// Symbol() lets these three shapes through and turns every other one away. Status symbols take a
// table, field and status code, while the plain and device shapes go through the device record,
// where the object has one.
constexpr int kPlainSymbol = 17;
constexpr int kDeviceSymbol = SHAPE_POINTDEVICE;
constexpr int kStatusSymbol = SHAPE_STATUS;
// Device types below this are bound through a status point, the others as whole devices.
constexpr int kFirstWholeDeviceType = 255;
// OnDataLink tests this type beside kFirstWholeDeviceType, so it is bound through a status point
// whatever its number is.
constexpr int kPointBoundType = SHAPE_CONTAINER;

// Each at its animation type: the variable-speed kinds run forward and backward.
const char* const kMotionTypes[] = {"正向", "反向", "双向", "正向变速", "反向变速"};

// The blink radios and the mode each stands for.
struct FlashRadio {
  int id;
  int mode;
};
// OnInitDialog checks the radio whose mode the symbol has, and ApplyToList walks the same table to
// turn the checked radio back into a mode. Mode 2 also needs the blink state list and mode 3 the
// expression box, which ShowFlashMode switches on.
constexpr FlashRadio kFlashRadios[] = {{IDC_SYM_FLASH_NONE, 0},
                                       {IDC_SYM_FLASH_ON_CHANGE, 1},
                                       {IDC_SYM_FLASH_ON_STATE, 2},
                                       {IDC_SYM_FLASH_BY_SCRIPT, 3}};

// The page's gate to an object: null, another shape or a failed cast gives nullptr, and callers
// then leave the object alone. Because the shape has been tested, later code can use static_cast
// to CStatusObj once it sees kStatusSymbol.
CPointObj* Symbol(CBaseObj* obj) {
  if (!obj) return nullptr;
  const int shape = obj->GetObjectShape();
  if (shape != kPlainSymbol && shape != kDeviceSymbol && shape != kStatusSymbol) return nullptr;
  return dynamic_cast<CPointObj*>(obj);
}

// Reads text from a block that may be padded with NULs or lack a terminator. strnlen stops at the
// first NUL or at length, whichever comes first, and FitLength then holds the result to limit.
// Null data or a length of zero or less gives an empty string.
std::string BlockText(const char* data, int length, int limit) {
  if (!data || length <= 0) return "";
  const size_t n = ::strnlen(data, static_cast<size_t>(length));
  return std::string(data, gbk::FitLength(data, n, static_cast<size_t>(limit)));
}

std::string Trimmed(const CString& text) { return pages::Trimmed(static_cast<const char*>(text)); }

void Enable(CWnd* page, int id, bool on) {
  if (CWnd* control = page->GetDlgItem(id)) control->EnableWindow(on ? TRUE : FALSE);
}

// Appends an entry when the whole of it still fits: a cut entry would bind a wrong code.
void AppendEntry(CString& text, const std::string& entry, int limit) {
  // The limit itself is allowed: with a limit of 10 and 6 characters present, an entry of 4 is
  // added, while one of 5 leaves the text as it was, without a message.
  if (text.GetLength() + static_cast<int>(entry.size()) <= limit) text += entry.c_str();
}

}  // namespace

namespace pages {

// Rounds up to the next multiple of 8 that leaves at least one NUL behind the text: 5 characters
// give a block of 8, and 8 characters give 16, not 8. Empty text gives an empty block, not eight
// NULs, and StoreParameters relies on that to clear the parameters.
std::string ParameterBlock(const std::string& text) {
  if (text.empty()) return "";
  std::string block(text.size() / 8 * 8 + 8, '\0');
  std::memcpy(block.data(), text.data(), text.size());
  return block;
}

}  // namespace pages

BEGIN_MESSAGE_MAP(CPointAttrDlg, CObjectPage)
  ON_CBN_SELCHANGE(IDC_SYM_LOGIC, OnLogicChange)
  ON_BN_CLICKED(IDC_SYM_DI_ADD, OnDiAdd)
  ON_BN_CLICKED(IDC_SYM_AI_ADD, OnAiAdd)
  ON_BN_CLICKED(IDC_SYM_DATALINK_BUTTON, OnDataLink)
  ON_BN_CLICKED(IDC_SYM_DEVLINK_BUTTON, OnDeviceLink)
  ON_BN_CLICKED(IDC_SYM_CON_NONE, OnControlNone)
  ON_BN_CLICKED(IDC_SYM_CON_DEFAULT, OnControlDefault)
  ON_BN_CLICKED(IDC_SYM_CON_CUSTOM, OnControlCustom)
  ON_BN_CLICKED(IDC_SYM_CONTROL_BUTTON, OnControlAdd)
  ON_BN_CLICKED(IDC_SYM_MOTION, OnMotion)
  ON_BN_CLICKED(IDC_SYM_FLASH_NONE, OnFlashNone)
  ON_BN_CLICKED(IDC_SYM_FLASH_ON_CHANGE, OnFlashOnChange)
  ON_BN_CLICKED(IDC_SYM_FLASH_ON_STATE, OnFlashOnState)
  ON_BN_CLICKED(IDC_SYM_FLASH_BY_SCRIPT, OnFlashByScript)
  ON_BN_CLICKED(IDC_SYM_SCRIPT, OnScriptLink)
  ON_EN_KILLFOCUS(IDC_SYM_DEVLINK, OnBoxLeft)
  ON_EN_KILLFOCUS(IDC_SYM_CONTROL, OnBoxLeft)
  ON_EN_KILLFOCUS(IDC_SYM_PARAM, OnBoxLeft)
END_MESSAGE_MAP()

CPointAttrDlg::CPointAttrDlg(CWnd* parent) : CObjectPage(IDD_POINTATTR_PAGE, parent) {}

bool CPointAttrDlg::IsSymbol() const { return Symbol(m_pObject) != nullptr; }

// The lists are attached as controls only, so their selections do not travel with the text
// members. Whoever needs one asks the list for it, as ApplyToObject and ApplyToList do.
void CPointAttrDlg::DoDataExchange(CDataExchange* dx) {
  CObjectPage::DoDataExchange(dx);
  DDX_Control(dx, IDC_SYM_STATE, m_StateList);
  DDX_Control(dx, IDC_SYM_HTURN, m_HTurnList);
  DDX_Control(dx, IDC_SYM_VTURN, m_VTurnList);
  DDX_Control(dx, IDC_SYM_LOCK, m_LockList);
  DDX_Control(dx, IDC_SYM_MOTION_TYPE, m_MotionTypeList);
  DDX_Control(dx, IDC_SYM_LOGIC, m_LogicList);
  DDX_Control(dx, IDC_SYM_FLASH_STATE, m_FlashStateList);
  DDX_Text(dx, IDC_SYM_CLASS, m_strClass);
  DDX_Text(dx, IDC_SYM_SYMBOL, m_strSymbol);
  DDX_Text(dx, IDC_SYM_DATALINK, m_strDataLink);
  DDX_Text(dx, IDC_SYM_DEVLINK, m_strDevLink);
  DDX_Text(dx, IDC_SYM_CONTROL, m_strControl);
  DDX_Text(dx, IDC_SYM_PARAM, m_strParam);
}

// Loads the object into the members, copies them to m_Opened as the state ApplyToList later
// compares with, then fills the lists and sets which controls are enabled. An object that Symbol()
// refuses leaves the page with its boxes written and its lists empty. FALSE tells the dialog
// manager not to set the focus itself.
BOOL CPointAttrDlg::OnInitDialog() {
  CObjectPage::OnInitDialog();
  TakeFromHost();
  // EM_LIMITTEXT bounds what the user types, not text the program sets, which is why AppendEntry
  // checks the same limits for picked entries. The device sizes are one less than the field to
  // leave room for the terminating NUL.
  SendDlgItemMessage(IDC_SYM_PARAM, EM_LIMITTEXT, kMaxParameterText, 0);
  SendDlgItemMessage(IDC_SYM_CONTROL, EM_LIMITTEXT, DEV_ATTACH_SIZE - 1, 0);
  SendDlgItemMessage(IDC_SYM_DEVLINK, EM_LIMITTEXT, DEV_CODE_SIZE - 1, 0);
  SendDlgItemMessage(IDC_SYM_DATALINK, EM_LIMITTEXT, DEV_CODE_SIZE - 1, 0);
  CPointObj* symbol = Symbol(m_pObject);
  if (!symbol) {
    WriteBoxes();
    return FALSE;
  }
  const int shape = m_pObject->GetObjectShape();
  STRUCT_POINTOBJINFO info;
  symbol->GetPointInfo(info);
  _symclass* symClass = g_SymLib.GetSymByClass(info.nClassID);
  m_strClass = symClass ? gbk::FieldText(symClass->szClassName, sizeof symClass->szClassName).c_str() : "";
  CSymbol* libSymbol = g_SymLib.GetSymbol(info.nClassID, info.nSymbolID);
  CString id;
  id.Format("(ID:%d)", info.nSymbolID);
  // Shows the name followed by the id, such as "Switch(ID:12)", or just "(ID:12)" when the library
  // has no such symbol.
  m_strSymbol = libSymbol ? CString(gbk::FieldText(libSymbol->GetSymbolName(), SYMBOL_NAME_SIZE).c_str()) + id : id;

  m_nState = info.nCurStatus;
  m_nHTurn = info.bHTurn;
  m_nVTurn = info.bVTurn;
  m_nLock = info.bLockHW;
  // Any stored value other than 1 counts as no motion.
  m_bMotion = info.bMotion == 1 ? 1 : 0;
  m_nMotionType = info.nMotionType;
  m_nLogic = info.nDllType;
  m_nConType = info.nConType;
  m_Opened.state = m_nState;
  // The turn and lock flags are brought to 0 or 1 because YesSelected answers only those. A raw
  // flag of 5 kept here would look changed in ApplyToList although nobody touched the list.
  m_Opened.hTurn = m_nHTurn ? 1 : 0;
  m_Opened.vTurn = m_nVTurn ? 1 : 0;
  m_Opened.lock = m_nLock ? 1 : 0;
  m_Opened.motion = m_bMotion;
  m_Opened.motionType = m_nMotionType;
  m_Opened.logic = m_nLogic;
  m_Opened.conType = m_nConType;
  CheckDlgButton(IDC_SYM_MOTION, m_bMotion ? BST_CHECKED : BST_UNCHECKED);

  if (shape == kStatusSymbol) {
    auto* status = static_cast<CStatusObj*>(symbol);
    // The table and field ids have no box of their own. They stay in members, which OnDataLink
    // hands to the status dialog and the apply methods write back.
    m_strTableId = status->GetTableID();
    m_strFieldId = status->GetFieldID();
    m_strStatusCode = status->GetStatusCode();
    m_strDataLink = m_strStatusCode;
    m_Opened.tableId = m_strTableId;
    m_Opened.fieldId = m_strFieldId;
    m_Opened.statusCode = m_strStatusCode;
  }
  if (shape == kDeviceSymbol) {
    if (CPowerBase* device = GetPowerBase(m_pObject)) {
      STRUCT_DEVBASEINFO record;
      // Cleared first, so a field that GetDevInfo does not fill reads as zero and not as stack
      // contents.
      std::memset(&record, 0, sizeof record);
      device->GetDevInfo(record);
      m_strDevLink = device->GetDevCode();
      m_strYxCode = device->GetYXCode();
      m_strDataLink = m_strYxCode;
      m_strControl = gbk::FieldText(device->GetAttchCode(), DEV_ATTACH_SIZE).c_str();
      m_nDevType = record.nDevType;
      m_nVoltage = record.nUGrade;
      m_Opened.devCode = m_strDevLink;
      m_Opened.yxCode = m_strYxCode;
      m_Opened.devType = m_nDevType;
      m_Opened.voltage = m_nVoltage;
      // Called once the codes from the record are in the members, since these codes count as bound
      // already. BindTypedCodes looks up only codes that differ from the bound ones.
      NoteBound();
    }
    // Types 2 and 1 are custom and default, and any other value shows as none. The control text
    // can be edited only under custom.
    const int radio = m_nConType == 2 ? IDC_SYM_CON_CUSTOM : m_nConType == 1 ? IDC_SYM_CON_DEFAULT : IDC_SYM_CON_NONE;
    CheckRadioButton(IDC_SYM_CON_NONE, IDC_SYM_CON_CUSTOM, radio);
    EnableControlDisplay(m_nConType == 2);
  }

  // States are numbered from 0, so an entry's index equals its number in both lists. A symbol the
  // library lacks has no states and both lists stay empty.
  const int states = libSymbol ? libSymbol->GetStatusNum() : 0;
  for (int i = 0; i < states; ++i) {
    CString number;
    number.Format("%d", i);
    m_StateList.AddString(number);
    m_FlashStateList.AddString(number);
  }
  // With 4 states the entries are 0 to 3, so a stored state of 5 selects nothing, and the apply
  // methods read that as "keep the symbol's state".
  m_StateList.SetCurSel(m_nState < states ? m_nState : -1);

  for (CComboBox* list : {&m_HTurnList, &m_VTurnList, &m_LockList}) {
    list->AddString("是");
    list->AddString("否");
  }
  // Yes was added first, so a set flag selects index 0 and a clear one index 1.
  m_HTurnList.SetCurSel(m_nHTurn ? 0 : 1);
  m_VTurnList.SetCurSel(m_nVTurn ? 0 : 1);
  m_LockList.SetCurSel(m_nLock ? 0 : 1);

  for (const char* name : kMotionTypes) m_MotionTypeList.AddString(name);
  // Without motion the list shows its first type but is disabled, and ApplyToObject does not store
  // that type while motion is off.
  m_MotionTypeList.SetCurSel(m_bMotion ? m_nMotionType : 0);
  m_MotionTypeList.EnableWindow(m_bMotion ? TRUE : FALSE);

  const std::vector<std::string> logics = drafton::LogicNames();
  // InsertString puts each name at its given index even in a list with the sort style, which keeps
  // the index equal to the logic type. OnLogicChange depends on that when it stores the selected
  // index as the type.
  for (size_t i = 0; i < logics.size(); ++i) m_LogicList.InsertString(static_cast<int>(i), logics[i].c_str());
  // A type outside the names selects nothing, but m_nLogic keeps it, so ApplyToObject writes the
  // same value back unless the user picks another.
  m_LogicList.SetCurSel(m_nLogic >= 0 && m_nLogic < static_cast<int>(logics.size()) ? m_nLogic : -1);

  m_strParam = BlockText(symbol->GetParamData(), symbol->GetParamLen(), kMaxParameterText).c_str();
  m_Opened.param = m_strParam;
  EnableLogicControls();

  const int flashMode = info.nFlashType;
  m_Opened.flashMode = flashMode;
  m_Opened.flashState = info.nFlashState;
  // A mode above 3 has no radio, so none is checked and the page itself goes on with mode 0.
  for (const FlashRadio& radio : kFlashRadios) CheckDlgButton(radio.id, radio.mode == flashMode ? BST_CHECKED : BST_UNCHECKED);
  m_nFlashMode = flashMode <= 3 ? flashMode : 0;
  Enable(this, IDC_SYM_FLASH_STATE, flashMode == 2);
  Enable(this, IDC_SYM_EXPR, flashMode == 3);
  if (flashMode == 2) {
    CString number;
    number.Format("%d", info.nFlashState);
    // A state the list does not contain makes FindStringExact return -1, which clears the
    // selection.
    m_FlashStateList.SetCurSel(m_FlashStateList.FindStringExact(-1, number));
  }
  if (flashMode == 3) {
    // The expression has no page limit: its own length serves as both bounds, and the text still
    // ends at the first NUL.
    SetDlgItemText(IDC_SYM_EXPR, BlockText(symbol->GetExprData(), symbol->GetExprLength(), symbol->GetExprLength()).c_str());
  }
  WriteBoxes();
  return FALSE;
}

// Logic type 0 works on the one data link, and every other type on the parameter text, so just one
// of the two groups is enabled. No selection (-1) counts as not single and opens the parameter
// group.
void CPointAttrDlg::EnableLogicControls() {
  const bool single = m_nLogic == 0;
  Enable(this, IDC_SYM_PARAM, !single);
  Enable(this, IDC_SYM_DI_ADD, !single);
  Enable(this, IDC_SYM_AI_ADD, !single);
  Enable(this, IDC_SYM_DATALINK, single);
  Enable(this, IDC_SYM_DATALINK_BUTTON, single);
}

void CPointAttrDlg::EnableControlDisplay(bool on) {
  Enable(this, IDC_SYM_CONTROL, on);
  Enable(this, IDC_SYM_CONTROL_BUTTON, on);
}

// Setting the selection in code sends no CBN_SELCHANGE, so this runs on the user's choice only.
// That is why OnInitDialog calls EnableLogicControls itself.
void CPointAttrDlg::OnLogicChange() {
  m_nLogic = m_LogicList.GetCurSel();
  EnableLogicControls();
}

// Appends a picked point as prefix, code and semicolon: "D:" with code K1 gives "D:K1;". The
// parameter box is not read here, so text typed before the click has to be in m_strParam already,
// which OnBoxLeft sees to when the box loses the focus. Without a selector, or when nothing is
// picked, the text stays as it was.
void CPointAttrDlg::AddParameter(int kind, const char* prefix) {
  CSelect* select = drafton::binding::GetPointSelector();
  _PNT point{};
  if (select) {
    select->SetFilter(kind, -1, 0);
    if (select->GetPntValue(point, 4, "", "", 1)) {
      AppendEntry(m_strParam, prefix + gbk::FieldText(point.szCode, sizeof point.szCode) + ";", kMaxParameterText);
    }
  }
  WriteBoxes();
}

void CPointAttrDlg::OnDiAdd() { AddParameter(1, "D:"); }
void CPointAttrDlg::OnAiAdd() { AddParameter(0, "A:"); }

// Binds in one of three ways: a status symbol through the status dialog, a device symbol through a
// status point, or a device symbol to a whole device. The picks change only the page's members;
// the object gets them in ApplyToObject or ApplyToList.
void CPointAttrDlg::OnDataLink() {
  ReadBoxes();
  if (!m_pObject) return;
  const int shape = m_pObject->GetObjectShape();
  if (shape == kStatusSymbol) {
    auto* status = dynamic_cast<CStatusObj*>(m_pObject);
    if (!status) return;
    // The dialog starts from what the object holds now, not from an earlier choice on this page.
    // It is given the addresses of the three members, and the data link box follows the code only
    // on OK.
    m_strTableId = status->GetTableID();
    m_strFieldId = status->GetFieldID();
    m_strStatusCode = status->GetStatusCode();
    CDlgSetStatus dialog(1, &m_strTableId, &m_strFieldId, &m_strStatusCode, nullptr);
    if (dialog.DoModal() == IDOK) m_strDataLink = m_strStatusCode;
    WriteBoxes();
    return;
  }
  CPowerBase* device = shape == kDeviceSymbol ? GetPowerBase(m_pObject) : nullptr;
  CSelect* select = drafton::binding::GetPointSelector();
  if (!device) return;
  STRUCT_DEVBASEINFO record;
  std::memset(&record, 0, sizeof record);
  device->GetDevInfo(record);
  // The type comes from the symbol's feature class, not from the record just read, and it decides
  // which selector opens below.
  m_nDevType = g_FeatureMan.GetDevType(static_cast<short>(m_pObject->GetFeatureType()));
  if (!select) return;
  const std::string deviceCode = gbk::FieldText(record.szDevCode, sizeof record.szDevCode);
  // Type 254 asks for a status point and 255 for a whole device, except that kPointBoundType takes
  // the point branch too.
  if (m_nDevType < kFirstWholeDeviceType || m_nDevType == kPointBoundType) {
    select->SetFilter(1, -1, 0);
    _PNT point{};
    // Leaving the selector without a point keeps the data link, device code and voltage as they
    // were.
    if (!select->GetPntValue(point, 4, deviceCode.c_str(), m_strDataLink, 1)) return;
    m_strDataLink = gbk::FieldText(point.szCode, sizeof point.szCode).c_str();
    // The status code, device code and voltage level all come from the same point, so they cannot
    // describe different devices.
    m_strYxCode = m_strDataLink;
    m_strDevLink = gbk::FieldText(point.szDevCode, sizeof point.szDevCode).c_str();
    m_nVoltage = point.nVoltage;
    NoteBound();
  } else {
    select->SetFilter(m_nDevType, -1, 0);
    _DEV picked{};
    if (!select->GetDevValue(picked, deviceCode.c_str(), "")) return;
    m_strDevLink = gbk::FieldText(picked.szCode, sizeof picked.szCode).c_str();
    // A whole device has no status point of its own: the old one must not stay bound to it.
    m_strYxCode.Empty();
    m_strDataLink.Empty();
    m_nVoltage = picked.nVoltage;
    NoteBound();
  }
  WriteBoxes();
}

// Picks a device of any type for a plain or device symbol that has a device part. Unlike the
// whole-device branch of OnDataLink, it leaves the data link and status code in place.
void CPointAttrDlg::OnDeviceLink() {
  ReadBoxes();
  if (!m_pObject) return;
  const int shape = m_pObject->GetObjectShape();
  CPowerBase* device = shape == kPlainSymbol || shape == kDeviceSymbol ? GetPowerBase(m_pObject) : nullptr;
  CSelect* select = drafton::binding::GetPointSelector();
  if (!device || !select) return;
  const CString remembered = device->GetDevCode();
  select->SetFilter(-1, -1, 0);
  _DEV picked{};
  if (!select->GetDevValue(picked, m_strDevLink, "")) return;
  const CString code = gbk::FieldText(picked.szCode, sizeof picked.szCode).c_str();
  // Compared with the object's stored device, not with the box: picking the stored device again
  // changes no member.
  if (code == remembered) return;
  m_strDevLink = code;
  // A model without device types answers 0: the symbol keeps its own type then.
  if (picked.nType != 0) m_nDevType = picked.nType;
  m_nVoltage = picked.nVoltage;
  // Only the device is marked as bound. A data link typed before this pick still differs from
  // m_strBoundYx, so BindTypedCodes will look it up.
  m_strBoundDev = m_strDevLink;
  WriteBoxes();
}

// The base page's checks come first. Status symbols and objects without a device part have no
// device binding to look up and pass straight away.
BOOL CPointAttrDlg::CheckValues() {
  if (!CObjectPage::CheckValues()) return FALSE;
  if (!Symbol(m_pObject) || m_pObject->GetObjectShape() == kStatusSymbol || !GetPowerBase(m_pObject)) return TRUE;
  return BindTypedCodes();
}

// Gives codes typed by hand the same result as a pick. Every refusal returns before a member is
// changed, so a rejected code leaves the earlier device type, voltage and status code intact. A
// data link, when typed, decides the device; a device code is looked up by itself only when the
// data link was not typed.
BOOL CPointAttrDlg::BindTypedCodes() {
  CSelect* select = drafton::binding::GetPointSelector();
  if (!select) return TRUE;  // the binding part is not installed: no model to look in
  // An emptied box is not a typed code, and neither is one that still holds the bound code, so an
  // untouched page passes without a search in the model.
  const bool dataTyped = !m_strDataLink.IsEmpty() && m_strDataLink != m_strBoundYx;
  const bool deviceTyped = !m_strDevLink.IsEmpty() && m_strDevLink != m_strBoundDev;
  if (!dataTyped && !deviceTyped) return TRUE;
  const short classType = g_FeatureMan.GetDevType(static_cast<short>(m_pObject->GetFeatureType()));
  if (dataTyped) {
    // As the point selector binds: the status point's device, its voltage level, the class's type.
    _PNT point{};
    const bool found = select->FindPntValue(point, m_strDataLink) != 0;
    const std::string device = found ? gbk::FieldText(point.szDevCode, sizeof point.szDevCode) : std::string();
    // A data link has to exist in the model, be of kind 1 and belong to a device. Missing any of
    // these refuses it at the data link box.
    if (!found || point.nKind != 1 || device.empty()) {
      const std::string text = "数据链接 " + std::string(static_cast<LPCSTR>(m_strDataLink)) + " 不是模型中设备的遥信点!";
      return Refuse(text.c_str(), IDC_SYM_DATALINK, MB_ICONEXCLAMATION);
    }
    // When both codes were typed they must agree: if the point belongs to device A and the device
    // box says B, the check stops at the device box. A device code that was not retyped is
    // replaced by the point's device.
    if (deviceTyped && device != static_cast<LPCSTR>(m_strDevLink)) {
      const std::string text = "设备链接 " + std::string(static_cast<LPCSTR>(m_strDevLink)) + " 不是数据链接 " +
                               std::string(static_cast<LPCSTR>(m_strDataLink)) + " 的设备 " + device + "!";
      return Refuse(text.c_str(), IDC_SYM_DEVLINK, MB_ICONEXCLAMATION);
    }
    m_strDevLink = device.c_str();
    m_strYxCode = m_strDataLink;
    m_nVoltage = point.nVoltage;
    m_nDevType = classType;
  } else {
    // As the device selector binds: the device's own type when the model gives one.
    _DEV picked{};
    if (!select->FindDevValue(picked, m_strDevLink)) {
      const std::string text = "设备链接 " + std::string(static_cast<LPCSTR>(m_strDevLink)) + " 不是模型中的设备!";
      return Refuse(text.c_str(), IDC_SYM_DEVLINK, MB_ICONEXCLAMATION);
    }
    // As in OnDeviceLink, a model type of 0 means no type was given; here the type of the symbol's
    // class stands in.
    m_nDevType = picked.nType != 0 ? picked.nType : classType;
    m_nVoltage = picked.nVoltage;
  }
  // Marks the accepted codes as bound, so checking the same values again needs no further lookup.
  NoteBound();
  WriteBoxes();
  return TRUE;
}

// The control text is only disabled, not cleared. m_strControl keeps it, ApplyToObject still
// writes it to the device record, and switching back to custom shows it again.
void CPointAttrDlg::OnControlNone() {
  m_nConType = 0;
  EnableControlDisplay(false);
  WriteBoxes();
}

void CPointAttrDlg::OnControlDefault() {
  m_nConType = 1;
  EnableControlDisplay(false);
}

void CPointAttrDlg::OnControlCustom() {
  m_nConType = 2;
  EnableControlDisplay(true);
  WriteBoxes();
}

// Appends the control point as code, colon, status value and semicolon: code K1 with value 1 gives
// "K1:1;". The limit is that of the attach code field less its NUL, and an entry that would pass
// it is dropped whole.
void CPointAttrDlg::OnControlAdd() {
  CSelect* select = drafton::binding::GetPointSelector();
  _PNT point{};
  if (select) {
    select->SetFilter(3, -1, 0);
    if (select->GetPntValue(point, 4, "", "", 1)) {
      const std::string entry =
          gbk::FieldText(point.szCode, sizeof point.szCode) + ":" + std::to_string(point.cStatusValue) + ";";
      AppendEntry(m_strControl, entry, DEV_ATTACH_SIZE - 1);
    }
  }
  WriteBoxes();
}

void CPointAttrDlg::OnMotion() {
  m_bMotion = IsDlgButtonChecked(IDC_SYM_MOTION) == BST_CHECKED ? 1 : 0;
  m_MotionTypeList.EnableWindow(m_bMotion ? TRUE : FALSE);
}

// Leaving script mode empties the expression box but not the symbol's expression, because
// ApplyToObject stores an expression only in mode 3 and only when the text is not blank.
void CPointAttrDlg::ShowFlashMode(int mode) {
  m_nFlashMode = mode;
  Enable(this, IDC_SYM_FLASH_STATE, mode == 2);
  Enable(this, IDC_SYM_EXPR, mode == 3);
  if (mode != 3) SetDlgItemText(IDC_SYM_EXPR, "");
}

void CPointAttrDlg::OnFlashNone() { ShowFlashMode(0); }
void CPointAttrDlg::OnFlashOnChange() { ShowFlashMode(1); }
void CPointAttrDlg::OnFlashOnState() { ShowFlashMode(2); }
void CPointAttrDlg::OnFlashByScript() { ShowFlashMode(3); }

// The link editor works on one object in a canvas, so nothing happens in list mode or when either
// is absent.
void CPointAttrDlg::OnScriptLink() {
  if (m_bListMode || !m_pCanvas || !m_pObject) return;
  m_pCanvas->EditObjectLink(m_pObject, 2);
}

// Takes typed text into the members as soon as a box is left. AddParameter and OnControlAdd append
// to those members without reading the boxes, so without this step their write back would replace
// what was typed.
void CPointAttrDlg::OnBoxLeft() {
  ReadBoxes();
  WriteBoxes();
}

int CPointAttrDlg::SelectedState() { return m_StateList.GetCurSel(); }

// Compares the entry's text, so it does not depend on the order of the two entries. No selection
// counts as no.
int CPointAttrDlg::YesSelected(CComboBox& list) {
  const int at = list.GetCurSel();
  if (at < 0) return 0;
  CString text;
  list.GetLBText(at, text);
  return text == "是" ? 1 : 0;
}

// Takes the number from the entry's text; no selection gives 0.
int CPointAttrDlg::SelectedFlashState() {
  const int at = m_FlashStateList.GetCurSel();
  if (at < 0) return 0;
  CString text;
  m_FlashStateList.GetLBText(at, text);
  return std::atoi(text);
}

void CPointAttrDlg::StoreParameters(CPointObj* symbol) {
  const std::string block = pages::ParameterBlock(static_cast<const char*>(m_strParam));
  // SetParamData gets a bare pointer, so the size can reach the symbol only through this call,
  // made first. Empty text stores length 0 and a null pointer.
  symbol->SetParamLen(static_cast<short>(block.size()));
  symbol->SetParamData(block.empty() ? nullptr : block.data());
}

// Reads the whole record, replaces the page's fields and writes it back, so fields the page does
// not show survive. The device and status codes are written on every call; the three flags let
// ApplyToList leave each symbol's control text, type and voltage alone. An object without a device
// part is skipped.
void CPointAttrDlg::WriteDeviceRecord(CBaseObj* obj, bool controlText, bool devType, bool voltage) {
  CPowerBase* device = GetPowerBase(obj);
  if (!device) return;
  STRUCT_DEVBASEINFO record;
  std::memset(&record, 0, sizeof record);
  device->GetDevInfo(record);
  if (devType) record.nDevType = static_cast<short>(m_nDevType);
  if (voltage) record.nUGrade = static_cast<short>(m_nVoltage);
  gbk::CopyToField(record.szDevCode, sizeof record.szDevCode, static_cast<const char*>(m_strDevLink));
  gbk::CopyToField(record.szYxCode, sizeof record.szYxCode, static_cast<const char*>(m_strYxCode));
  if (controlText) gbk::CopyToField(record.szAttchCode, sizeof record.szAttchCode, static_cast<const char*>(m_strControl));
  device->SetDevInfo(record);
}

// Writes the page's values to the one object whether or not they changed, unlike ApplyToList. The
// setters run first and the blink settings go in last through the point info.
void CPointAttrDlg::ApplyToObject() {
  if (!m_hWnd) return;
  ReadBoxes();
  CPointObj* symbol = Symbol(m_pObject);
  if (!symbol) return;
  const int shape = m_pObject->GetObjectShape();
  const int state = SelectedState();
  const int motionType = m_MotionTypeList.GetCurSel();
  symbol->SetHTurnFlag(YesSelected(m_HTurnList));
  symbol->SetVTurnFlag(YesSelected(m_VTurnList));
  symbol->SetLockHWFlag(YesSelected(m_LockList));
  symbol->SetDllType(static_cast<short>(m_nLogic));
  // With no logic type selected the symbol's stored parameters stay untouched.
  if (m_nLogic >= 0) StoreParameters(symbol);
  if (shape == kStatusSymbol) {
    auto* status = static_cast<CStatusObj*>(symbol);
    status->SetTableID(m_strTableId);
    status->SetFieldID(m_strFieldId);
    // The box has the last word, so a code typed by hand replaces the one chosen in the status
    // dialog.
    m_strStatusCode = m_strDataLink;
    status->SetStatusCode(m_strStatusCode);
    // No state selected (a symbol the library lacks): the symbol keeps its state.
    if (state >= 0) symbol->SetSymbolStatus(static_cast<unsigned char>(state), 0);
  } else {
    m_strYxCode = m_strDataLink;
    WriteDeviceRecord(m_pObject, true, true, true);
    symbol->SetIsMotion(m_bMotion);
    if (state >= 0) symbol->SetSymbolStatus(static_cast<unsigned char>(state), 0);
    // A type the list does not name (none selected) stays as the symbol has it.
    if (m_bMotion && motionType >= 0) symbol->SetMotionType(motionType);
    symbol->SetConType(static_cast<short>(m_nConType));
  }
  STRUCT_POINTOBJINFO info;
  // Read only after the setters above. A copy taken earlier would carry the old flags and types,
  // and SetPointInfo would put them back over the new ones.
  symbol->GetPointInfo(info);
  info.nFlashType = static_cast<BYTE>(m_nFlashMode);
  // The state means something only in mode 2, so the other modes store 0.
  info.nFlashState = static_cast<BYTE>(m_nFlashMode == 2 ? SelectedFlashState() : 0);
  CString expression;
  GetDlgItemText(IDC_SYM_EXPR, expression);
  const std::string trimmed = Trimmed(expression);
  if (m_nFlashMode == 3 && !trimmed.empty()) symbol->SetExprData(trimmed.data(), static_cast<unsigned>(trimmed.size()));
  // The copy was taken before SetExprData, so its length is refreshed from the symbol; otherwise
  // SetPointInfo would bring back the old length beside the new expression.
  info.nExprLen = symbol->GetExprLength();
  symbol->SetPointInfo(info);
}

// Writes to each selected symbol only the values that differ from m_Opened, so whatever the user
// left alone keeps its own value in every symbol. Objects that Symbol() refuses are passed over.
void CPointAttrDlg::ApplyToList() {
  if (!m_hWnd) return;
  ReadBoxes();
  for (const FlashRadio& radio : kFlashRadios) {
    if (IsDlgButtonChecked(radio.id) == BST_CHECKED) m_nFlashMode = radio.mode;
  }
  const int flashState = SelectedFlashState();
  for (int i = 0; i < m_ObjList.GetListLen(); ++i) {
    CBaseObj* obj = static_cast<CBaseObj*>(m_ObjList.GetNth(i));
    CPointObj* symbol = Symbol(obj);
    if (!symbol) continue;
    const int state = SelectedState();
    const int hTurn = YesSelected(m_HTurnList), vTurn = YesSelected(m_VTurnList), lock = YesSelected(m_LockList);
    const int motionType = m_MotionTypeList.GetCurSel();
    if (hTurn != m_Opened.hTurn) symbol->SetHTurnFlag(hTurn);
    if (vTurn != m_Opened.vTurn) symbol->SetVTurnFlag(vTurn);
    if (lock != m_Opened.lock) symbol->SetLockHWFlag(lock);
    if (m_nLogic != m_Opened.logic) symbol->SetDllType(static_cast<short>(m_nLogic));
    if (m_strParam != m_Opened.param) StoreParameters(symbol);
    // No state selected keeps each symbol's own.
    const bool stateChanged = state >= 0 && state != m_Opened.state;
    if (obj->GetObjectShape() == kStatusSymbol) {
      auto* status = static_cast<CStatusObj*>(symbol);
      if (m_strTableId != m_Opened.tableId) status->SetTableID(m_strTableId);
      if (m_strFieldId != m_Opened.fieldId) status->SetFieldID(m_strFieldId);
      if (m_strDataLink != m_Opened.statusCode) status->SetStatusCode(m_strDataLink);
      if (stateChanged) symbol->SetSymbolStatus(static_cast<unsigned char>(state), 0);
      continue;
    }
    if (m_strDevLink != m_Opened.devCode || m_strYxCode != m_Opened.yxCode) {
      m_strYxCode = m_strDataLink;
      // A symbol without a device part has no record to take it; the rest still applies. Each
      // keeps its own device type and voltage level unless a pick changed the page's.
      WriteDeviceRecord(obj, false, m_nDevType != m_Opened.devType, m_nVoltage != m_Opened.voltage);
    }
    if (m_bMotion != m_Opened.motion) {
      symbol->SetIsMotion(m_bMotion);
      if (m_bMotion && motionType >= 0 && motionType != m_Opened.motionType) symbol->SetMotionType(motionType);
    }
    if (stateChanged) symbol->SetSymbolStatus(static_cast<unsigned char>(state), 0);
    if (m_nConType != m_Opened.conType) symbol->SetConType(static_cast<short>(m_nConType));
    if (m_nFlashMode != m_Opened.flashMode) symbol->SetFlashType(m_nFlashMode);
    if (flashState != m_Opened.flashState) symbol->SetFlashState(flashState);
  }
}
