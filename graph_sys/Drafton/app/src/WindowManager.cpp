// Window management: renaming a window's display file.
#include "Drafton/WindowManager.h"

#include <cstdlib>

#include "Drafton/DraftonApp.h"
#include "Drafton/DraftonDoc.h"
#include "Drafton/EditorDefaults.h"
#include "compat/gbk.h"
#include "compat/paths.h"

namespace drafton {

namespace {
bool Fail(std::string* message, const char* text) {
  if (message) *message = text;
  return false;
}
}  // namespace

bool RenameWindowFile(const std::vector<STRUCT_WNDINFO*>& records, STRUCT_WNDINFO* record, std::string_view newName,
                      std::string_view root, std::string* message) {
  if (!record) return Fail(message, "文件改名失败!");
  const std::string lower = gbk::ToLower(newName);
  if (lower.size() <= 4 || lower.compare(lower.size() - 4, 4, ".svm") != 0) return Fail(message, "文件扩展名不对");
  if (!compat::IsBareName(newName)) return Fail(message, "文件名不对");
  const std::string oldPath(record->szPath, gbk::FieldLength(record->szPath, sizeof record->szPath));
  const long slash = gbk::ReverseFindChar(oldPath, '\\');
  const std::string folder = slash >= 0 ? oldPath.substr(0, static_cast<size_t>(slash) + 1) : std::string();
  const std::string newPath = folder + std::string(newName);
  const std::string base(newName.substr(0, newName.size() - 4));
  if (newPath.size() >= kWndPathField || base.size() >= kWndNameField) return Fail(message, "文件名长度溢出!");
  // Saving finds a window's display by its base name: two windows must never share one.
  for (STRUCT_WNDINFO* other : records) {
    if (!other || other == record) continue;
    const std::string otherPath(other->szPath, gbk::FieldLength(other->szPath, sizeof other->szPath));
    if (gbk::CompareNoCase(FileTitleOf(otherPath, 0), base) == 0) return Fail(message, "文件名已存在!");
  }
  const std::string from = std::string(root) + oldPath;
  const std::string to = std::string(root) + newPath;
  // A change of letter case only names the same file.
  const bool sameFile = compat::ResolvePath(from) == compat::ResolvePath(to);
  if (!sameFile && compat::FileExists(to)) return Fail(message, "文件名已存在!");
  if (!compat::RenameFile(from, to)) return Fail(message, "文件改名失败!");
  gbk::CopyToField(record->szPath, sizeof record->szPath, newPath);
  gbk::CopyToField(record->szName, sizeof record->szName, base);
  if (message) message->clear();
  return true;
}

bool RenameProjectWindowFile(STRUCT_WNDINFO* record, const char* newName) {
  auto* app = static_cast<CDraftonApp*>(AfxGetApp());
  if (!app || !record || !newName) return false;
  if (!g_EditorDefaults.CheckEditRight(0)) return false;
  const std::string title = FileTitleOf(std::string_view(record->szPath, gbk::FieldLength(record->szPath, sizeof record->szPath)), 0);
  if (g_pDoc == nullptr) return false;
  if (g_pDoc->Project().FindCanvas(title.c_str()) >= 0) {
    AfxMessageBox("请关闭文件后再修改名称!", MB_OK | MB_ICONINFORMATION);
    return false;
  }
  std::string message;
  if (!drafton::RenameWindowFile(g_pDoc->Project().Records(), record, newName, TrimmedRoot(std::getenv("KVROOT")),
                                 &message)) {
    AfxMessageBox(message.c_str(), MB_OK | MB_ICONINFORMATION);
    return false;
  }
  // The file is renamed at once but the project file still names the old one: the project is
  // marked modified, so closing asks to save it and the next opening finds the display.
  if (g_pDoc) g_pDoc->SetModifiedFlag(TRUE);
  return true;
}

}  // namespace drafton
