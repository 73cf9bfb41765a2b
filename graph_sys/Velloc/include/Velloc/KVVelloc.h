// CKVVelloc: the file-open dialog for templates, with a pane beside the file list that draws the
// selected template fitted into it. Modal result and chosen path read as from CFileDialog.
#pragma once

#include "afxcdlg.h"

// The preview pane's control id inside the dialog.
#define IDC_VELLOC_PREVIEW 1300

class CKVVelloc : public CFileDialog {
 public:
  CKVVelloc(BOOL openFileDialog, LPCSTR defaultExtension, LPCSTR fileName, DWORD flags, LPCSTR filter,
            CWnd* parent);
  ~CKVVelloc() override;

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  // The template the pane shows (a system path), empty when none.
  const CString& GetPreviewPath() const { return m_previewPath; }

 private:
  void ShowPreview();
  CString m_previewPath;
  HWND m_preview = nullptr;
};
