// The project's display windows (ProjectWindows.h).
#include "Drafton/ProjectWindows.h"

#include <algorithm>
#include <cstring>

#include "Drafton/ProjectGraph.h"
#include "Drafton/ViewWnd.h"

// Owns a project's window records, its open canvases and their displays, and deletes them when it
// goes. Records are a list of their own, looked up by name, and closing windows leaves them alone.
// Canvas n and display n belong together by index, so closing a window takes both out and
// renumbers the canvases behind it. m_nCurrent indexes the canvas list, with -1 for none.
CProjectWindows::~CProjectWindows() {
  CloseAll();
  FreeRecords();
}

// Records -----------------------------------------------------------------------------------------------

STRUCT_WNDINFO* CProjectWindows::Record(int k) const {
  return k >= 0 && k < RecordCount() ? m_Records[static_cast<size_t>(k)] : nullptr;
}

int CProjectWindows::FindRecord(const char* name, int withExt) const {
  return drafton::FindWndIndex(m_Records, name != nullptr ? name : "", withExt);
}

int CProjectWindows::RecordOfCanvas(CViewWnd* canvas) const {
  return canvas != nullptr ? FindRecord(canvas->GetWndName(), 0) : -1;
}

void CProjectWindows::AddRecord(STRUCT_WNDINFO* record) {
  if (record != nullptr) m_Records.push_back(record);
}

// Takes over the pointers after deleting the records held so far, so the new list must hold none
// of the old ones and must not be m_Records itself, which is emptied first.
void CProjectWindows::ReplaceRecords(const std::vector<STRUCT_WNDINFO*>& records) {
  FreeRecords();
  m_Records = records;
}

void CProjectWindows::DeleteRecord(int k) {
  if (k < 0 || k >= RecordCount()) return;
  delete m_Records[static_cast<size_t>(k)];
  m_Records.erase(m_Records.begin() + k);
}

void CProjectWindows::FreeRecords() {
  for (STRUCT_WNDINFO* record : m_Records) delete record;
  m_Records.clear();
}

// Open windows --------------------------------------------------------------------------------------------

CViewWnd* CProjectWindows::Canvas(int n) const {
  return n >= 0 && n < CanvasCount() ? m_Canvases[static_cast<size_t>(n)] : nullptr;
}

int CProjectWindows::IndexOfCanvas(CViewWnd* canvas) const {
  auto found = std::find(m_Canvases.begin(), m_Canvases.end(), canvas);
  return found != m_Canvases.end() && canvas != nullptr ? static_cast<int>(found - m_Canvases.begin()) : -1;
}

int CProjectWindows::FindCanvas(const char* name) const {
  if (name == nullptr) return -1;
  for (int n = 0; n < CanvasCount(); ++n) {
    if (std::strcmp(m_Canvases[static_cast<size_t>(n)]->GetWndName(), name) == 0) return n;
  }
  return -1;
}

// With two displays held, Display(2) makes the third and returns it, so asking in index order
// gives each window its own. DisplayAt looks one up without making any.
CProjectGraph* CProjectWindows::Display(int n) {
  if (n < 0) return nullptr;
  // One display is made at the end of the list: a window past it has none.
  if (n >= static_cast<int>(m_Displays.size())) m_Displays.push_back(new CProjectGraph());
  return DisplayAt(n);
}

CProjectGraph* CProjectWindows::DisplayAt(int n) const {
  return n >= 0 && n < static_cast<int>(m_Displays.size()) ? m_Displays[static_cast<size_t>(n)] : nullptr;
}

// Compares addresses only and does not read through graph.
bool CProjectWindows::HoldsDisplay(const CVGGraph* graph) const {
  return graph != nullptr && std::find(m_Displays.begin(), m_Displays.end(), graph) != m_Displays.end();
}

bool CProjectWindows::HasUnsavedDisplay() const {
  return std::any_of(m_Displays.begin(), m_Displays.end(),
                     [](const CProjectGraph* display) { return display != nullptr && display->HasUnsavedEdits(); });
}

void CProjectWindows::AddCanvas(CViewWnd* canvas) {
  if (canvas != nullptr) m_Canvases.push_back(canvas);
}

// Deletes from the back, so the displays before n keep their index. Zero drops the whole list and
// a negative n drops nothing; the canvases stay as they are.
void CProjectWindows::DropDisplaysFrom(int n) {
  while (n >= 0 && static_cast<int>(m_Displays.size()) > n) {
    delete m_Displays.back();
    m_Displays.pop_back();
  }
}

void CProjectWindows::CloseWindow(int n) {
  // Noted before the erase, because afterwards index n names the canvas that followed.
  const bool closesCanvas = Canvas(n) != nullptr;
  if (CViewWnd* canvas = Canvas(n)) {
    if (canvas->GetSafeHwnd() != nullptr) canvas->DestroyWindow();
    delete canvas;
    m_Canvases.erase(m_Canvases.begin() + n);
    // Each canvas carries its own index, which must match its place in the list again after the
    // erase.
    for (int i = n; i < CanvasCount(); ++i) m_Canvases[static_cast<size_t>(i)]->SetWndIndex(i);
  }
  if (CProjectGraph* display = DisplayAt(n)) {
    delete display;
    m_Displays.erase(m_Displays.begin() + n);
  }
  // The current window follows its canvas when an earlier one goes, and never names a missing one.
  if (closesCanvas && m_nCurrent > n) --m_nCurrent;
  if (m_nCurrent >= CanvasCount()) m_nCurrent = CanvasCount() - 1;
}

// Canvases go before displays, each list from the back. Both are then empty, so a second call,
// such as the destructor's after an explicit one, finds nothing to delete.
void CProjectWindows::CloseAll() {
  for (auto it = m_Canvases.rbegin(); it != m_Canvases.rend(); ++it) {
    CViewWnd* canvas = *it;
    if (canvas->GetSafeHwnd() != nullptr) {
      canvas->ShowWindow(SW_HIDE);
      canvas->DestroyWindow();
    }
    delete canvas;
  }
  m_Canvases.clear();
  for (auto it = m_Displays.rbegin(); it != m_Displays.rend(); ++it) delete *it;
  m_Displays.clear();
  m_nCurrent = -1;
}

// The current window ---------------------------------------------------------------------------------------

void CProjectWindows::MakeCurrent(int n) { m_nCurrent = n < 0 ? -1 : std::min(n, CanvasCount() - 1); }

// A canvas that is not in the list makes index 0 current, whereas MakeCurrent takes a negative
// index as none.
void CProjectWindows::CanvasFocused(CViewWnd* canvas) {
  const int n = IndexOfCanvas(canvas);
  m_nCurrent = n < 0 ? 0 : n;
}

void CProjectWindows::ClearHistoryOf(int n) {
  if (CViewWnd* canvas = Canvas(n)) canvas->ClearHistory();
}
