// Picture import for every picture chooser. The folder test compares the chosen file's folder
// with the picture folder as paths on disk (each spelling resolved the way compat resolves system
// paths, ASCII case ignored), never as text: a sub-folder, or a path that merely contains the
// folder's text, is not the picture folder.
#include "Drafton/controls/PictureImport.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "afxcdlg.h"
#include "compat/diag.h"
#include "compat/gbk.h"
#include "compat/paths.h"
#include "compat/wnd/modal.h"

namespace {

// The folder part of a system path: up to its last separator ('\\' or '/'), GBK-aware.
std::string FolderOf(const std::string& path) {
  // The second byte of a GBK character can equal the backslash code, so a plain byte search could
  // cut inside a name. The later separator of either kind wins: "D:\pic/a.bmp" has them at 2 and 6
  // and gives "D:\pic".
  const long backslash = gbk::ReverseFindChar(path, '\\');
  const long slash = gbk::ReverseFindChar(path, '/');
  const long last = backslash > slash ? backslash : slash;
  return last < 0 ? std::string() : path.substr(0, static_cast<size_t>(last));
}

bool SameFolder(const std::string& a, const std::string& b) {
  std::error_code error;
  const std::filesystem::path pa(compat::ResolvePath(a)), pb(compat::ResolvePath(b));
  // The file system decides first, so two spellings of one existing folder match. With an error,
  // as when a folder does not exist yet, the call returns false and the normalized paths are
  // compared instead.
  if (std::filesystem::equivalent(pa, pb, error)) return true;
  return pa.lexically_normal() == pb.lexically_normal();
}

void Warn(const CString& text) { AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION); }

}  // namespace

// Writes *name only when it returns PICTURE_CHOSEN. The checks run from cheapest to most lasting:
// root, dialog, unchanged choice, name length, then the copy, so a refused name leaves no file
// behind in the picture folder.
PictureImportResult ImportPicture(const PictureImportSpec& spec, const CString& currentName, CString* name,
                                  CWnd* /*parent*/) {
  const std::string root = compat::KvRoot();
  if (root.empty()) {
    // Without a root there is no picture folder: nothing to copy into, nothing to choose.
    Warn("未设置环境变量KVROOT，无法选择图片文件！");
    return PICTURE_REFUSED;
  }
  const std::string folder = root + spec.folderName;
  const std::string current(currentName);
  // The dialog starts at the current picture, else at the spec's empty name, else at the bare
  // folder when that name is null.
  std::string initial = folder + "\\";
  if (!current.empty()) initial += current;
  else if (spec.emptyName) initial += spec.emptyName;

  CFileDialog dialog(TRUE, nullptr, initial.c_str(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, spec.filter, nullptr);
  if (dialog.DoModal() != IDOK) return PICTURE_CANCELLED;
  const std::string path(dialog.GetPathName());
  const CString bare = dialog.GetFileName();
  // A name that is empty or not a bare file name ends like a cancel, without a message.
  if (bare.IsEmpty() || !compat::IsBareName(std::string(bare))) return PICTURE_CANCELLED;

  // Picking the current picture again is no change. This comes before the length check, so a
  // current name over the limit can still be confirmed.
  if (!current.empty() && SameFolder(FolderOf(path), folder) && gbk::ToLower(std::string(bare)) == gbk::ToLower(current))
    return PICTURE_KEPT;
  // The limit counts bytes, not characters, and is inclusive. With 15, "Default.bmp" (11) passes,
  // while seven Chinese characters in GBK plus ".bmp" make 18 and are refused.
  if (bare.GetLength() > spec.maxNameBytes) {
    CString text;
    text.Format("图片文件名太长（最多%d个字节）：\n%s", spec.maxNameBytes, static_cast<const char*>(bare));
    Warn(text);
    return PICTURE_REFUSED;
  }
  // A file already in the picture folder is used where it lies; copying it would make source and
  // target the same file.
  if (!SameFolder(FolderOf(path), folder)) {
    if (!compat::DirectoryExists(folder)) compat::MakeDirectories(root + "\\bmp");
    const std::string target = folder + "\\" + std::string(bare);
    if (compat::FileExists(target) || compat::DirectoryExists(target)) {
      CString question(spec.questionHead);
      // The question shows either the full target path or just the file name, as the spec asks.
      question += spec.questionNamesTarget ? CString(target.c_str()) : bare;
      question += spec.questionTail;
      if (AfxMessageBox(question, MB_YESNO | MB_ICONEXCLAMATION) != IDYES) return PICTURE_CANCELLED;
    }
    if (!compat::CopyFileTo(path, target, false)) {
      TRACE("%s", spec.traceText);
      CString text;
      text.Format("位图文件复制失败！\n%s", target.c_str());
      Warn(text);
      return PICTURE_REFUSED;
    }
  }
  *name = bare;
  return PICTURE_CHOSEN;
}

namespace {

// MFC filter text: pairs of description and pattern separated by '|', closed by "||".
const char kBmpFilter[] = "所有图象文件(*.bmp)|*.bmp|所有文件|*.*||";
const char kQuestionHead[] = "目标文件：\n";
const char kQuestionTail[] = "\n\n已存在。要覆盖吗 ？";
const char kShortQuestionHead[] = "目标文件:\n";
const char kShortQuestionTail[] = "\n\n已存在,要覆盖吗?";
const char kTrace[] = "位图文件复制失败！\n";
const char kShortTrace[] = "位图文件复制失败!\n";

}  // namespace

// The spec is built on the first call and lives until the program ends, so callers may keep the
// reference. Here the overwrite question shows the bare name and a file name may take 15 bytes.
const PictureImportSpec& FillPictureImport() {
  static const PictureImportSpec spec{"\\bmp", kBmpFilter, "Default.bmp", kQuestionHead, kQuestionTail, false,
                                      kTrace, 15};
  return spec;
}
// Differs from the fill's spec only in showing the full target path in the overwrite question.
const PictureImportSpec& GeneralPagePictureImport() {
  static const PictureImportSpec spec{"\\bmp", kBmpFilter, "Default.bmp", kQuestionHead, kQuestionTail, true,
                                      kTrace, 15};
  return spec;
}
// With no current picture the dialog opens on the pattern "*.bmp" instead of a file name. This
// spec also lists png files and allows 23 bytes.
const PictureImportSpec& DisplayBackgroundImport() {
  static const PictureImportSpec spec{"\\Bmp", "所有图象文件|*.bmp;*.png;*.gif|所有文件|*.*||", "*.bmp",
                                      kShortQuestionHead, kShortQuestionTail, true, kShortTrace, 23};
  return spec;
}
const PictureImportSpec& GridFillPictureImport() {
  static const PictureImportSpec spec{"\\Bmp", "所有图象文件|*.bmp;*.gif|所有文件|*.*||", "*.bmp",
                                      kShortQuestionHead, kShortQuestionTail, true, kShortTrace, 15};
  return spec;
}
// The null empty name makes the dialog open on the folder alone when there is no current picture.
const PictureImportSpec& ImagePictureImport() {
  static const PictureImportSpec spec{"\\Bmp", "所有图象文件|*.bmp;*.gif|所有文件|*.*||", nullptr,
                                      kShortQuestionHead, kShortQuestionTail, true, kShortTrace, 40};
  return spec;
}
const PictureImportSpec& RemoteControlPictureImport() {
  static const PictureImportSpec spec{"\\bmp", kBmpFilter, "Default.bmp", kQuestionHead, kQuestionTail, false,
                                      kTrace, 63};
  return spec;
}
// Also opens on the folder alone, and allows the longest names of these specs, 259 bytes.
const PictureImportSpec& ButtonIconImport() {
  static const PictureImportSpec spec{"\\bmp", "位图文件(*.bmp,*.png)|*.bmp;*.png|所有文件|*.*||", nullptr,
                                      kQuestionHead, kQuestionTail, false, kTrace, 259};
  return spec;
}

// Used by the canvas's picture command, with its own wording of the overwrite question and a limit
// of 39 bytes.
const PictureImportSpec& CanvasPictureImport() {
  static const PictureImportSpec spec{"\\bmp", "所有图象文件|*.bmp;*.gif|所有文件|*.*||", "Default.bmp", "目标文件:\n",
                                      "\n\n已存在.要覆盖吗?", true, kShortTrace, 39};
  return spec;
}
