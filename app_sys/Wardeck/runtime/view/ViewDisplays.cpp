// Opening, closing and navigating displays on one screen: names resolved to display files, the
// base display chosen, what a new display overlaps closed, linked displays opened with it, display
// command texts, and the history of display sets with home, back and forward.
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Wardeck/Settings.h"
#include "compat/crt_functions.h"
#include "compat/gbk.h"
#include "compat/paths.h"
#include "host/DisplayHost.h"
#include "display/GWnd.h"
#include "graph/Global.h"
#include "graph/VGGraph.h"
#include "view/PopWndDlg.h"
#include "view/WardeckView.h"

namespace {

constexpr size_t kPathSize = 260;  // callers hold resolved paths in buffers of this size
constexpr int kLinkedDisplays = 6;

// On Linux a name "with a drive" is an absolute path; resolved paths keep '\' separators.
bool IsAbsoluteName(const char* name) { return name[0] == '/' || name[0] == '\\'; }

void ReplaceAll(std::string& text, const std::string& what, const std::string& with) {
  if (what.empty()) return;
  for (size_t pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + with.size())) {
    text.replace(pos, what.size(), with);
  }
}

// lstat, not stat: a link to a folder is a link, whatever it points to.
bool IsFolderLink(const std::string& systemPath) {
  struct stat info {};
  return ::lstat(compat::ResolvePath(systemPath).c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

bool SamePath(const std::string& a, const std::string& b) { return gbk::CompareNoCase(a, b) == 0; }

std::string GraphFolder() {
  CString root = DisplayHost().RootPath();
  return std::string(static_cast<const char*>(root)) + "\\graph";
}

}  // namespace

int CWardeckView::ResolveDisplayPath(const char* name, char* out) {
  out[0] = '\0';
  if (name == nullptr) return 0;
  char drive[kPathSize] = {}, dir[kPathSize] = {}, fname[kPathSize] = {}, ext[kPathSize] = {};
  if (std::strlen(name) >= kPathSize) return 0;
  _splitpath(name, drive, dir, fname, ext);
  if (fname[0] == '\0') return 0;

  const bool absolute = IsAbsoluteName(name);
  const std::string graph = GraphFolder();
  std::string path;
  if (absolute) {
    path = name;
  } else {
    path = gbk::ToUpper(graph + "\\" + name);
    ReplaceAll(path, "%GROUP%", static_cast<const char*>(m_strGroupCode));
  }
  if (ext[0] == '\0') path += ".SVM";

  if (!compat::FileExists(path)) {
    if (absolute || !DisplayHost().GlobalSwitch(wardeck::kRecursiveDisplaySearch, 0)) return 0;
    std::string search = std::string(fname) + (ext[0] != '\0' ? ext : ".SVM");
    path = graph + "\\" + search;
    if (!compat::FileExists(path)) {
      path = static_cast<const char*>(SearchDisplayFile(graph.c_str(), search.c_str()));
      if (path.empty()) return 0;
    }
  }
  std::replace(path.begin(), path.end(), '/', '\\');
  // A path the callers' buffers cannot hold is refused rather than cut to another file's name.
  if (path.size() >= kPathSize) return 0;
  std::memcpy(out, path.c_str(), path.size() + 1);
  return 1;
}

CString CWardeckView::SearchDisplayFile(const char* folder, const char* file) {
  std::vector<std::string> folders;
  for (const std::string& entry : compat::ListDirectory(folder)) {
    std::string sub = std::string(folder) + "\\" + entry;
    // Folder links are not followed: a link back up the tree would make the search endless.
    if (!compat::DirectoryExists(sub) || IsFolderLink(sub)) continue;
    std::string candidate = sub + "\\" + file;
    if (compat::FileExists(candidate)) return CString(candidate.c_str());
    folders.push_back(sub);
  }
  for (const std::string& sub : folders) {
    CString found = SearchDisplayFile(sub.c_str(), file);
    if (!found.IsEmpty()) return found;
  }
  return CString();
}

int CWardeckView::OpenDisplay(const char* name, int ignored, int reuse, LPRECT rect, POINT* point,
                              const char* viewMark) {
  (void)ignored;
  std::vector<std::string> opening;
  return OpenDisplayGuarded(name, reuse, rect, point, viewMark, opening);
}

int CWardeckView::OpenDisplayGuarded(const char* name, int reuse, LPRECT rect, POINT* point, const char* viewMark,
                                     std::vector<std::string>& opening) {
  char path[kPathSize];
  if (!ResolveDisplayPath(name, path)) return 0;
  opening.push_back(path);

  if (reuse) {
    if (CGWnd* open = FindDisplayWnd(path, 0)) {
      if (viewMark != nullptr) open->GotoViewMark(viewMark, 0);
      return 1;
    }
  }
  if (m_pBaseWnd != nullptr && viewMark != nullptr && SamePath(m_pBaseWnd->GetFilePath(), path)) {
    m_pBaseWnd->GotoViewMark(viewMark, 0);
    return 1;
  }

  CGWnd* wnd = CreateDisplayWnd();
  if (wnd == nullptr) return 0;
  if (!wnd->LoadDisplay(path, rect, point, viewMark)) {
    RemoveDisplayWnd(wnd);
    return 0;
  }
  ApplyDisplaySettings();

  CRect placed;
  wnd->GetWndRect(&placed);
  if (wnd->GetWndType() == 0) {
    CRect area = DisplayHost().MainArea();
    CRect common;
    CRect best;
    CGWnd* candidate = nullptr;
    if (common.IntersectRect(&placed, &area)) {
      best = placed;
      candidate = wnd;
    }
    for (CGWnd* other : DisplayWndsNewestFirst()) {
      if (other == wnd || !HasDisplayWnd(other) || other->GetWndType() != 0 || other->IsClosing()) continue;
      CRect otherRect;
      other->GetWndRect(&otherRect);
      if (common.IntersectRect(&otherRect, &placed)) {
        CloseDisplayWnd(other);
      } else if (common.IntersectRect(&otherRect, &area) &&
                 static_cast<long long>(best.Width()) * best.Height() <
                     static_cast<long long>(otherRect.Width()) * otherRect.Height()) {
        best = otherRect;
        candidate = other;
      }
    }
    m_pBaseWnd = candidate;
  } else {
    for (CGWnd* other : DisplayWndsNewestFirst()) {
      if (other == wnd || !HasDisplayWnd(other) || other->GetWndType() == 0) continue;
      if (SamePath(other->GetFilePath(), path)) CloseDisplayWnd(other);
    }
  }

  // The names are taken first: opening a linked display may close this one (they overlap).
  std::vector<std::string> linked;
  if (CVGGraph* graph = wnd->GetGraph()) {
    for (int i = 0; i < kLinkedDisplays; ++i) {
      CString link = graph->GetLinkedPicName(i);
      if (!link.IsEmpty()) linked.push_back(static_cast<const char*>(link));
    }
  }
  for (const std::string& link : linked) {
    char linkPath[kPathSize];
    if (!ResolveDisplayPath(link.c_str(), linkPath)) continue;
    bool seen = std::any_of(opening.begin(), opening.end(), [&](const std::string& p) { return SamePath(p, linkPath); });
    if (seen) continue;  // displays that link to each other would open without end
    OpenDisplayGuarded(link.c_str(), 0, nullptr, nullptr, nullptr, opening);
  }
  return 1;
}

void CWardeckView::CloseDisplayWnd(CGWnd* wnd) {
  wnd->SetClosing(1);
  if (wnd->GetWndType() != 0) {
    CWnd* host = wnd->GetParent();
    if (host != nullptr) {
      host->SendMessage(WM_CLOSE);
      return;
    }
  }
  wnd->SendMessage(WM_CLOSE);
}

void CWardeckView::ApplyDisplaySettings() {
  CDisplayHost& host = DisplayHost();
  CGlobal::moveStep = host.MoveStep();
  CGlobal::scaleStep = wardeck::ZoomFactor(host.ZoomStep(), CGlobal::scaleStep);
  CGlobal::m_PenWidthChangeFlag = host.PenWidthFollowsZoom() ? 1 : 0;
  CGlobal::m_PrintImageFlag = host.NoPicturesInPrint() == 0 ? 1 : 0;
  CGlobal::m_PrintGLFlag = host.NoLinesInPrint() == 0 ? 1 : 0;
}

int CWardeckView::OpenDisplayCommand(const char* text, int record) {
  if (text == nullptr) text = "";
  CStringArray names;
  if (std::strchr(text, ',') == nullptr && std::strchr(text, ':') == nullptr) {
    int result = OpenDisplay(text, record, 0, nullptr, nullptr, nullptr);
    names.Add(text);
    if (record) RecordDisplayHistory(names);
    return result;
  }
  char buffer[kPathSize] = {};
  gbk::CopyToField(buffer, sizeof buffer, text);
  std::string all(buffer);
  size_t start = 0;
  while (start <= all.size()) {
    size_t comma = all.find(',', start);
    if (comma == std::string::npos) comma = all.size();
    std::string item = all.substr(start, comma - start);
    start = comma + 1;
    if (item.empty()) continue;
    size_t colon = item.find(':');
    std::string name = item.substr(0, colon);
    if (colon == std::string::npos) {
      OpenDisplay(name.c_str(), record, 0, nullptr, nullptr, nullptr);
    } else {
      std::string mark = item.substr(colon + 1);
      OpenDisplay(name.c_str(), record, 0, nullptr, nullptr, mark.c_str());
    }
    names.Add(name.c_str());
  }
  if (record) RecordDisplayHistory(names);
  return 1;
}

void CWardeckView::CloseDisplay(const char* name) {
  char path[kPathSize];
  if (!ResolveDisplayPath(name, path)) return;
  std::vector<CGWnd*> list = DisplayWndsNewestFirst();
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    if (HasDisplayWnd(*it) && SamePath((*it)->GetFilePath(), path)) CloseDisplayWnd(*it);
  }
}

void CWardeckView::RecordDisplayHistory(const CStringArray& names) {
  CStringArray shown;
  for (INT_PTR i = 0; i < names.GetSize(); ++i) {
    char path[kPathSize];
    if (!ResolveDisplayPath(names[i], path)) continue;
    CGWnd* wnd = FindDisplayWnd(path, 0);
    if (wnd != nullptr && wnd->GetWndType() == 0) shown.Add(path);
  }
  // Names none of which opened as an ordinary display (missing, or pop-ups) showed nothing new:
  // no step, and the current set stays what the screen shows.
  if (shown.GetSize() == 0) return;
  m_CurDisplays.RemoveAll();
  for (INT_PTR i = 0; i < shown.GetSize(); ++i) m_CurDisplays.Add(shown[i]);
  PushHistory();
}

namespace {

bool SameSet(const CStringArray& a, const CStringArray& b) {
  if (a.GetSize() != b.GetSize()) return false;
  for (INT_PTR i = 0; i < a.GetSize(); ++i) {
    if (!SamePath(static_cast<const char*>(a[i]), static_cast<const char*>(b[i]))) return false;
  }
  return true;
}

}  // namespace

void CWardeckView::PushHistory() {
  // Each display set shown is one step, in the order shown: the set the current step already
  // shows is no new step, and a recording after going back replaces the steps ahead of it, so
  // that back and forward never show the same set twice in a row.
  POSITION current = m_nHistoryIndex >= 0 ? m_History.FindIndex(m_nHistoryIndex) : nullptr;
  if (current != nullptr && SameSet(*static_cast<const CStringArray*>(m_History.GetAt(current)), m_CurDisplays)) return;
  while (current != nullptr && m_History.GetTailPosition() != current) {
    delete static_cast<CStringArray*>(m_History.RemoveTail());
  }
  // A full history records nothing more: its first entry is what home means for the whole
  // session, so it is never the one given up.
  if (m_History.GetCount() >= kHistoryCapacity) return;
  auto* entry = new CStringArray;
  for (INT_PTR i = 0; i < m_CurDisplays.GetSize(); ++i) entry->Add(m_CurDisplays[i]);
  m_History.AddTail(entry);
  m_nHistoryIndex = static_cast<int>(m_History.GetCount()) - 1;
}

void CWardeckView::ClearHistory() {
  while (!m_History.IsEmpty()) delete static_cast<CStringArray*>(m_History.RemoveHead());
  m_nHistoryIndex = -1;
}

std::vector<CString> CWardeckView::GetHistoryEntry(int i) const {
  std::vector<CString> copy;
  if (i < 0) return copy;
  POSITION pos = m_History.GetHeadPosition();
  while (pos != nullptr) {
    auto* entry = static_cast<const CStringArray*>(m_History.GetNext(pos));
    if (i-- == 0) {
      for (INT_PTR k = 0; k < entry->GetSize(); ++k) copy.push_back(entry->GetAt(k));
      break;
    }
  }
  return copy;
}

void CWardeckView::OpenHistoryEntry(int index) {
  for (const CString& path : GetHistoryEntry(index)) OpenDisplay(path, 0, 0, nullptr, nullptr, nullptr);
}

int CWardeckView::GoToDisplay(const char* name, const char* viewMark) {
  const int opened = OpenDisplay(name, 1, 0, nullptr, nullptr, viewMark);
  char path[kPathSize];
  if (!opened || !ResolveDisplayPath(name, path)) return opened;
  // A pop-up is no step of the way, and neither is a view mark of the display already current.
  CGWnd* wnd = FindDisplayWnd(path, 0);
  if (wnd == nullptr || wnd->GetWndType() != 0) return opened;
  const std::vector<CString> current = GetHistoryEntry(m_nHistoryIndex);
  if (current.size() == 1 && SamePath(static_cast<const char*>(current.front()), path)) return opened;
  CStringArray names;
  names.Add(name);
  RecordDisplayHistory(names);
  return opened;
}

namespace {

// Said where the operator clicked when a step through the history cannot be taken.
void SayHistoryEnd(const char* text) {
  if (DisplayHost().HostWindow() != nullptr) DisplayHost().ShowTipAt(text, nullptr);
}

}  // namespace

void CWardeckView::GoHomeDisplay() {
  if (m_History.IsEmpty()) {
    m_nHistoryIndex = 0;
    return;
  }
  m_nHistoryIndex = 0;
  // The first display comes back whatever shows now, also when it was opened from no history step.
  const std::vector<CString> home = GetHistoryEntry(0);
  if (m_pBaseWnd != nullptr && home.size() == 1 && SamePath(m_pBaseWnd->GetFilePath(), static_cast<const char*>(home.front()))) {
    return;
  }
  OpenHistoryEntry(0);
}

void CWardeckView::GoBackDisplay() {
  if (m_nHistoryIndex <= 0) {
    SayHistoryEnd("已是第一幅图");
    return;
  }
  --m_nHistoryIndex;
  OpenHistoryEntry(m_nHistoryIndex);
}

void CWardeckView::GoForwardDisplay() {
  if (m_nHistoryIndex >= static_cast<int>(m_History.GetCount()) - 1) {
    SayHistoryEnd("已是最后一幅图");
    return;
  }
  ++m_nHistoryIndex;
  OpenHistoryEntry(m_nHistoryIndex);
}
