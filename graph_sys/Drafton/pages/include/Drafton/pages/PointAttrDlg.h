// The page "点对象设置" of symbol objects: plain symbols (17), device symbols (258) and status
// symbols (266). How the symbol is drawn (state, flips, aspect lock, animation), how it blinks,
// which logic drives it with which parameter points, and its binding: a status symbol to a table,
// field and status point, a device symbol to a device, its status point and its control display.
//
// Codes typed by hand into "数据链接" or "设备链接" of a device symbol bind as a pick would: the
// check before OK looks them up in the model, takes the device type and voltage level of the
// device they name, and refuses a code that names no device.
//
// The boxes and the page's texts move together only at set points (the link buttons, the applies,
// a box losing the focus), so a typed text can be replaced by the page's before it was read. A
// list gets only what differs from what the page showed at opening, which are the first object's
// values.
#pragma once

#include <string>
#include <vector>

#include "Drafton/pages/ObjectPage.h"
#include "afxcontrols.h"

class CPointObj;

namespace pages {

// The stored form of a logic parameter text: the text and NUL bytes up to the next multiple of 8
// above its length; empty for an empty text.
std::string ParameterBlock(const std::string& text);

}  // namespace pages

class CPointAttrDlg : public CObjectPage {
 public:
  static constexpr int kMaxParameterText = 1023;

  explicit CPointAttrDlg(CWnd* parent = nullptr);

  BOOL CheckValues() override;
  void ApplyToObject() override;
  void ApplyToList() override;

  CComboBox m_StateList, m_HTurnList, m_VTurnList, m_LockList, m_MotionTypeList, m_LogicList, m_FlashStateList;

  CString m_strClass, m_strSymbol, m_strDataLink, m_strDevLink, m_strControl, m_strParam;
  // A status symbol's binding.
  CString m_strTableId, m_strFieldId, m_strStatusCode;
  // What goes into a device symbol's device record besides the boxes.
  CString m_strYxCode;
  int m_nDevType = 0;
  int m_nVoltage = 0;
  // The codes the device type and voltage level above belong to (at opening, after a pick).
  CString m_strBoundYx, m_strBoundDev;

  int m_nState = 0, m_nHTurn = 0, m_nVTurn = 0, m_nLock = 0;
  int m_bMotion = 0, m_nMotionType = 0;
  int m_nLogic = -1;
  int m_nConType = 0;
  int m_nFlashMode = 0;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  afx_msg void OnLogicChange();
  afx_msg void OnDiAdd();
  afx_msg void OnAiAdd();
  afx_msg void OnDataLink();
  afx_msg void OnDeviceLink();
  afx_msg void OnControlNone();
  afx_msg void OnControlDefault();
  afx_msg void OnControlCustom();
  afx_msg void OnControlAdd();
  afx_msg void OnMotion();
  afx_msg void OnFlashNone();
  afx_msg void OnFlashOnChange();
  afx_msg void OnFlashOnState();
  afx_msg void OnFlashByScript();
  afx_msg void OnScriptLink();
  afx_msg void OnBoxLeft();
  DECLARE_MESSAGE_MAP()

 private:
  bool IsSymbol() const;
  void ReadBoxes() { UpdateData(TRUE); }
  void WriteBoxes() { UpdateData(FALSE); }
  void EnableLogicControls();
  void EnableControlDisplay(bool on);
  void ShowFlashMode(int mode);
  void AddParameter(int kind, const char* prefix);
  void StoreParameters(CPointObj* symbol);
  // Selections of the lists: the state (-1 for none) and the yes/no lists as 1 or 0.
  int SelectedState();
  static int YesSelected(CComboBox& list);
  int SelectedFlashState();
  // The page's device code and status point into the object's device record (none: nothing);
  // the control text, device type and voltage level only where asked.
  void WriteDeviceRecord(CBaseObj* obj, bool controlText, bool devType, bool voltage);
  // Typed codes looked up in the model; FALSE (after the refusal's message) for a code naming no
  // device.
  BOOL BindTypedCodes();
  void NoteBound() {
    m_strBoundYx = m_strDataLink;
    m_strBoundDev = m_strDevLink;
  }

  struct Opened {
    int hTurn = 0, vTurn = 0, lock = 0, state = 0, motion = 0, motionType = 0, logic = -1, conType = 0;
    int flashMode = 0, flashState = 0, devType = 0, voltage = 0;
    CString param, devCode, yxCode, tableId, fieldId, statusCode;
  } m_Opened;
};
