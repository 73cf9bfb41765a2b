// CKVVelloc: the file dialog widened by a preview pane on its right.
#include "Velloc/KVVelloc.h"

#include <string>

#include "TemplatePreview.h"
#include "compat/gbk.h"

namespace {
constexpr int kPaneWidth = 220;
constexpr int kGap = 8;
}  // namespace

CKVVelloc::CKVVelloc(BOOL openFileDialog, LPCSTR defaultExtension, LPCSTR fileName, DWORD flags, LPCSTR filter,
                     CWnd* parent)
    : CFileDialog(openFileDialog, defaultExtension, fileName, flags, filter, parent) {}

CKVVelloc::~CKVVelloc() = default;

BOOL CKVVelloc::OnInitDialog() {
  BOOL result = CFileDialog::OnInitDialog();
  RECT window{}, client{};
  ::GetWindowRect(m_hWnd, &window);
  ::GetClientRect(m_hWnd, &client);
  ::SetWindowPos(m_hWnd, nullptr, 0, 0, window.right - window.left + kPaneWidth + kGap, window.bottom - window.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // client was measured before the widening, so the pane starts at the old right edge. With
  // client.right = 400 it spans 400 to 620, and the 228 added pixels leave a gap of 8 beside it.
  RECT pane{client.right, kGap, client.right + kPaneWidth, client.bottom - kGap};
  m_preview = velloc::CreatePreviewPane(m_hWnd, pane, IDC_VELLOC_PREVIEW);
  m_previewPath.Empty();
  return result;
}

BOOL CKVVelloc::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The base class goes first, so the name box is already updated when ShowPreview reads it.
  BOOL handled = CFileDialog::OnCommand(wParam, lParam);
  if (LOWORD(wParam) == IDC_FILE_LIST && HIWORD(wParam) == LBN_SELCHANGE && m_hWnd != nullptr) ShowPreview();
  return handled;
}

// The name box holds the chosen line's name after a selection; a folder line leaves it alone.
void CKVVelloc::ShowPreview() {
  if (m_preview == nullptr) return;
  char name[1024] = {};
  GetDlgItemText(IDC_FILE_NAME, name, sizeof name);
  std::string path;
  if (name[0] != '\0') {
    std::string folder(static_cast<const char*>(GetFolderPath()));
    // Adds a separator only where the folder lacks one: "C:\" and "a.svt" give "C:\a.svt". Without
    // a folder the name stands alone.
    path = folder.empty() || folder.back() == '\\' ? folder + name : folder + "\\" + name;
  }
  // The path is kept only if the pane accepts it, so GetPreviewPath never reports a template the
  // pane refused. An empty name box passes an empty path.
  if (velloc::SetPreviewPath(m_preview, path.c_str()) == 1) m_previewPath = path.c_str();
  else m_previewPath.Empty();
}
