// The application's document side: templates, File New/Open, the command line, the recent-file
// list in the profile, and the start-up calls that have nothing to do here.
#include <algorithm>
#include <memory>
#include <vector>

#include "compat/cdlg/file_dialog.h"
#include "compat/cdlg/print_dialog.h"
#include "compat/frame/app_support.h"
#include "compat/frame/doc_template.h"
#include "compat/frame/frame_wnd.h"
#include "compat/gbk.h"
#include "compat/wnd/app_hooks.h"
#include "compat/wnd/message_map.h"
#include "frame_strings.h"
#include "list_positions.h"

using compat::frame::IndexToPosition;
using compat::frame::PositionToIndex;

namespace {

// What the application object holds for the framework: its templates (owned) and the recent list.
struct FrameState {
  std::vector<CDocTemplate*> templates;
  std::unique_ptr<CRecentFileList> recent;
  unsigned failedNew = 0;  // File New runs that made no document

  ~FrameState() {
    for (auto it = templates.rbegin(); it != templates.rend(); ++it) delete *it;
  }
};

FrameState& StateOf(CWinApp* app) {
  if (!app->m_frameState) app->m_frameState = std::make_shared<FrameState>();
  return *static_cast<FrameState*>(app->m_frameState.get());
}

const FrameState* StateOf(const CWinApp* app) { return static_cast<const FrameState*>(app->m_frameState.get()); }

}  // namespace

void AfxEnableControlContainer() {}
BOOL AfxOleInit() { return TRUE; }

// ---- Command line ----

void CCommandLineInfo::ParseParam(LPCSTR pszParam, BOOL bFlag, BOOL /*bLast*/) {
  if (pszParam == nullptr) return;
  if (bFlag) {
    std::string flag = gbk::ToLower(pszParam);
    if (flag == "p") {
      m_nShellCommand = FilePrint;
    } else if (flag == "pt") {
      m_nShellCommand = FilePrintTo;
    } else if (flag == "embedding") {
      m_bRunEmbedded = TRUE;
      m_bShowSplash = FALSE;
    } else if (flag == "automation") {
      m_bRunAutomated = TRUE;
      m_bShowSplash = FALSE;
    }
    return;
  }
  if (m_strFileName.IsEmpty()) {
    m_strFileName = pszParam;
    if (m_nShellCommand == FileNew) m_nShellCommand = FileOpen;
  } else if (m_nShellCommand == FilePrintTo) {
    if (m_strPrinterName.IsEmpty()) {
      m_strPrinterName = pszParam;
    } else if (m_strDriverName.IsEmpty()) {
      m_strDriverName = pszParam;
    } else if (m_strPortName.IsEmpty()) {
      m_strPortName = pszParam;
    }
  }
}

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo) {
  // The words of m_lpCmdLine as the platform splits them: spaces, double quotes around a word.
  std::vector<std::string> words;
  std::string line = m_lpCmdLine != nullptr ? m_lpCmdLine : "";
  std::string word;
  bool quoted = false;
  bool any = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
      any = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (any) words.push_back(word);
      word.clear();
      any = false;
    } else {
      word += c;
      any = true;
    }
  }
  if (any) words.push_back(word);
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& param = words[i];
    bool flag = !param.empty() && (param[0] == '-' || param[0] == '/');
    rCmdInfo.ParseParam(flag ? param.c_str() + 1 : param.c_str(), flag, i + 1 == words.size());
  }
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo) {
  switch (rCmdInfo.m_nShellCommand) {
    case CCommandLineInfo::FileNew: {
      // The program's own File New handler when it maps one, else the framework's. A run that
      // made no document fails the start-up, as does ending without a main window.
      unsigned failedBefore = StateOf(this).failedNew;
      if (!OnCmdMsg(ID_FILE_NEW, CN_COMMAND, nullptr, nullptr)) OnFileNew();
      return m_pMainWnd != nullptr && StateOf(this).failedNew == failedBefore ? TRUE : FALSE;
    }
    case CCommandLineInfo::FileOpen:
      return OpenDocumentFile(rCmdInfo.m_strFileName) != nullptr ? TRUE : FALSE;
    case CCommandLineInfo::FileNothing:
      return TRUE;
    default:
      // Printing from the command line and the OLE start modes are not carried out here.
      return FALSE;
  }
}

// ---- Templates and documents ----

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate) {
  if (pTemplate == nullptr) return;
  FrameState& state = StateOf(this);
  if (std::find(state.templates.begin(), state.templates.end(), pTemplate) == state.templates.end()) {
    state.templates.push_back(pTemplate);
  }
}

POSITION CWinApp::GetFirstDocTemplatePosition() const {
  const FrameState* state = StateOf(this);
  return state != nullptr && !state->templates.empty() ? IndexToPosition(0) : nullptr;
}

CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& pos) const {
  const FrameState* state = StateOf(this);
  size_t index = PositionToIndex(pos);
  if (state == nullptr || pos == nullptr || index >= state->templates.size()) {
    pos = nullptr;
    return nullptr;
  }
  pos = index + 1 < state->templates.size() ? IndexToPosition(index + 1) : nullptr;
  return state->templates[index];
}

void CWinApp::OnFileNew() {
  POSITION pos = GetFirstDocTemplatePosition();
  CDocTemplate* docTemplate = pos != nullptr ? GetNextDocTemplate(pos) : nullptr;
  // With several templates the first one serves (no program here offers the choice).
  if (docTemplate == nullptr || docTemplate->OpenDocumentFile(nullptr) == nullptr) ++StateOf(this).failedNew;
}

namespace {

CDocument* OpenDocumentFileOf(CWinApp* app, LPCSTR lpszFileName) {
  if (lpszFileName == nullptr || *lpszFileName == '\0') return nullptr;
  CDocTemplate* best = nullptr;
  CDocument* open = nullptr;
  for (POSITION pos = app->GetFirstDocTemplatePosition(); pos != nullptr;) {
    CDocTemplate* docTemplate = app->GetNextDocTemplate(pos);
    CDocument* match = nullptr;
    CDocTemplate::Confidence confidence = docTemplate->MatchDocType(lpszFileName, match);
    if (confidence == CDocTemplate::yesAlreadyOpen) {
      open = match;
      break;
    }
    if (best == nullptr) best = docTemplate;
  }
  if (open != nullptr) {
    // The document is open already: its first frame comes to the front.
    POSITION pos = open->GetFirstViewPosition();
    CView* view = pos != nullptr ? open->GetNextView(pos) : nullptr;
    CFrameWnd* frame = view != nullptr ? view->GetParentFrame() : nullptr;
    if (frame != nullptr) frame->ActivateFrame();
    return open;
  }
  if (best == nullptr) return nullptr;
  return best->OpenDocumentFile(lpszFileName);
}

void AddToRecentFileListOf(CWinApp* app, LPCSTR lpszPathName) {
  if (app->m_pRecentFileList != nullptr && lpszPathName != nullptr) app->m_pRecentFileList->Add(lpszPathName);
}

BOOL SaveAllModifiedOf(CWinApp* app) {
  for (POSITION pos = app->GetFirstDocTemplatePosition(); pos != nullptr;) {
    if (!app->GetNextDocTemplate(pos)->SaveAllModified()) return FALSE;
  }
  return TRUE;
}

// The window layer's application object reaches the work above through its hooks.
const compat::wnd::AppDocumentHooks kDocumentHooks = {OpenDocumentFileOf, AddToRecentFileListOf, SaveAllModifiedOf};
struct InstallDocumentHooks {
  InstallDocumentHooks() { compat::wnd::SetAppDocumentHooks(&kDocumentHooks); }
  ~InstallDocumentHooks() { compat::wnd::SetAppDocumentHooks(nullptr); }
} g_installDocumentHooks;

}  // namespace

BOOL CWinApp::DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                               CDocTemplate* pTemplate) {
  // The filter of the template (or of every template for Open), then all files.
  std::string filter;
  std::string defExt;
  auto addTemplate = [&](CDocTemplate* docTemplate) {
    CString name;
    CString ext;
    if (docTemplate->GetDocString(name, CDocTemplate::filterName) &&
        docTemplate->GetDocString(ext, CDocTemplate::filterExt)) {
      filter += std::string(static_cast<LPCSTR>(name)) + "|*" + static_cast<LPCSTR>(ext) + "|";
      if (defExt.empty()) {
        defExt = static_cast<LPCSTR>(ext);
        if (!defExt.empty() && defExt[0] == '.') defExt.erase(0, 1);
      }
    }
  };
  if (pTemplate != nullptr) {
    addTemplate(pTemplate);
  } else {
    for (POSITION pos = GetFirstDocTemplatePosition(); pos != nullptr;) addTemplate(GetNextDocTemplate(pos));
  }
  filter += std::string(static_cast<LPCSTR>(compat::frame::LoadText(AFX_IDS_ALLFILTER))) + "|*.*||";
  CFileDialog dialog(bOpenFileDialog, defExt.empty() ? nullptr : defExt.c_str(), fileName,
                     lFlags | OFN_HIDEREADONLY | (bOpenFileDialog ? OFN_FILEMUSTEXIST : OFN_OVERWRITEPROMPT),
                     filter.c_str(), m_pMainWnd);
  CString title = compat::frame::LoadText(nIDSTitle);
  if (!title.IsEmpty()) dialog.m_ofn.lpstrTitle = title;
  if (dialog.DoModal() != IDOK) return FALSE;
  fileName = dialog.GetPathName();
  return TRUE;
}

void CWinApp::OnFileOpen() {
  CString name;
  if (!DoPromptFileName(name, AFX_IDS_OPENFILE, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, TRUE, nullptr)) return;
  OpenDocumentFile(name);
}

// The printer chosen here stays the process's printer for later print jobs.
void CWinApp::OnFilePrintSetup() {
  CPrintDialog dialog(TRUE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE | PD_NOSELECTION,
                      m_pMainWnd);
  dialog.DoModal();
}

void CWinApp::OnAppExit() {
  if (m_pMainWnd != nullptr) m_pMainWnd->SendMessage(WM_CLOSE);
}

void CWinApp::CloseAllDocuments(BOOL bEndSession) {
  for (POSITION pos = GetFirstDocTemplatePosition(); pos != nullptr;) {
    GetNextDocTemplate(pos)->CloseAllDocuments(bEndSession);
  }
}

int CWinApp::GetOpenDocumentCount() {
  int count = 0;
  for (POSITION pos = GetFirstDocTemplatePosition(); pos != nullptr;) {
    CDocTemplate* docTemplate = GetNextDocTemplate(pos);
    for (POSITION docPos = docTemplate->GetFirstDocPosition(); docPos != nullptr;) {
      docTemplate->GetNextDoc(docPos);
      ++count;
    }
  }
  return count;
}

// ---- Recent files ----

void CWinApp::LoadStdProfileSettings(UINT nMaxMRU) {
  FrameState& state = StateOf(this);
  if (nMaxMRU == 0) {
    state.recent.reset();
    m_pRecentFileList = nullptr;
    return;
  }
  if (nMaxMRU > 16) nMaxMRU = 16;
  state.recent = std::make_unique<CRecentFileList>(0, "Recent File List", "File%d", static_cast<int>(nMaxMRU));
  m_pRecentFileList = state.recent.get();
  m_pRecentFileList->ReadList();
}

void CWinApp::SaveStdProfileSettings() {
  if (m_pRecentFileList != nullptr) m_pRecentFileList->WriteList();
}

BOOL CWinApp::OnOpenRecentFile(UINT nID) {
  if (m_pRecentFileList == nullptr) return FALSE;
  int index = static_cast<int>(nID) - ID_FILE_MRU_FILE1;
  if (index < 0 || index >= m_pRecentFileList->GetCount()) return FALSE;
  CString name = (*m_pRecentFileList)[index];
  // A file that cannot be opened any more leaves the list.
  if (OpenDocumentFile(name) == nullptr) m_pRecentFileList->Remove(index);
  return TRUE;
}

CRecentFileList::CRecentFileList(UINT nStart, LPCSTR lpszSection, LPCSTR lpszEntryFormat, int nSize,
                                 int /*nMaxDispLen*/)
    : m_nStart(nStart),
      m_strSectionName(lpszSection ? lpszSection : ""),
      m_strEntryFormat(lpszEntryFormat ? lpszEntryFormat : "File%d"),
      m_nSize(nSize > 0 ? nSize : 1) {}

CString CRecentFileList::operator[](int nIndex) const {
  if (nIndex < 0 || nIndex >= GetCount()) return CString();
  return m_names[static_cast<size_t>(nIndex)];
}

void CRecentFileList::Add(LPCSTR lpszPathName) {
  if (lpszPathName == nullptr || *lpszPathName == '\0') return;
  CString name = lpszPathName;
  m_names.erase(std::remove_if(m_names.begin(), m_names.end(),
                               [&](const CString& entry) { return entry.CompareNoCase(name) == 0; }),
                m_names.end());
  m_names.insert(m_names.begin(), name);
  if (static_cast<int>(m_names.size()) > m_nSize) m_names.resize(static_cast<size_t>(m_nSize));
  WriteList();
}

void CRecentFileList::Remove(int nIndex) {
  if (nIndex < 0 || nIndex >= GetCount()) return;
  m_names.erase(m_names.begin() + nIndex);
  WriteList();
}

void CRecentFileList::ReadList() {
  CWinApp* app = AfxGetApp();
  m_names.clear();
  if (app == nullptr) return;
  for (int i = 1; i <= m_nSize; ++i) {
    char entry[64];
    std::snprintf(entry, sizeof entry, static_cast<LPCSTR>(m_strEntryFormat), i);
    CString name = app->GetProfileString(m_strSectionName, entry, "");
    if (!name.IsEmpty()) m_names.push_back(name);
  }
}

void CRecentFileList::WriteList() {
  CWinApp* app = AfxGetApp();
  if (app == nullptr) return;
  for (int i = 1; i <= m_nSize; ++i) {
    char entry[64];
    std::snprintf(entry, sizeof entry, static_cast<LPCSTR>(m_strEntryFormat), i);
    // Entries beyond the list are removed so a shorter list does not bring old names back.
    app->WriteProfileString(m_strSectionName, entry,
                            i <= GetCount() ? static_cast<LPCSTR>(m_names[static_cast<size_t>(i - 1)]) : nullptr);
  }
}
