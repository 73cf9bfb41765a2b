// CFileDialog: open and save dialogs over the system's paths. Filters are "text|pattern;pattern|
// ...||" (GBK), matched without ASCII case. A file under KVROOT comes back as the KVROOT text, '\'
// and the components as they are named on disk. Headless runs answer from the modal queue: an
// answer's text is the path (checked as a typed one; a refused text takes the next answer), an
// action acts on the dialog's own controls. A folder that does not exist opens at KVROOT. An initial
// name (or a typed pattern) with a folder part, such as "<root>\Graph\*.svm", shows that folder,
// found without regard to case, through the pattern of its last component.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "afxdlg.h"

#define OFN_READONLY 0x00000001
#define OFN_OVERWRITEPROMPT 0x00000002
#define OFN_HIDEREADONLY 0x00000004
#define OFN_NOCHANGEDIR 0x00000008
#define OFN_ALLOWMULTISELECT 0x00000200
#define OFN_PATHMUSTEXIST 0x00000800
#define OFN_FILEMUSTEXIST 0x00001000
#define OFN_CREATEPROMPT 0x00002000
#define OFN_NOREADONLYRETURN 0x00008000
#define OFN_EXPLORER 0x00080000
#define OFN_ENABLESIZING 0x00800000

// Controls of the file dialog's template.
#define IDC_FILE_FOLDER 1088
#define IDC_FILE_LIST 1120
#define IDC_FILE_NAME 1152
#define IDC_FILE_TYPES 1136

struct OPENFILENAME {
  DWORD lStructSize = sizeof(OPENFILENAME);
  HWND hwndOwner = nullptr;
  LPCSTR lpstrFilter = nullptr;
  DWORD nFilterIndex = 1;
  LPSTR lpstrFile = nullptr;
  DWORD nMaxFile = 0;
  LPCSTR lpstrInitialDir = nullptr;
  LPCSTR lpstrTitle = nullptr;
  DWORD Flags = 0;
  LPCSTR lpstrDefExt = nullptr;
};

class CFileDialog : public CDialog {
  DECLARE_DYNAMIC(CFileDialog)

 public:
  explicit CFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt = nullptr, LPCSTR lpszFileName = nullptr,
                       DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCSTR lpszFilter = nullptr,
                       CWnd* pParentWnd = nullptr);

  INT_PTR DoModal() override;
  CString GetPathName() const;
  CString GetFileName() const;
  CString GetFileTitle() const;
  CString GetFileExt() const;
  CString GetFolderPath() const;
  POSITION GetStartPosition() const;
  CString GetNextPathName(POSITION& pos) const;

  OPENFILENAME m_ofn;

  // For the dialog window.
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  struct Filter {
    std::string text;
    std::vector<std::string> patterns;
  };
  bool Accept(const std::string& typed);
  void SetFolder(const std::string& folder);
  void Refresh();
  void Choose(int index, bool open);
  std::string Title() const;

  BOOL m_open;
  std::string m_defExt;
  std::string m_initialName;
  std::vector<Filter> m_filters;
  std::vector<std::string> m_patterns;  // in use
  std::string m_folder;                 // a system path
  std::vector<std::string> m_entries;   // beside the list's lines: a folder ends with '\'
  std::vector<std::string> m_chosen;    // system paths
  std::string m_fileBuffer;
  std::function<void(HWND)> m_pendingAction;
};
