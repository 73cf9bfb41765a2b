// The project document: the *.Prj through the framework's archive, the title mark, the display
// of one window and publishing.
#include "Drafton/DraftonDoc.h"

#include <memory>
#include <string>
#include <vector>

#include "Drafton/DraftonApp.h"
#include "Drafton/DraftonView.h"
#include "Drafton/EditorDefaults.h"
#include "Drafton/MainFrm.h"
#include "Drafton/ProjectFile.h"
#include "Drafton/ProjectGraph.h"
#include "Gresko/FileOpt.h"
#include "Gresko/PublishTargets.h"
#include "app_ids.h"
#include "compat/paths.h"
#include "graph/FeatureLayer.h"
#include "graph/Global.h"
#include "graph/GroupLayer.h"

// Ties the project's window records and their displays to the framework's document: loading and
// storing the project, opening and saving single displays, and publishing the files. Display paths
// are stored relative to the root taken from KVROOT and are joined to it on use. Whether the
// document counts as modified comes from two sources, a flag for the project itself and the
// unsaved edits each display carries; every change to either runs through ShowModifiedState, which
// sets the framework's flag and both titles. Displays and records have separate indices, so a save
// needs both. Publishing reads the files back from disk, so it saves a modified project first.
IMPLEMENT_DYNCREATE(CDraftonDoc, CDocument)

BEGIN_MESSAGE_MAP(CDraftonDoc, CDocument)
ON_COMMAND(IDM_NET_SAVE, OnNetSave)
END_MESSAGE_MAP()

namespace {

// The largest project the reader takes: far beyond any real one, small enough to hold in memory.
constexpr size_t kMaxProjectBytes = 4 + drafton::kPrjRecordSize * 65536;

// Reads the variable anew at each call. Callers append a relative path directly and add no
// separator, so the two parts must already fit together.
std::string Root() { return drafton::TrimmedRoot(std::getenv("KVROOT")); }

// SendMessage returns only after the handler has run, so a layer pointer passed in lParam need not
// outlive the call. With no main window, as during start or shutdown, the message is dropped.
void SendToMainWindow(UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* main = AfxGetMainWnd();
  if (main != nullptr && main->GetSafeHwnd() != nullptr) main->SendMessage(message, wParam, lParam);
}

// What the user is told when files were not published: nothing went out when no target is set up
// (the sample's own settings), else the files that did not reach every target.
std::string NetSaveFailureText(const std::vector<std::string>& failed) {
  if (gresko::PublishTargets().empty()) {
    return "没有发布任何文件: 未配置发布目标 (cfg\\gresko.ini 的 [Publish] 节)。\n文件只保存在本机。";
  }
  constexpr size_t kNamedAtMost = 10;
  std::string text = "文件发布失败:";
  for (size_t i = 0; i < failed.size() && i < kNamedAtMost; ++i) text += "\n" + failed[i];
  // With 12 failed files the box names the first ten and then gives the total, 12; with exactly
  // ten there is no closing line.
  if (failed.size() > kNamedAtMost) text += "\n... 共 " + std::to_string(failed.size()) + " 个文件";
  return text;
}

}  // namespace

// Storing encodes all records into one buffer and writes it in one call. Loading collects the
// whole stream first and decodes it afterwards, so a failure at any point leaves the current
// records as they were.
void CDraftonDoc::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    std::string bytes = drafton::EncodeProject(m_Project.Records());
    ar.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    return;
  }
  std::string bytes;
  char chunk[4096];
  while (true) {
    UINT got = ar.Read(chunk, sizeof chunk);
    if (got == 0) break;
    bytes.append(chunk, got);
    // The limit is tested after each chunk, so the buffer passes it by at most 4096 bytes before
    // the exception ends the load.
    if (bytes.size() > kMaxProjectBytes) AfxThrowArchiveException(CArchiveException::badIndex);
  }
  std::vector<STRUCT_WNDINFO*> records;
  std::vector<std::string> dropped;
  // Whatever fault the decoder finds leaves as the same archive exception, so the kind of fault
  // does not reach the caller.
  if (drafton::DecodeProject(bytes, records, &dropped) != drafton::PrjFault::None) {
    AfxThrowArchiveException(CArchiveException::endOfFile);
  }
  // Only a whole read reaches the project.
  m_Project.ReplaceRecords(records);
  // Dropped paths are reported only once the records are in place; they do not make the load fail.
  for (const std::string& path : dropped) {
    AfxMessageBox((CString("无法打开:") + (Root() + path).c_str()).operator LPCTSTR(), MB_ICONEXCLAMATION);
  }
}

BOOL CDraftonDoc::OnOpenDocument(LPCSTR lpszPathName) { return CDocument::OnOpenDocument(lpszPathName); }

// Sets the project's own part of the state only. Passing FALSE while a display still has unsaved
// edits leaves the document modified; those edits end through MarkDisplaySaved or with the display
// itself.
void CDraftonDoc::SetModifiedFlag(BOOL bModified) {
  m_bProjectChanged = bModified != FALSE;
  ShowModifiedState();
}

// The cast is valid only for a display this project holds, so that is asked first. A change from
// any other graph is counted as a change to the project.
void CDraftonDoc::MarkDisplayModified(CVGGraph* graph) {
  if (m_Project.HoldsDisplay(graph)) {
    static_cast<CProjectGraph*>(graph)->SetUnsavedEdits(true);
  } else {
    m_bProjectChanged = true;
  }
  ShowModifiedState();
}

void CDraftonDoc::MarkDisplaySaved(CVGGraph* graph) {
  if (m_Project.HoldsDisplay(graph)) static_cast<CProjectGraph*>(graph)->SetUnsavedEdits(false);
  ShowModifiedState();
}

// Calls the base class's SetModifiedFlag on purpose: the override above calls this method, so
// using it here would recurse without end.
void CDraftonDoc::ShowModifiedState() {
  const bool modified = m_bProjectChanged || m_Project.HasUnsavedDisplay();
  CDocument::SetModifiedFlag(modified ? TRUE : FALSE);
  SetTitle(drafton::TitleWithMark(GetTitle().operator LPCTSTR(), modified).c_str());
  // The main window's title carries the same mark.
  CWnd* main = AfxGetMainWnd();
  if (main != nullptr && main->GetSafeHwnd() != nullptr) {
    CString title;
    main->GetWindowText(title);
    std::string marked = drafton::TitleWithMark(title.operator LPCTSTR(), modified);
    // This runs on every edit, so the window text is set only when the mark really changes.
    if (marked != title.operator LPCTSTR()) main->SetWindowText(marked.c_str());
  }
}

// Returns the first attached view of the wanted class, or null when there is none.
CDraftonView* CDraftonDoc::GetDraftonView() {
  POSITION pos = GetFirstViewPosition();
  while (pos != nullptr) {
    CView* view = GetNextView(pos);
    if (view != nullptr && view->IsKindOf(RUNTIME_CLASS(CDraftonView))) return static_cast<CDraftonView*>(view);
  }
  return nullptr;
}

CVGGraph* CDraftonDoc::GetGraph(int n) { return m_Project.Display(n); }

// Fills display n, either as a blank drawing with one base layer when the path is null or empty,
// or from the file under the root. Returns 1 on success and 0 on failure; the view's callers
// answer 0 by removing window n again.
int CDraftonDoc::OpenWndGraph(const char* path, int n) {
  auto* graph = static_cast<CProjectGraph*>(GetGraph(n));
  if (graph == nullptr) return 0;
  bool opened = false;
  if (path == nullptr || path[0] == '\0') {
    graph->NewPic(99, "");
    graph->AddLayer("基本层", LAYER_TYPE_FEATURE, 0, 0);
    if (CVGLayer* layer = graph->GetLayer("基本层")) {
      layer->SetSelectable(1);
      layer->SetEditable(1);
    }
    graph->SetWorkLayer("基本层");
    SendToMainWindow(WM_WORK_LAYER_CHANGED, 0, reinterpret_cast<LPARAM>(graph->GetLayer("基本层")));
    graph->SetOpened(1);
    graph->SetBKGColor(g_EditorDefaults.m_clrBackground);
    opened = true;
  } else {
    const std::string full = Root() + path;
    // The path test stands first so that a refused path never reaches OpenPic; both kinds of
    // failure end in the same message.
    if (drafton::IsSafeRelativePath(path) && graph->OpenPic(full.c_str()) > 0) {
      opened = true;
      CEasyList* layers = graph->GetAllFeatureLayers();
      bool shown = false;
      for (int i = 0; layers != nullptr && i < layers->GetListLen(); ++i) {
        auto* layer = static_cast<CFeatureLayer*>(layers->GetNth(i));
        // The first feature layer of type 0 becomes the work layer, and the search stops there.
        if (layer != nullptr && layer->GetFeatureType() == 0) {
          graph->SetWorkLayer(layer->GetLayerName());
          SendToMainWindow(WM_WORK_LAYER_CHANGED, 0, reinterpret_cast<LPARAM>(layer));
          shown = true;
          break;
        }
      }
      // Without such a layer the display's own work layer stays, and the pane names it.
      if (!shown && graph->GetWorkLayer() != nullptr) {
        SendToMainWindow(WM_WORK_LAYER_CHANGED, 0, reinterpret_cast<LPARAM>(graph->GetWorkLayer()));
      }
    } else {
      AfxMessageBox((CString("无法打开:") + full.c_str()).operator LPCTSTR(), MB_ICONEXCLAMATION);
    }
  }
  if (opened) CGlobal::m_FreshColor = RGB(255, 255, 0);
  return opened ? 1 : 0;
}

// Writes display i using the window settings of record k. The two indices are independent, because
// a record may have no open canvas. Returns 0 on failure, otherwise what SavePic returned.
int CDraftonDoc::SaveWndGraph(const char* path, int i, int k) {
  if (path == nullptr || path[0] == '\0') return 0;
  const std::string full = Root() + path;
  CProjectGraph* graph = m_Project.DisplayAt(i);
  if (graph == nullptr) return 0;
  // The record's zoom, style and rectangle go into the display before SavePic runs. If k has no
  // record, the display keeps its own values.
  if (STRUCT_WNDINFO* record = m_Project.Record(k)) {
    graph->SetZoomFlag(record->nZoom);
    graph->SetDisplayStyle(record->nStyle);
    graph->SetClientRect(CRect(record->rect));
  }
  int saved = drafton::IsSafeRelativePath(path) ? graph->SavePic(full.c_str()) : 0;
  if (saved == 0) {
    AfxMessageBox((CString(full.c_str()) + "保存失败!").operator LPCTSTR(), MB_ICONEXCLAMATION);
    return saved;
  }
  // Reached only after a successful write: a failed save must leave the display marked as unsaved
  // and its history intact.
  MarkDisplaySaved(graph);
  m_Project.ClearHistoryOf(i);
  return saved;
}

// Goes one level deep: the direct members of each group layer become editable and selectable, but
// a group inside a group is not entered.
void CDraftonDoc::EnableGroupLayers(CEasyList* layers) {
  if (layers == nullptr) return;
  for (int i = 0; i < layers->GetListLen(); ++i) {
    auto* layer = static_cast<CVGLayer*>(layers->GetNth(i));
    if (layer == nullptr || layer->GetLayerType() != LAYER_TYPE_GROUP) continue;
    auto* group = static_cast<CGroupLayer*>(layer);
    for (int m = 0; m < group->Count(); ++m) {
      if (CVGLayer* member = group->Layer(m)) {
        member->SetEditable(1);
        member->SetSelectable(1);
      }
    }
  }
}

void CDraftonDoc::OnNetSave() {
  if (!g_EditorDefaults.CheckEditRight(0)) {
    AfxMessageBox("您无权限保存编辑过的图形画面!", MB_ICONEXCLAMATION);
    return;
  }
  CDraftonApp* app = static_cast<CDraftonApp*>(AfxGetApp());
  if (IsModified()) app->SaveProject();
  // The project file goes first, followed by one display file per record, whether or not that
  // window is open.
  std::vector<std::string> files{app->m_szProjectPath};
  for (STRUCT_WNDINFO* record : m_Project.Records()) files.push_back(Root() + record->szPath);
  std::vector<std::string> failed;
  for (const std::string& file : files) {
    std::string bytes;
    if (!compat::ReadWholeFile(file, bytes)) continue;
    int published = 0;
    // Caught per file, so that one failing transfer counts as unpublished and the remaining files
    // still get their turn.
    try {
      CFileOpt publisher;
      published = publisher.SaveFile(file.c_str(), bytes.data(), static_cast<long>(bytes.size()), 0);
    } catch (const std::exception&) {
      published = 0;
    }
    if (published == 0) {
      TRACE("文件发布失败\n");
      failed.push_back(file);
    }
  }
  // One answer for the whole command: a box per file would stack n + 1 boxes for one cause.
  if (!failed.empty()) AfxMessageBox(NetSaveFailureText(failed).c_str(), MB_ICONINFORMATION);
}
