// The general page "基本属性", last tab of every object: name, visibility, lock, whether the style
// follows the layer, angle, enabled state, pen, fill, transparency, background picture and the
// rectangle. One object gets everything written; in list mode each object gets only what the user
// changed, part by part (a new border colour keeps each object's own width and pen style). An
// apply also makes the page's pen and fill the editor's defaults for new objects.
#pragma once

#include "Drafton/pages/ObjectPage.h"
#include "Drafton/controls/ColorComboBox.h"
#include "Drafton/controls/StyleCombos.h"
#include "afxcontrols.h"
#include "compat/cstring.h"
#include "graph/FGeometry.h"

class CCommonPage : public CObjectPage {
 public:
  // Names are kept in a 64-byte field; warnings start above 32 bytes.
  static constexpr int kNameWarnBytes = 32;
  static constexpr int kNameFieldBytes = 64;

  explicit CCommonPage(CWnd* parent = nullptr);

  BOOL CheckValues() override;
  void ApplyToObject() override;
  void ApplyToList() override;

  // Whether a shape code's fill is shown from the object, and whether it is written back.
  static bool ShowsFill(int shape);
  static bool WritesFill(int shape);

  CLineStyleCombo m_LineStyleList;
  CColorComboBox m_LineColorList;
  CColorComboBox m_BackColorList;
  CHatchCombo m_HatchList;

  // Bound to the controls.
  int m_bVisible = 0;
  int m_bLock = 0;
  int m_bFollowLayer = 0;
  int m_bTransparent = 1;
  int m_bPicture = 0;
  int m_bEnabled = 0;
  int m_nWidth = 0;
  int m_nAngle = 0;
  CString m_strType, m_strName, m_strX1, m_strY1, m_strX2, m_strY2, m_strPicture;

  // What the page showed at opening (list mode writes only what differs from it).
  struct Shown {
    int visible = 0, lock = 0, follow = 0, angle = 0, enabled = 0;
    int lineStyleIndex = -1, lineColorIndex = -1, width = 0;
    COLORREF backColor = 0xFFFFFF;
    int hatch = -1, picture = 0, transparent = 1;
    CString pictureName, x1, y1, x2, y2;
  };
  Shown m_Shown;
  // The object's own pen style, colour, fill colour and hatch: kept when a list has no selection.
  int m_nObjLineStyle = 0;
  COLORREF m_crObjLine = 0;
  COLORREF m_crObjBack = 0xFFFFFF;
  int m_nObjHatch = -1;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  afx_msg void OnScript();
  afx_msg void OnHotLink();
  afx_msg void OnPictureCheck();
  afx_msg void OnBrowse();
  afx_msg void OnNameKillFocus();
  DECLARE_MESSAGE_MAP()

 private:
  void EnableByShape(int shape);
  CFRect TypedRect() const;
  bool m_bCheckingName = false;
};
