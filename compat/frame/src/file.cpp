// CFile on the system's paths, CMemFile, and the framework's exceptions.
#include "compat/frame/file.h"

#include <cerrno>
#include <fcntl.h>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "compat/gbk.h"
#include "compat/paths.h"
#include "compat/wnd/modal.h"

// Wraps a stdio stream over a POSIX descriptor, and a byte buffer in memory, behind one file
// interface, and turns failures into exception objects. Open goes through open, fstat and fdopen
// and sets m_file and m_hFile only when all three have succeeded; the later calls test m_file to
// learn whether a file is open. Open reports failure by its return value and an optional
// CFileException, while reading, writing, seeking, resizing, flushing and closing throw pointers
// to new exception objects. CMemFile does the same jobs on m_data and m_position instead of a
// stream.
IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CMemoryException, CException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CException)
IMPLEMENT_DYNAMIC(CFileException, CException)
IMPLEMENT_DYNAMIC(CArchiveException, CException)
IMPLEMENT_DYNAMIC(CFile, CObject)
IMPLEMENT_DYNAMIC(CMemFile, CFile)

namespace {

// Returns FALSE and writes nothing when the caller gave no buffer, which GetErrorMessage passes on
// as "no text".
BOOL CopyMessage(const std::string& text, LPSTR out, UINT max) {
  if (out == nullptr || max == 0) return FALSE;
  gbk::CopyToField(out, max, text.c_str());
  return TRUE;
}

}  // namespace

// The base class has no text of its own: it leaves an empty string and returns FALSE, which sends
// ReportError on to its fallbacks.
BOOL CException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* /*pnHelpContext*/) const {
  if (lpszError != nullptr && nMaxError > 0) lpszError[0] = '\0';
  return FALSE;
}

// Tries three sources in order: the exception's own text, the string numbered nMessageID, then a
// fixed text. The first one available is shown, so nMessageID is ignored when GetErrorMessage
// succeeds.
int CException::ReportError(UINT nType, UINT nMessageID) const {
  char text[512];
  if (GetErrorMessage(text, sizeof text)) return AfxMessageBox(text, nType);
  if (nMessageID != 0) return AfxMessageBox(nMessageID, nType);
  return AfxMessageBox("发生了未知错误。", nType);
}

BOOL CMemoryException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* /*pnHelpContext*/) const {
  return CopyMessage("内存不足。", lpszError, nMaxError);
}

CFileException::CFileException(int cause, LONG lOsError, LPCSTR lpszArchiveName)
    : m_cause(cause), m_lOsError(lOsError), m_strFileName(lpszArchiveName ? lpszArchiveName : "") {}

BOOL CFileException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* /*pnHelpContext*/) const {
  const char* what = "访问文件时发生了错误。";
  // Causes without a case here keep the general text set above.
  switch (m_cause) {
    case fileNotFound: what = "找不到文件。"; break;
    case badPath: what = "路径无效。"; break;
    case accessDenied: what = "拒绝访问。"; break;
    case diskFull: what = "磁盘已满。"; break;
    case endOfFile: what = "读到了文件末尾之后。"; break;
    case badSeek: what = "文件定位出错。"; break;
    case hardIO: what = "读写文件时出错。"; break;
    default: break;
  }
  // With a file name the message has two lines, the name and then the reason; without one it is
  // the reason alone.
  std::string text = m_strFileName.IsEmpty() ? std::string(what) : std::string(static_cast<LPCSTR>(m_strFileName)) + "\n" + what;
  return CopyMessage(text, lpszError, nMaxError);
}

// Folds several errno values into one cause, for example EACCES, EPERM, EROFS and EISDIR all
// become accessDenied. Callers that need the exact error find it in m_lOsError, which is stored
// beside the cause.
int CFileException::OsErrorToException(LONG lOsError) {
  switch (lOsError) {
    case 0: return none;
    case ENOENT: return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG: return badPath;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return accessDenied;
    case EMFILE:
    case ENFILE: return tooManyOpenFiles;
    case ENOSPC:
    case EDQUOT: return diskFull;
    case EIO: return hardIO;
    default: return genericException;
  }
}

CArchiveException::CArchiveException(int cause, LPCSTR lpszArchiveName)
    : m_cause(cause), m_strFileName(lpszArchiveName ? lpszArchiveName : "") {}

BOOL CArchiveException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* /*pnHelpContext*/) const {
  const char* what = "文件格式不对。";
  switch (m_cause) {
    case endOfFile: what = "文件提前结束，内容不完整。"; break;
    case badIndex: what = "文件中的数目不合理。"; break;
    case readOnly: what = "不能写入只读的存档。"; break;
    case writeOnly: what = "不能读取只写的存档。"; break;
    default: break;
  }
  std::string text = m_strFileName.IsEmpty() ? std::string(what) : std::string(static_cast<LPCSTR>(m_strFileName)) + "\n" + what;
  return CopyMessage(text, lpszError, nMaxError);
}

// The Afx throw helpers throw a pointer to a heap object, so a handler must catch by pointer and
// is responsible for releasing it.
void AfxThrowMemoryException() { throw new CMemoryException; }
void AfxThrowNotSupportedException() { throw new CNotSupportedException; }
void AfxThrowFileException(int cause, LONG lOsError, LPCSTR lpszFileName) {
  throw new CFileException(cause, lOsError, lpszFileName);
}
void AfxThrowArchiveException(int cause, LPCSTR lpszArchiveName) {
  throw new CArchiveException(cause, lpszArchiveName);
}

// ---- CFile ----

CFile::CFile() = default;

// A failed Open leaves no stream behind, which matters because the destructor does not run when a
// constructor throws. The local error is copied into a heap object since handlers expect a
// pointer.
CFile::CFile(LPCSTR lpszFileName, UINT nOpenFlags) {
  CFileException error;
  if (!Open(lpszFileName, nOpenFlags, &error)) {
    throw new CFileException(error.m_cause, error.m_lOsError, lpszFileName);
  }
}

// Abort is used rather than Close because Close can throw, which a destructor must not do.
CFile::~CFile() {
  if (m_file != nullptr) Abort();
}

// A file that is already open is closed first, even if the new name then proves unusable.
// m_strFileName also changes on failure.
BOOL CFile::Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
  if (m_file != nullptr) Abort();
  m_strFileName = lpszFileName ? lpszFileName : "";
  if (m_strFileName.IsEmpty()) {
    if (pError) *pError = CFileException(CFileException::badPath, ENOENT, lpszFileName);
    return FALSE;
  }
  // The low two bits select the access; whatever is neither modeWrite nor modeReadWrite opens for
  // reading only.
  UINT access = nOpenFlags & 3;
  int flags = access == modeWrite ? O_WRONLY : access == modeReadWrite ? O_RDWR : O_RDONLY;
  // modeCreate alone creates or empties the file; adding modeNoTruncate keeps existing contents.
  // Without modeCreate, modeNoTruncate has no effect and a missing file is an error.
  if (nOpenFlags & modeCreate) flags |= O_CREAT | ((nOpenFlags & modeNoTruncate) ? 0 : O_TRUNC);
  std::string path = compat::ResolvePath(static_cast<LPCSTR>(m_strFileName));
  int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
  if (fd < 0) {
    // Saved at once, since later calls may overwrite errno.
    int err = errno;
    if (pError) *pError = CFileException(CFileException::OsErrorToException(err), err, lpszFileName);
    return FALSE;
  }
  // A folder opens on Linux but is no file to read or write.
  struct stat info {};
  if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    ::close(fd);
    if (pError) *pError = CFileException(CFileException::accessDenied, EISDIR, lpszFileName);
    return FALSE;
  }
  // fdopen does not truncate, even with "wb", so the open flags above alone decide whether old
  // contents survive.
  std::FILE* file = ::fdopen(fd, access == modeWrite ? "wb" : access == modeReadWrite ? "r+b" : "rb");
  if (file == nullptr) {
    int err = errno;
    ::close(fd);
    if (pError) *pError = CFileException(CFileException::OsErrorToException(err), err, lpszFileName);
    return FALSE;
  }
  m_file = file;
  m_hFile = reinterpret_cast<UINT_PTR>(file);
  return TRUE;
}

// A short count means the end was reached and is no error: with 10 bytes left, a request for 64
// returns 10 and the next one 0. Only a stream error throws.
UINT CFile::Read(void* lpBuf, UINT nCount) {
  if (m_file == nullptr) AfxThrowFileException(CFileException::invalidFile, -1, m_strFileName);
  if (nCount == 0) return 0;
  size_t got = std::fread(lpBuf, 1, nCount, m_file);
  if (got < nCount && std::ferror(m_file)) AfxThrowFileException(CFileException::hardIO, errno, m_strFileName);
  return static_cast<UINT>(got);
}

void CFile::Write(const void* lpBuf, UINT nCount) {
  if (m_file == nullptr) AfxThrowFileException(CFileException::invalidFile, -1, m_strFileName);
  if (nCount == 0) return;
  // The stream is buffered, so success here does not prove that the bytes reached the disk; a full
  // disk may show up only in Flush or Close.
  if (std::fwrite(lpBuf, 1, nCount, m_file) != nCount) {
    int err = errno;
    // An errno of 0 would map to the cause none, so EIO stands in for it.
    AfxThrowFileException(CFileException::OsErrorToException(err == 0 ? EIO : err), err, m_strFileName);
  }
}

// An nFrom that is neither current nor end counts from the start. On a file open for reading and
// writing, stdio requires a repositioning such as this between a read and a following write, or
// the reverse.
ULONGLONG CFile::Seek(LONGLONG lOff, UINT nFrom) {
  if (m_file == nullptr) AfxThrowFileException(CFileException::invalidFile, -1, m_strFileName);
  int whence = nFrom == current ? SEEK_CUR : nFrom == end ? SEEK_END : SEEK_SET;
  if (fseeko(m_file, static_cast<off_t>(lOff), whence) != 0) {
    AfxThrowFileException(CFileException::badSeek, errno, m_strFileName);
  }
  return static_cast<ULONGLONG>(ftello(m_file));
}

// Returns 0 both for a closed file and for a failed query, so 0 does not prove that the file is at
// its start.
ULONGLONG CFile::GetPosition() const {
  if (m_file == nullptr) return 0;
  off_t at = ftello(m_file);
  return at < 0 ? 0 : static_cast<ULONGLONG>(at);
}

ULONGLONG CFile::GetLength() const {
  if (m_file == nullptr) return 0;
  // Bytes still in the stream's buffer are unknown to fstat: with 100 on disk and 20 buffered, the
  // size would read 100 instead of 120.
  std::fflush(m_file);
  struct stat info {};
  if (fstat(fileno(m_file), &info) != 0) return 0;
  return static_cast<ULONGLONG>(info.st_size);
}

void CFile::SetLength(ULONGLONG dwNewLen) {
  if (m_file == nullptr) AfxThrowFileException(CFileException::invalidFile, -1, m_strFileName);
  // Pending bytes go out before the cut; written afterwards, they could make the file longer
  // again. The stream position is not moved.
  std::fflush(m_file);
  if (ftruncate(fileno(m_file), static_cast<off_t>(dwNewLen)) != 0) {
    AfxThrowFileException(CFileException::OsErrorToException(errno), errno, m_strFileName);
  }
}

void CFile::Flush() {
  if (m_file != nullptr && std::fflush(m_file) != 0) {
    AfxThrowFileException(CFileException::OsErrorToException(errno), errno, m_strFileName);
  }
}

void CFile::Close() {
  if (m_file == nullptr) return;
  std::FILE* file = m_file;
  // The members are cleared before fclose because the stream is gone even when fclose fails. If
  // the throw below happens, the object is already closed and the destructor will not close it
  // twice.
  m_file = nullptr;
  m_hFile = hFileNull;
  if (std::fclose(file) != 0) {
    int err = errno;
    AfxThrowFileException(CFileException::OsErrorToException(err), err, m_strFileName);
  }
}

// Closes without reporting errors. fclose still writes out buffered data, so nothing already
// written is deliberately discarded.
void CFile::Abort() {
  if (m_file == nullptr) return;
  std::fclose(m_file);
  m_file = nullptr;
  m_hFile = hFileNull;
}

CString CFile::GetFileName() const {
  std::string path = static_cast<LPCSTR>(m_strFileName);
  size_t cut = std::string::npos;
  for (size_t i = 0; i < path.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(path[i]);
    if (c >= 0x81 && c <= 0xFE && i + 1 < path.size()) {
      ++i;  // the second byte of a double-byte character may look like a separator
      continue;
    }
    if (c == '\\' || c == '/') cut = i;
  }
  return CString(cut == std::string::npos ? path.c_str() : path.c_str() + cut + 1);
}

BOOL CFile::GetStatus(CFileStatus& rStatus) const {
  if (m_file == nullptr) return FALSE;
  rStatus = CFileStatus{};
  rStatus.m_size = GetLength();
  gbk::CopyToField(rStatus.m_szFullName, sizeof rStatus.m_szFullName, static_cast<LPCSTR>(m_strFileName));
  return TRUE;
}

// Works from the path without opening the file and leaves rStatus untouched on failure. A folder
// gets 0x10 and an entry its owner may not write gets 0x01, so a write-protected folder ends with
// 0x11.
BOOL CFile::GetStatus(LPCSTR lpszFileName, CFileStatus& rStatus) {
  if (lpszFileName == nullptr) return FALSE;
  struct stat info {};
  if (stat(compat::ResolvePath(lpszFileName).c_str(), &info) != 0) return FALSE;
  rStatus = CFileStatus{};
  rStatus.m_size = static_cast<ULONGLONG>(info.st_size);
  rStatus.m_attribute = S_ISDIR(info.st_mode) ? 0x10 : 0;
  if ((info.st_mode & S_IWUSR) == 0) rStatus.m_attribute |= 0x01;
  gbk::CopyToField(rStatus.m_szFullName, sizeof rStatus.m_szFullName, lpszFileName);
  return TRUE;
}

void CFile::Remove(LPCSTR lpszFileName) {
  if (lpszFileName == nullptr || !compat::RemoveFile(lpszFileName)) {
    AfxThrowFileException(CFileException::OsErrorToException(errno), errno, lpszFileName);
  }
}

void CFile::Rename(LPCSTR lpszOldName, LPCSTR lpszNewName) {
  if (lpszOldName == nullptr || lpszNewName == nullptr || !compat::RenameFile(lpszOldName, lpszNewName)) {
    AfxThrowFileException(CFileException::OsErrorToException(errno), errno, lpszOldName);
  }
}

// ---- CMemFile ----

CMemFile::CMemFile() { m_hFile = 1; }

// The bytes are copied into m_data, so the caller's buffer need not outlive the constructor.
CMemFile::CMemFile(const BYTE* data, UINT size) : m_data(data, data + size) { m_hFile = 1; }

UINT CMemFile::Read(void* lpBuf, UINT nCount) {
  // Seek may leave the position past the end; without this test the unsigned subtraction would
  // wrap to a huge count.
  size_t left = m_position < m_data.size() ? m_data.size() - m_position : 0;
  size_t n = nCount < left ? nCount : left;
  if (n > 0) std::memcpy(lpBuf, m_data.data() + m_position, n);
  m_position += n;
  return static_cast<UINT>(n);
}

void CMemFile::Write(const void* lpBuf, UINT nCount) {
  if (nCount == 0) return;
  // Writing past the end grows the buffer: with 4 bytes held and the position at 10, writing 3
  // gives a size of 13 with the new bytes at 10 to 12.
  if (m_position + nCount > m_data.size()) m_data.resize(m_position + nCount);
  std::memcpy(m_data.data() + m_position, lpBuf, nCount);
  m_position += nCount;
}

// With 10 bytes held, an offset of -3 from end gives 7. A target past the end is accepted and the
// buffer grows only on a later Write; a negative target throws and leaves the position alone.
ULONGLONG CMemFile::Seek(LONGLONG lOff, UINT nFrom) {
  LONGLONG base = nFrom == current ? static_cast<LONGLONG>(m_position)
                  : nFrom == end   ? static_cast<LONGLONG>(m_data.size())
                                   : 0;
  LONGLONG to = base + lOff;
  if (to < 0) AfxThrowFileException(CFileException::badSeek, EINVAL, m_strFileName);
  m_position = static_cast<size_t>(to);
  return static_cast<ULONGLONG>(to);
}

void CMemFile::SetLength(ULONGLONG dwNewLen) {
  m_data.resize(static_cast<size_t>(dwNewLen));
  // Unlike CFile, the position is pulled back to the new end: cutting to 5 bytes with the position
  // at 8 moves it to 5.
  if (m_position > m_data.size()) m_position = m_data.size();
}

BOOL CMemFile::GetStatus(CFileStatus& rStatus) const {
  rStatus = CFileStatus{};
  rStatus.m_size = m_data.size();
  return TRUE;
}
