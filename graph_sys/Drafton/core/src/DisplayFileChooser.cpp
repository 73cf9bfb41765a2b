// The display file chooser of the Graph folder.
#include "Drafton/DisplayFileChooser.h"

#include <cstring>
#include <string>

#include "afxcdlg.h"
#include "compat/gbk.h"
#include "compat/paths.h"

namespace drafton {
namespace {

std::string RootWithoutSeparators() {
  std::string root = compat::KvRoot();
  while (!root.empty() && (root.back() == '\\' || root.back() == '/')) root.pop_back();
  return root;
}

// The part of a path below folder (which ends in a separator), ASCII case ignored; empty when the
// path does not start with the folder or climbs out of it.
std::string BelowFolder(const std::string& path, const std::string& folder) {
  if (path.size() <= folder.size()) return std::string();
  if (gbk::CompareNoCase(path.substr(0, folder.size()), folder) != 0) return std::string();
  std::string relative = path.substr(folder.size());
  for (const std::string& part : gbk::SplitBackslash(relative))
    if (part.empty() || part == "." || part == "..") return std::string();
  return relative;
}

bool NamesDisplay(const CString& text) {
  const std::string s(static_cast<const char*>(text));
  return s.size() >= 3 && gbk::CompareNoCase(s.substr(s.size() - 3), "svm") == 0;
}

}  // namespace

CString BrowseDisplayFile(const CString& text) {
  const std::string root = RootWithoutSeparators();
  if (root.empty()) {
    AfxMessageBox("未设置系统根目录(KVROOT)!", MB_ICONINFORMATION);
    return text;
  }
  const std::string folder = root + "\\Graph\\";
  const CString start = NamesDisplay(text) ? text : CString("*.svm");
  CFileDialog dialog(TRUE, nullptr, start, OFN_HIDEREADONLY, "图形文件 (*.svm)|*.svm|All Files (*.*)|*.*||");
  dialog.m_ofn.lpstrInitialDir = folder.c_str();
  if (dialog.DoModal() != IDOK) return text;
  // Only a file inside the Graph folder can be named relative to it.
  const std::string relative = BelowFolder(static_cast<const char*>(dialog.GetPathName()), folder);
  if (relative.empty()) {
    AfxMessageBox("位置选择不对!");
    return CString();
  }
  return CString(relative.c_str());
}

}  // namespace drafton
