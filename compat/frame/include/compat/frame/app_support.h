// What the application object uses besides documents: the command-line record, the recent-file
// list kept in the profile, and the container/OLE start-up calls, which succeed and do nothing.
#pragma once

#include <vector>

#include "compat/cstring.h"
#include "compat/wnd/win_app.h"

class CCommandLineInfo : public CObject {
 public:
  enum { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppUnregister, FileNothing = -1 };

  CCommandLineInfo() = default;
  ~CCommandLineInfo() override = default;
  // One argument (without its leading '-' or '/' when bFlag).
  virtual void ParseParam(LPCSTR pszParam, BOOL bFlag, BOOL bLast);

  BOOL m_bShowSplash = TRUE;
  BOOL m_bRunEmbedded = FALSE;
  BOOL m_bRunAutomated = FALSE;
  int m_nShellCommand = FileNew;
  CString m_strFileName;
  CString m_strPrinterName;
  CString m_strDriverName;
  CString m_strPortName;
};

// The recent-file list: newest first, no entry twice (paths compared without case), at most
// GetSize() entries; written to the profile at once on every change.
class CRecentFileList {
 public:
  CRecentFileList(UINT nStart, LPCSTR lpszSection, LPCSTR lpszEntryFormat, int nSize, int nMaxDispLen = 0);
  virtual ~CRecentFileList() = default;

  int GetSize() const { return m_nSize; }
  int GetCount() const { return static_cast<int>(m_names.size()); }
  CString operator[](int nIndex) const;
  virtual void Add(LPCSTR lpszPathName);
  virtual void Remove(int nIndex);
  virtual void ReadList();
  virtual void WriteList();

  UINT m_nStart;
  CString m_strSectionName;
  CString m_strEntryFormat;

 private:
  int m_nSize;
  std::vector<CString> m_names;
};

// Controls hosted in dialogs and OLE need no start-up here: both succeed.
void AfxEnableControlContainer();
BOOL AfxOleInit();
