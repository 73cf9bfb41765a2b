// The object size dialog "图元尺寸设置", the picture size dialog "图片设置", the rotation dialog
// "旋转角度" and the editor's font dialog. Numbers are whole decimal numbers; anything else, or a width or height under 1 where a
// size is asked, is refused with a message and the dialog stays open.
#pragma once

#include "afxcdlg.h"
#include "afxdlg.h"
#include "compat/cstring.h"

class CBaseObjSetDlg : public CDialog {
 public:
  explicit CBaseObjSetDlg(CWnd* parent = nullptr);

  int m_nStartX = 0;
  int m_nStartY = 0;
  int m_nWidth = 0;
  int m_nHeight = 0;
  int m_nMode = 0;  // 0 size ("指定长宽"), 1 position ("指定位置")
  CString m_strValue1;
  CString m_strValue2;
  CString m_strLabel1;
  CString m_strLabel2;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnSizeMode();
  afx_msg void OnPositionMode();
  DECLARE_MESSAGE_MAP()
};

class CImageSetDlg : public CDialog {
 public:
  explicit CImageSetDlg(CWnd* parent = nullptr);

  CString m_strWidth;
  CString m_strHeight;
  int m_nMode = 0;  // 0 "默认大小", 1 "指定大小"
  // The numbers of the two texts after IDOK in mode 1 (each at least 1).
  int GetWidth() const;
  int GetHeight() const;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnDefaultSize();
  afx_msg void OnGivenSize();
  DECLARE_MESSAGE_MAP()
};

// A turn in whole degrees, shown as given; any whole number is taken (the caller folds it).
class CRotateAngleDlg : public CDialog {
 public:
  explicit CRotateAngleDlg(CWnd* parent = nullptr);

  int m_nAngle = 0;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
};

class CMyFontDialog : public CFontDialog {
  DECLARE_DYNAMIC(CMyFontDialog)

 public:
  CMyFontDialog(LOGFONTA* initial, DWORD flags, CDC* printer = nullptr, CWnd* parent = nullptr);

 protected:
  BOOL OnInitDialog() override;
};

// A whole decimal number: optional blanks, an optional sign, digits, optional blanks; false for
// anything else or a value outside int.
bool ParseWholeNumber(const CString& text, int* value);
