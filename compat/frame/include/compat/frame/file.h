// CFile over a system path (GBK, resolved by compat/paths.h), CMemFile in memory, and the
// framework's exceptions. Exceptions are thrown as pointers (`throw new CFileException`), caught
// by pointer and released with Delete(); the TRY/CATCH macros release them by themselves.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "compat/cstring.h"
#include "compat/runtime_class.h"
#include "compat/wnd/modal.h"

class CException : public CObject {
  DECLARE_DYNAMIC(CException)

 public:
  CException() = default;
  ~CException() override = default;
  // Fills the text of the failure; FALSE when there is none.
  virtual BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const;
  // Shows the text in a message box (nMessageID's string when the exception has none).
  virtual int ReportError(UINT nType = MB_OK, UINT nMessageID = 0) const;
  void Delete() { delete this; }
};

class CMemoryException : public CException {
  DECLARE_DYNAMIC(CMemoryException)

 public:
  BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const override;
};

class CNotSupportedException : public CException {
  DECLARE_DYNAMIC(CNotSupportedException)
};

class CFileException : public CException {
  DECLARE_DYNAMIC(CFileException)

 public:
  enum {
    none,
    genericException,
    fileNotFound,
    badPath,
    tooManyOpenFiles,
    accessDenied,
    invalidFile,
    removeCurrentDir,
    directoryFull,
    badSeek,
    hardIO,
    sharingViolation,
    lockViolation,
    diskFull,
    endOfFile
  };
  explicit CFileException(int cause = none, LONG lOsError = -1, LPCSTR lpszArchiveName = nullptr);
  BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const override;
  static int OsErrorToException(LONG lOsError);

  int m_cause;
  LONG m_lOsError;
  CString m_strFileName;
};

class CArchiveException : public CException {
  DECLARE_DYNAMIC(CArchiveException)

 public:
  enum { none, genericException, readOnly, endOfFile, writeOnly, badIndex, badClass, badSchema };
  explicit CArchiveException(int cause = none, LPCSTR lpszArchiveName = nullptr);
  BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const override;

  int m_cause;
  CString m_strFileName;
};

void AfxThrowMemoryException();
void AfxThrowNotSupportedException();
void AfxThrowFileException(int cause, LONG lOsError = -1, LPCSTR lpszFileName = nullptr);
void AfxThrowArchiveException(int cause, LPCSTR lpszArchiveName = nullptr);

namespace compat {
// Releases a caught exception at the end of a CATCH block unless the block threw it on.
class CaughtException {
 public:
  explicit CaughtException(CException* e) : m_e(e) {}
  ~CaughtException() {
    if (m_e != nullptr) m_e->Delete();
  }
  CaughtException(const CaughtException&) = delete;
  CaughtException& operator=(const CaughtException&) = delete;
  void Release() { m_e = nullptr; }

 private:
  CException* m_e;
};
}  // namespace compat

#define TRY try
#define CATCH(class_name, e) \
  catch (class_name * e) {   \
    compat::CaughtException _afx_caught(e);
#define AND_CATCH(class_name, e) \
  }                              \
  catch (class_name * e) {       \
    compat::CaughtException _afx_caught(e);
#define END_CATCH }
#define CATCH_ALL(e) CATCH(CException, e)
#define AND_CATCH_ALL(e) AND_CATCH(CException, e)
#define END_CATCH_ALL }
#define THROW(e) throw e
#define THROW_LAST()        \
  do {                      \
    _afx_caught.Release();  \
    throw;                  \
  } while (0)

// What GetStatus tells of a file. The times of the class library's record are not kept here.
struct CFileStatus {
  ULONGLONG m_size = 0;
  BYTE m_attribute = 0;
  char m_szFullName[260] = {};
};

class CFile : public CObject {
  DECLARE_DYNAMIC(CFile)

 public:
  enum OpenFlags {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    shareCompat = 0x0000,
    shareExclusive = 0x0010,
    shareDenyWrite = 0x0020,
    shareDenyRead = 0x0030,
    shareDenyNone = 0x0040,
    modeNoInherit = 0x0080,
    modeCreate = 0x1000,
    modeNoTruncate = 0x2000,
    typeText = 0x4000,
    typeBinary = 0x8000
  };
  enum SeekPosition { begin = 0x0, current = 0x1, end = 0x2 };

  CFile();
  CFile(LPCSTR lpszFileName, UINT nOpenFlags);  // throws CFileException* when the open fails
  ~CFile() override;
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;

  // FALSE (and pError filled when given) when the file cannot be opened.
  virtual BOOL Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr);
  // Bytes read; fewer at the end of the file. Throws CFileException* on a failed read.
  virtual UINT Read(void* lpBuf, UINT nCount);
  // Throws CFileException* unless every byte was written.
  virtual void Write(const void* lpBuf, UINT nCount);
  virtual ULONGLONG Seek(LONGLONG lOff, UINT nFrom);
  void SeekToBegin() { Seek(0, begin); }
  ULONGLONG SeekToEnd() { return Seek(0, end); }
  virtual ULONGLONG GetPosition() const;
  virtual ULONGLONG GetLength() const;
  virtual void SetLength(ULONGLONG dwNewLen);
  virtual void Flush();
  // Throws CFileException* when the data could not be written out.
  virtual void Close();
  virtual void Abort();  // closes without throwing
  virtual CString GetFileName() const;
  virtual CString GetFilePath() const { return m_strFileName; }
  virtual BOOL GetStatus(CFileStatus& rStatus) const;
  static BOOL GetStatus(LPCSTR lpszFileName, CFileStatus& rStatus);
  static void Remove(LPCSTR lpszFileName);
  static void Rename(LPCSTR lpszOldName, LPCSTR lpszNewName);
  BOOL IsOpen() const { return m_file != nullptr; }

  static const UINT_PTR hFileNull = 0;
  UINT_PTR m_hFile = hFileNull;  // non-zero while open
  CString m_strFileName;

 private:
  std::FILE* m_file = nullptr;
};

class CMemFile : public CFile {
  DECLARE_DYNAMIC(CMemFile)

 public:
  CMemFile();
  CMemFile(const BYTE* data, UINT size);  // a copy to read
  UINT Read(void* lpBuf, UINT nCount) override;
  void Write(const void* lpBuf, UINT nCount) override;
  ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
  ULONGLONG GetPosition() const override { return m_position; }
  ULONGLONG GetLength() const override { return m_data.size(); }
  void SetLength(ULONGLONG dwNewLen) override;
  void Flush() override {}
  void Close() override {}
  void Abort() override {}
  BOOL GetStatus(CFileStatus& rStatus) const override;
  const std::vector<BYTE>& Data() const { return m_data; }

 private:
  std::vector<BYTE> m_data;
  size_t m_position = 0;
};
