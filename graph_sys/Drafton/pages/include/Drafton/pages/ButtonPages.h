// The two pages of buttons: "按钮属性" (caption, font and colour, alignment, icon, shape, group,
// default flag) and "按钮扩展" (light, radii, face and light colours, event source with its five
// state colours, transparent colour, tooltip). Each takes a copy of the button's whole record,
// changes the fields it owns and hands it back; the two own disjoint fields. A field whose shown
// value the user left alone keeps its stored bytes, so an untouched OK gives the record back whole.
#pragma once

#include <array>

#include "Drafton/pages/ObjectPage.h"
#include "compat/cstring.h"
#include "compat/wintypes.h"

class CButtonObj;

class CButtonDialog : public CObjectPage {
 public:
  explicit CButtonDialog(CWnd* parent = nullptr);

  // A changed 组号 must be a whole number.
  BOOL CheckValues() override;
  void ApplyToObject() override;

  COLORREF m_crText = 0;
  COLORREF m_crActive = 0;
  LOGFONT m_Font{};
  int m_bDefault = 0;

 protected:
  BOOL OnInitDialog() override;
  afx_msg void OnPaint();
  afx_msg void OnDrawItem(int id, LPDRAWITEMSTRUCT item);
  afx_msg void OnFont();
  afx_msg void OnTextColour();
  afx_msg void OnActiveColour();
  afx_msg void OnIcon();
  afx_msg void OnDefault();
  DECLARE_MESSAGE_MAP()

 private:
  void ShowFont();
  CString m_strShownGroup;  // "组号" as it was shown
};

class CButtonXDialog : public CObjectPage {
 public:
  explicit CButtonXDialog(CWnd* parent = nullptr);

  void ApplyToObject() override;

  // The bound values; the four light values are shown times ten.
  float m_fAmbient = 0, m_fDiffuse = 0, m_fIntensity = 0, m_fSpotBright = 0;
  float m_fHorzAngle = 0, m_fVertAngle = 0;
  int m_nSpot = 0, m_nOuterRadius = 0, m_nInnerRadius = 0;
  COLORREF m_crButton = 0, m_crLight = 0, m_crMask = 0;
  COLORREF m_crStates[5] = {};

  static constexpr int kEdits = 9;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  afx_msg void OnDrawItem(int id, LPDRAWITEMSTRUCT item);
  afx_msg void OnSwatch(UINT id);
  afx_msg void OnPickEvent();
  DECLARE_MESSAGE_MAP()

 private:
  COLORREF* SwatchColour(int id);
  std::array<CString, kEdits> m_Shown;  // the nine edits' texts at opening
};
