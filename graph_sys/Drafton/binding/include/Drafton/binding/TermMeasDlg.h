// "设备端子量测": the device, terminal and coloured measurement types of a terminal table. The
// types come from KVROOT\cfg\TermMeas.ini (section "量测类型", read once per process); OK rebuilds
// the table's items and looks up each type's analog point of the device in the model, the device
// code bound.
#pragma once

#include <string>
#include <vector>

#include "afxcmn.h"
#include "afxdlg.h"

class CTermObj;

struct STRUCT_MEASTYPE {
  int nTypeId = -1;
  char szName[12] = {};
  int bChosen = 0;
  COLORREF crColor = 0;
};

class CMeasTypeList {
 public:
  static CMeasTypeList& GetInstance();

  // Reads the ini; 0 when KVROOT is missing (nothing loaded).
  int Load();
  // Loads once, then clears every chosen flag (colours stay).
  void Prepare();
  STRUCT_MEASTYPE* GetAt(int index);
  int GetCount() const { return static_cast<int>(m_Types.size()); }
  void SetColour(int index, COLORREF colour);
  std::vector<STRUCT_MEASTYPE*> CollectChosen();
  int CountChosen() const;
  BOOL IsLoaded() const { return m_bLoaded; }
  // Tests: forget the table so the next Prepare reads the file again.
  void Reset();

 private:
  std::vector<STRUCT_MEASTYPE> m_Types;
  BOOL m_bLoaded = FALSE;
};

// The measurement text prefix of a type id ("S:", "P:", ...; empty for others).
const char* GetMeasPrefix(int typeId);

#define WM_MEASTYPE_TOGGLED (WM_USER + 400)

class CColorList : public CListCtrl {
 public:
  void InitList(CTermObj* term);
  void DrawItem(LPDRAWITEMSTRUCT draw) override;

 protected:
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
  afx_msg void OnRButtonDown(UINT flags, CPoint point);
  afx_msg void OnRButtonUp(UINT flags, CPoint point);
  afx_msg LRESULT OnColourPicked(WPARAM colour, LPARAM target);
  DECLARE_MESSAGE_MAP()

 private:
  void ResetHit();
  bool HitsRow(CPoint point);
  LVHITTESTINFO m_Hit{};
};

class CDeviceSideYcDlg : public CDialog {
 public:
  explicit CDeviceSideYcDlg(CWnd* pParent = nullptr);

  void SetTermObj(CTermObj* term) { m_pTermObj = term; }
  BOOL OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* pDX) override;

  // Whether OK would change the object with the controls as they are.
  BOOL IsModified();

  BOOL m_bModified = FALSE;
  CComboBox m_Terminal;
  CColorList m_List;
  CString m_strDevCode;

 protected:
  afx_msg LRESULT OnTypeToggled(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  void RebuildMeasItems();
  void AssignPointCodes(const std::vector<std::pair<int, std::string>>& previous);
  CTermObj* m_pTermObj = nullptr;
};
