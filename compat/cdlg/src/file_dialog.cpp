// The file dialog: a folder line, the folder's entries ("[..]" and "[folder]" first, then the
// files that match the type in use), the name box and the type list. What is typed (or queued)
// is checked the same way: a pattern changes the type in use, a folder is entered, and a file
// must pass the dialog's flags before the dialog ends.
#include "compat/cdlg/file_dialog.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "compat/file_find.h"
#include "compat/gbk.h"
#include "compat/paths.h"
#include "compat/res/resources.h"
#include "compat/dlg/template_items.h"

// Runs the file dialog either from a queue of prepared answers or as a real window, with both ways
// ending in Accept, which decides whether a name ends the dialog or just moves it. DoModal sets
// the starting folder and patterns, then takes answers until one is accepted or cancelled.
// m_folder and m_patterns say what is shown, and Refresh turns them into m_entries and the list
// box lines, which must stay in the same order because Choose maps a line index straight to an
// entry. Accepted paths land in m_chosen, which the getters at the end read, so they have
// something to return after DoModal has given IDOK.
IMPLEMENT_DYNAMIC(CFileDialog, CDialog)

namespace {

constexpr char kTemplate[] = "COMPAT_FILEDLG";
// Private message in the WM_APP range: OnInitDialog posts it and WindowProc answers it by running
// the queued action.
constexpr UINT kRunAction = WM_APP + 0x3A1;

// Builds the dialog template once, on the first call. The table is allocated and not freed, so the
// returned reference stays valid even while other statics are being destroyed.
const compat::res::ModuleResources& Resources() {
  static const compat::res::ModuleResources* table = [] {
    auto* made = new compat::res::ModuleResources;
    made->module = "compat_cdlg";
    compat::res::DialogTemplate dialog;
    dialog.name = compat::res::ResName(kTemplate);
    // Centred on its owner, where the user is looking, not at the owner's top-left corner.
    dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
    dialog.cx = 280;
    dialog.cy = 190;
    dialog.caption = "打开";
    dialog.fontFace = "宋体";
    dialog.fontPointSize = 9;
    dialog.items.push_back(compat::res::ChildItem("STATIC", "查找范围:", 0xFFFF, 0, 7, 9, 40, 10));
    dialog.items.push_back(compat::res::ChildItem("STATIC", "", IDC_FILE_FOLDER, SS_LEFTNOWORDWRAP, 50, 9, 223, 10));
    // The style leaves out LBS_SORT on purpose of order: line i must be m_entries[i], and a
    // sorting list would break that.
    dialog.items.push_back(compat::res::ChildItem("LISTBOX", "", IDC_FILE_LIST,
                                WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, 7, 22, 266,
                                110));
    dialog.items.push_back(compat::res::ChildItem("STATIC", "文件名(&N):", 0xFFFF, 0, 7, 140, 50, 10));
    dialog.items.push_back(compat::res::ChildItem("EDIT", "", IDC_FILE_NAME, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 60, 138, 150, 13));
    dialog.items.push_back(compat::res::ChildItem("STATIC", "文件类型(&T):", 0xFFFF, 0, 7, 158, 50, 10));
    dialog.items.push_back(compat::res::ChildItem("COMBOBOX", "", IDC_FILE_TYPES, CBS_DROPDOWNLIST | WS_TABSTOP, 60, 156,
                                150, 80));
    dialog.items.push_back(compat::res::ChildItem("BUTTON", "打开(&O)", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 220, 137, 53, 14));
    dialog.items.push_back(compat::res::ChildItem("BUTTON", "取消", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 220, 156, 53, 14));
    made->dialogs.push_back(dialog);
    return made;
  }();
  return *table;
}

// Calls Resources() during static initialisation, so the template is built before main runs.
const compat::res::ModuleRegistration g_resources(&Resources(), &Resources());

// Splits on an ASCII separator without cutting a double-byte character (whose second byte may be it).
std::vector<std::string> SplitGbk(const std::string& text, char separator) {
  // Empty parts are kept: "a||b" gives "a", "", "b", and an empty text gives one empty part. The
  // loop moves on by CharLength, so it relies on a length of at least 1 while bytes remain.
  std::vector<std::string> parts;
  std::string current;
  for (size_t at = 0; at < text.size();) {
    size_t length = gbk::CharLength(text.data() + at, text.size() - at);
    if (length == 1 && text[at] == separator) {
      parts.push_back(current);
      current.clear();
    } else {
      current.append(text, at, length);
    }
    at += length;
  }
  parts.push_back(current);
  return parts;
}

// A plain byte search is enough here: '*' (0x2A) and '?' (0x3F) lie below 0x40, where the second
// bytes of GBK characters begin. '\' and '|' lie above it, which is why those go through SplitGbk.
bool HasWildcard(const std::string& text) { return text.find_first_of("*?") != std::string::npos; }

bool IsAbsolute(const std::string& path) { return !path.empty() && (path[0] == '/' || path[0] == '\\'); }

// An empty folder gives the name unchanged, and a folder that already ends in a separator gets no
// second one: "/" and "a" give "/a", while "/kv" and "a" give "/kv\a".
std::string Join(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  char last = folder.back();
  return (last == '\\' || last == '/') ? folder + name : folder + "\\" + name;
}

// The last component of a path (after the last '\' or '/').
std::string LastComponent(const std::string& path) {
  std::vector<std::string> parts;
  // Both separators are split because a path may mix them: "a/b\c" gives "c". A path that ends in
  // a separator has an empty last component.
  for (const std::string& piece : SplitGbk(path, '\\')) {
    for (const std::string& part : SplitGbk(piece, '/')) parts.push_back(part);
  }
  return parts.empty() ? path : parts.back();
}

// Cuts the last component and the separator before it: "a\b.txt" is 7 bytes, less 5 and 1 leaves
// "a". A name with no separator has an empty parent, which callers use as the sign that there is
// no folder part. "/a" leaves nothing before the separator, so its parent is "/", and "/" is its
// own parent.
std::string ParentOf(const std::string& path) {
  std::string last = LastComponent(path);
  if (last.size() >= path.size()) return std::string();
  std::string parent = path.substr(0, path.size() - last.size() - 1);
  return parent.empty() ? std::string("/") : parent;
}

// A path in the names on disk: under KVROOT as the root's text and '\'-joined components.
std::string Canonical(const std::string& path) {
  std::string root = compat::KvRoot();
  std::string rest;
  std::string base;
  // The byte after the root must be a separator or the end, otherwise "/kv2" would pass as lying
  // under "/kv". Paths outside the root are returned as they came.
  if (!root.empty() && path.size() >= root.size() && path.compare(0, root.size(), root) == 0 &&
      (path.size() == root.size() || path[root.size()] == '\\' || path[root.size()] == '/')) {
    base = root;
    rest = path.substr(root.size());
  } else {
    return path;
  }
  std::vector<std::string> parts;
  for (const std::string& piece : SplitGbk(rest, '\\')) {
    for (const std::string& part : SplitGbk(piece, '/')) {
      // Doubled separators give empty parts; these and "." are dropped, so "a\\.\b" and "a\b" come
      // out alike.
      if (!part.empty() && part != ".") parts.push_back(part);
    }
  }
  std::string at = base;
  for (const std::string& part : parts) {
    if (part == "..") {
      std::string parent = ParentOf(at);
      // Keeps ".." from climbing above the root. With root "/kv", "/kv\a" goes up to "/kv", but
      // the parent of "/kv" is "/", shorter than the root, so the path stays at "/kv".
      at = parent.size() >= base.size() ? parent : base;
      continue;
    }
    std::string named = part;
    std::vector<std::string> entries = compat::ListDirectory(at);
    // An exact match wins over one that differs in case, since a folder on a case-sensitive disk
    // can hold both. A part that matches no entry is kept as typed, which is what a file about to
    // be saved needs.
    if (std::find(entries.begin(), entries.end(), part) == entries.end()) {
      for (const std::string& entry : entries) {
        if (gbk::CompareNoCase(entry, part) == 0) {
          named = entry;
          break;
        }
      }
    }
    at += "\\" + named;
  }
  return at;
}

// A name whose last component follows a folder part ("C:\\x\\Graph\\*.svm", "sub\\a.svm"): the
// folder, made full against base, and the last component; false when the name has no folder part.
bool SplitFolderPart(const std::string& name, const std::string& base, std::string& folder, std::string& last) {
  // For "sub\a.svm" against "/kv", last is "a.svm" and folder becomes "/kv\sub". When the result
  // is false, last has still been set but folder is untouched.
  last = LastComponent(name);
  if (last.size() >= name.size()) return false;
  folder = ParentOf(name);
  if (!IsAbsolute(folder)) folder = Join(base, folder);
  return true;
}

// getcwd gives the path in the system's bytes, taken as UTF-8, while the dialog works in GBK. If
// either step fails the root is used, and that may itself be empty.
std::string CurrentFolder() {
  char buffer[4096] = {};
  if (::getcwd(buffer, sizeof buffer) == nullptr) return compat::KvRoot();
  std::string gbk;
  if (!gbk::FromUtf8(buffer, gbk)) return compat::KvRoot();
  return gbk;
}

// Strips spaces and tabs at both ends and keeps those inside a name. Text made of blanks alone
// becomes empty, which Accept refuses.
std::string Trim(const std::string& text) {
  size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return std::string();
  size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

}  // namespace

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt, LPCSTR lpszFileName, DWORD dwFlags,
                         LPCSTR lpszFilter, CWnd* pParentWnd)
    : CDialog(kTemplate, pParentWnd), m_open(bOpenFileDialog) {
  m_ofn.Flags = dwFlags;
  m_ofn.hwndOwner = pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr;
  if (lpszDefExt) m_defExt = lpszDefExt;
  if (lpszFileName) m_initialName = lpszFileName;
  if (lpszFilter) {
    std::vector<std::string> parts = SplitGbk(lpszFilter, '|');
    // The filter is pairs of text and patterns, closed by an empty text:
    // "Maps|*.map;*.bak|All|*.*||" gives two types, the first with two patterns, and stops at the
    // empty fifth part. A last text without a pattern part is left out by the i + 1 test.
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
      if (parts[i].empty()) break;
      Filter filter;
      filter.text = parts[i];
      for (const std::string& pattern : SplitGbk(parts[i + 1], ';')) {
        if (!Trim(pattern).empty()) filter.patterns.push_back(Trim(pattern));
      }
      m_filters.push_back(filter);
    }
  }
  m_ofn.lpstrFilter = lpszFilter;
}

std::string CFileDialog::Title() const {
  if (m_ofn.lpstrTitle && *m_ofn.lpstrTitle) return m_ofn.lpstrTitle;
  return m_open ? "打开" : "另存为";
}

// Returns IDOK or IDCANCEL. m_chosen is emptied first so that a cancelled run doesn't leave the
// paths of an earlier one for the getters.
INT_PTR CFileDialog::DoModal() {
  m_chosen.clear();
  m_pendingAction = nullptr;
  // Where the dialog starts: the given folder, else the current one; one that does not exist is
  // replaced by the root.
  std::string folder = m_ofn.lpstrInitialDir && *m_ofn.lpstrInitialDir ? m_ofn.lpstrInitialDir : CurrentFolder();
  // An initial name with a folder part opens in that folder, the name (or pattern) left for the box.
  std::string namedFolder, namedLast;
  // If the named folder doesn't exist, the initial name stays whole and is shown in the box as
  // given.
  if (SplitFolderPart(m_initialName, folder, namedFolder, namedLast) && compat::DirectoryExists(namedFolder)) {
    folder = namedFolder;
    m_initialName = namedLast;
  }
  if (!compat::DirectoryExists(folder)) folder = compat::KvRoot().empty() ? CurrentFolder() : compat::KvRoot();
  m_folder = Canonical(folder);
  m_patterns.clear();
  // nFilterIndex counts from 1, and 0 is taken as the first type: both 0 and 1 give m_filters[0].
  // An index past the end leaves m_patterns empty, which Refresh treats as matching every file.
  DWORD index = m_ofn.nFilterIndex >= 1 ? m_ofn.nFilterIndex - 1 : 0;
  if (index < m_filters.size()) m_patterns = m_filters[index].patterns;
  // A pattern given as the initial name takes the place of the type's own patterns, so this has to
  // come after they are set.
  if (HasWildcard(m_initialName)) m_patterns = SplitGbk(m_initialName, ';');

  for (;;) {
    compat::modal::Answer answer;
    bool queued = compat::modal::TakeAnswer(answer);
    // With no answer waiting and nobody to ask, the dialog cancels; this also ends the loop when
    // queued answers have all been refused.
    if (!queued && !compat::modal::IsInteractive()) {
      compat::modal::LogDefaultAnswer("file dialog", IDCANCEL);
      return IDCANCEL;
    }
    if (queued && !answer.action) {
      if (answer.result != IDOK) return IDCANCEL;
      // No window exists here, but a refused answer can still change m_folder or m_patterns.
      // Queued "sub" and then "a.txt" therefore picks a.txt inside sub, if sub is a folder.
      if (Accept(Trim(answer.text))) break;
      continue;  // refused as a typed name would be: the next answer decides
    }
    // A person, or a test acting on the controls: the dialog itself.
    m_pendingAction = queued ? answer.action : nullptr;
    INT_PTR result = CDialog::DoModal();
    m_pendingAction = nullptr;
    if (result != IDOK) return IDCANCEL;
    break;
  }
  // The caller's buffer receives the first path alone, cut to leave room for the terminator:
  // nMaxFile 260 takes at most 259 bytes. The other paths of a multiple choice are read through
  // GetNextPathName.
  if (m_ofn.lpstrFile && m_ofn.nMaxFile > 0) {
    std::string path = m_chosen.empty() ? std::string() : m_chosen.front();
    size_t length = std::min<size_t>(path.size(), m_ofn.nMaxFile - 1);
    std::memcpy(m_ofn.lpstrFile, path.data(), length);
    m_ofn.lpstrFile[length] = '\0';
  }
  return IDOK;
}

// True means m_chosen is filled and the dialog may end. False covers both a refusal and a move to
// another folder or pattern, so callers just carry on.
bool CFileDialog::Accept(const std::string& typed) {
  if (typed.empty()) return false;
  std::vector<std::string> names;
  if ((m_ofn.Flags & OFN_ALLOWMULTISELECT) && typed.find('"') != std::string::npos) {
    std::vector<std::string> pieces = SplitGbk(typed, '"');
    // Names stand at the odd places after the split: "a.txt" "b.txt" in quotes gives an empty
    // part, a.txt, a blank, b.txt and an empty part. This is the form Choose writes into the name
    // box.
    for (size_t i = 1; i < pieces.size(); i += 2) {
      if (!Trim(pieces[i]).empty()) names.push_back(Trim(pieces[i]));
    }
  } else {
    names.push_back(typed);
  }
  if (names.empty()) return false;
  // Patterns and folders are recognised for a single name; with several, each is judged as a file.
  if (names.size() == 1) {
    const std::string& name = names.front();
    if (HasWildcard(name)) {
      // A pattern after a folder part shows that folder through it.
      std::string folder, last;
      if (SplitFolderPart(name, m_folder, folder, last) && compat::DirectoryExists(folder)) {
        m_patterns = SplitGbk(last, ';');
        SetFolder(folder);
      } else {
        m_patterns = SplitGbk(name, ';');
        Refresh();
      }
      return false;
    }
    std::string full = IsAbsolute(name) ? name : Join(m_folder, name);
    // Tested before the default extension is added, so that typing "maps" enters a folder of that
    // name instead of naming a file "maps.txt".
    if (compat::DirectoryExists(full)) {
      SetFolder(full);
      return false;
    }
  }
  std::vector<std::string> chosen;
  // Queued answers are judged without a window, so message boxes then belong to the caller's
  // window.
  HWND owner = m_hWnd ? m_hWnd : m_ofn.hwndOwner;
  for (std::string name : names) {
    std::string full = IsAbsolute(name) ? name : Join(m_folder, name);
    // With extension "txt", "notes" becomes "notes.txt" and "notes.a" stays. Looking at the last
    // component alone keeps a dot in a folder's name from counting. m_defExt is expected without
    // its dot.
    if (!m_defExt.empty() && LastComponent(full).find('.') == std::string::npos) full += "." + m_defExt;
    std::string parent = ParentOf(full);
    // OFN_FILEMUSTEXIST also brings the folder check, so a missing folder is reported as such
    // before the file itself is looked for.
    if ((m_ofn.Flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) && !parent.empty() &&
        !compat::DirectoryExists(parent)) {
      ::MessageBox(owner, (LastComponent(full) + "\n路径不存在。\n请检查路径是否正确。").c_str(), Title().c_str(),
                   MB_OK | MB_ICONWARNING);
      return false;
    }
    if (m_open && (m_ofn.Flags & OFN_FILEMUSTEXIST) && !compat::FileExists(full)) {
      ::MessageBox(owner, (LastComponent(full) + "\n找不到文件。\n请检查文件名是否正确，然后重试。").c_str(),
                   Title().c_str(), MB_OK | MB_ICONWARNING);
      return false;
    }
    // Applies when saving; any answer but Yes keeps the dialog open.
    if (!m_open && (m_ofn.Flags & OFN_OVERWRITEPROMPT) && compat::FileExists(full)) {
      if (::MessageBox(owner, (LastComponent(full) + " 已存在。\n要替换它吗？").c_str(), Title().c_str(),
                       MB_YESNO | MB_ICONWARNING) != IDYES) {
        return false;
      }
    }
    chosen.push_back(Canonical(full));
  }
  // Set once every name has passed, so a refusal halfway through a multiple choice leaves m_chosen
  // as it was.
  m_chosen = chosen;
  return true;
}

void CFileDialog::SetFolder(const std::string& folder) {
  m_folder = Canonical(folder);
  Refresh();
}

void CFileDialog::Refresh() {
  // Accept may get here from a queued answer before the window exists; the new folder and patterns
  // are kept, and OnInitDialog shows them later.
  if (m_hWnd == nullptr) return;
  SetDlgItemText(IDC_FILE_FOLDER, m_folder.c_str());
  HWND list = ::GetDlgItem(m_hWnd, IDC_FILE_LIST);
  ::SendMessage(list, LB_RESETCONTENT, 0, 0);
  m_entries.clear();
  std::vector<std::string> files;
  // The parent is empty just for a folder without a separator, so "[..]" also appears at the root
  // folder and leads out of it.
  if (!ParentOf(m_folder).empty()) {
    m_entries.push_back("..\\");
  }
  for (const std::string& name : compat::ListDirectory(m_folder)) {
    if (compat::DirectoryExists(Join(m_folder, name))) {
      // The trailing '\' marks a folder in m_entries; Choose and the line text below both depend
      // on it.
      m_entries.push_back(name + "\\");
    } else {
      // No patterns means every file is shown; otherwise one match is enough.
      bool matches = m_patterns.empty();
      for (const std::string& pattern : m_patterns) {
        matches = matches || compat::MatchesFilePattern(pattern.c_str(), name.c_str());
      }
      if (matches) files.push_back(name);
    }
  }
  m_entries.insert(m_entries.end(), files.begin(), files.end());
  for (const std::string& entry : m_entries) {
    // "maps\" is shown as "[maps]" and "..\" as "[..]"; files are shown unchanged.
    std::string line = entry.back() == '\\' ? "[" + entry.substr(0, entry.size() - 1) + "]" : entry;
    ::SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
  }
}

// A chosen line: a folder is entered when opened; a file's name goes into the name box.
void CFileDialog::Choose(int index, bool open) {
  // Also catches the -1 the list box returns when nothing is selected.
  if (index < 0 || index >= static_cast<int>(m_entries.size())) return;
  // A copy, because SetFolder ends in Refresh, which clears m_entries.
  const std::string entry = m_entries[static_cast<size_t>(index)];
  if (entry.back() == '\\') {
    if (!open) return;
    std::string name = entry.substr(0, entry.size() - 1);
    SetFolder(name == ".." ? ParentOf(m_folder) : Join(m_folder, name));
    return;
  }
  HWND list = ::GetDlgItem(m_hWnd, IDC_FILE_LIST);
  if (m_ofn.Flags & OFN_ALLOWMULTISELECT) {
    int selected[256] = {};
    // Takes at most 256 selected lines. An error count of -1 skips the loop, and selected folders
    // are left out of the names.
    int count = static_cast<int>(::SendMessage(list, LB_GETSELITEMS, 256, reinterpret_cast<LPARAM>(selected)));
    std::string names;
    for (int i = 0; i < count; ++i) {
      const std::string& chosen = m_entries[static_cast<size_t>(selected[i])];
      if (chosen.back() == '\\') continue;
      names += (names.empty() ? "\"" : " \"") + chosen + "\"";
    }
    SetDlgItemText(IDC_FILE_NAME, names.c_str());
  } else {
    SetDlgItemText(IDC_FILE_NAME, entry.c_str());
  }
  // A double click goes through the same checks as the button, reading back the name just put in
  // the box.
  if (open) OnOK();
}

BOOL CFileDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  SetWindowText(Title().c_str());
  if (!m_open) SetDlgItemText(IDOK, "保存(&S)");
  if (m_ofn.Flags & OFN_ALLOWMULTISELECT) {
    // The list is remade with extended selection, in the same place.
    HWND old = ::GetDlgItem(m_hWnd, IDC_FILE_LIST);
    // The old list's place and font must be read before it is destroyed. GetWindowRect gives
    // screen coordinates, while a child is placed in its parent's client area, hence the mapping.
    // The selection style is fixed when a list box is created, so changing the old one would not
    // do.
    RECT rect{};
    ::GetWindowRect(old, &rect);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
    HFONT font = reinterpret_cast<HFONT>(::SendMessage(old, WM_GETFONT, 0, 0));
    DWORD style = static_cast<DWORD>(::GetWindowLongPtr(old, GWL_STYLE)) | LBS_EXTENDEDSEL;
    ::DestroyWindow(old);
    HWND list = ::CreateWindowEx(0, "LISTBOX", "", style, rect.left, rect.top, rect.right - rect.left,
                                 rect.bottom - rect.top, m_hWnd,
                                 reinterpret_cast<HMENU>(static_cast<UINT_PTR>(IDC_FILE_LIST)), nullptr, nullptr);
    ::SendMessage(list, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  }
  HWND types = ::GetDlgItem(m_hWnd, IDC_FILE_TYPES);
  for (const Filter& filter : m_filters) {
    ::SendMessage(types, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(filter.text.c_str()));
  }
  DWORD index = m_ofn.nFilterIndex >= 1 ? m_ofn.nFilterIndex - 1 : 0;
  // CB_SETCURSEL sends no CBN_SELCHANGE, so an initial pattern set by DoModal survives this
  // selection.
  if (index < m_filters.size()) ::SendMessage(types, CB_SETCURSEL, index, 0);
  if (!m_initialName.empty()) SetDlgItemText(IDC_FILE_NAME, m_initialName.c_str());
  // Has to follow the remaking of the list, or the lines would go into the destroyed one.
  Refresh();
  // Posted, not called, so that initialisation finishes before the action touches the controls.
  if (m_pendingAction) ::PostMessage(m_hWnd, kRunAction, 0, 0);
  return TRUE;
}

LRESULT CFileDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kRunAction) {
    // The queued action acts on the dialog once it is up, inside its modal run.
    auto action = std::move(m_pendingAction);
    m_pendingAction = nullptr;
    if (action) action(m_hWnd);
    return 0;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

// Ends the dialog when Accept agrees; a folder, a pattern or a refused name leaves it open.
void CFileDialog::OnOK() {
  char text[4096] = {};
  GetDlgItemText(IDC_FILE_NAME, text, sizeof text);
  if (Accept(Trim(text))) EndDialog(IDOK);
}

BOOL CFileDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  int id = LOWORD(wParam);
  int code = HIWORD(wParam);
  if (id == IDC_FILE_LIST && (code == LBN_SELCHANGE || code == LBN_DBLCLK)) {
    int index = static_cast<int>(::SendDlgItemMessage(m_hWnd, IDC_FILE_LIST, LB_GETCARETINDEX, 0, 0));
    // A list with extended selection has no single current line, so the caret line is used there;
    // otherwise the selected line is.
    if (!(m_ofn.Flags & OFN_ALLOWMULTISELECT)) {
      index = static_cast<int>(::SendDlgItemMessage(m_hWnd, IDC_FILE_LIST, LB_GETCURSEL, 0, 0));
    }
    Choose(index, code == LBN_DBLCLK);
    return TRUE;
  }
  if (id == IDC_FILE_TYPES && code == CBN_SELCHANGE) {
    int index = static_cast<int>(::SendDlgItemMessage(m_hWnd, IDC_FILE_TYPES, CB_GETCURSEL, 0, 0));
    if (index >= 0 && index < static_cast<int>(m_filters.size())) {
      m_patterns = m_filters[static_cast<size_t>(index)].patterns;
      m_ofn.nFilterIndex = static_cast<DWORD>(index + 1);
      Refresh();
    }
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

CString CFileDialog::GetPathName() const { return m_chosen.empty() ? CString() : CString(m_chosen.front().c_str()); }

CString CFileDialog::GetFileName() const {
  return m_chosen.empty() ? CString() : CString(LastComponent(m_chosen.front()).c_str());
}

// Cuts at the last dot: "a.tar.gz" has the title "a.tar" and, in GetFileExt, the extension "gz".
// Without a dot the title is the whole name and the extension is empty.
CString CFileDialog::GetFileTitle() const {
  std::string name = m_chosen.empty() ? std::string() : LastComponent(m_chosen.front());
  size_t dot = name.rfind('.');
  return CString((dot == std::string::npos ? name : name.substr(0, dot)).c_str());
}

CString CFileDialog::GetFileExt() const {
  std::string name = m_chosen.empty() ? std::string() : LastComponent(m_chosen.front());
  size_t dot = name.rfind('.');
  return CString(dot == std::string::npos ? "" : name.substr(dot + 1).c_str());
}

// The folder the dialog was showing, which can differ from the chosen file's own: typing
// "sub\a.txt" in "/kv" leaves "/kv" here.
CString CFileDialog::GetFolderPath() const { return CString(m_folder.c_str()); }

// A position is the index plus 1, so that the first path isn't confused with null, which means the
// end.
POSITION CFileDialog::GetStartPosition() const {
  return m_chosen.empty() ? nullptr : reinterpret_cast<POSITION>(static_cast<std::uintptr_t>(1));
}

CString CFileDialog::GetNextPathName(POSITION& pos) const {
  auto index = static_cast<size_t>(reinterpret_cast<std::uintptr_t>(pos));
  if (index == 0 || index > m_chosen.size()) {
    pos = nullptr;
    return CString();
  }
  CString path(m_chosen[index - 1].c_str());
  // With two paths, position 1 returns the first and moves to 2; position 2 returns the second and
  // becomes null.
  pos = index < m_chosen.size() ? reinterpret_cast<POSITION>(static_cast<std::uintptr_t>(index + 1)) : nullptr;
  return path;
}
