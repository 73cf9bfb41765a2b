// CArchive: bytes straight to and from its file; every short read of a value is the end of the
// data and throws, so a loader never sees half a value.
#include "compat/frame/archive.h"

#include <cstring>
#include <vector>

CArchive::CArchive(CFile* pFile, UINT nMode, int /*nBufSize*/, void* /*lpBuf*/) : m_pFile(pFile), m_nMode(nMode) {
  if (pFile != nullptr) m_strFileName = pFile->GetFilePath();
}

CArchive::~CArchive() {
  if (!m_closed) Abort();
}

UINT CArchive::Read(void* lpBuf, UINT nMax) {
  if (!IsLoading()) AfxThrowArchiveException(CArchiveException::writeOnly, m_strFileName);
  if (nMax == 0) return 0;
  UINT total = 0;
  auto* out = static_cast<BYTE*>(lpBuf);
  while (total < nMax) {
    UINT got = m_pFile->Read(out + total, nMax - total);
    if (got == 0) break;
    total += got;
  }
  return total;
}

void CArchive::Write(const void* lpBuf, UINT nMax) {
  if (IsLoading()) AfxThrowArchiveException(CArchiveException::readOnly, m_strFileName);
  m_pFile->Write(lpBuf, nMax);
}

void CArchive::Flush() {
  if (IsStoring()) m_pFile->Flush();
}

void CArchive::Close() {
  if (m_closed) return;
  m_closed = true;
  if (IsStoring()) m_pFile->Flush();
}

void CArchive::Abort() { m_closed = true; }

CArchive& CArchive::Put(const void* data, UINT size) {
  Write(data, size);
  return *this;
}

CArchive& CArchive::Get(void* data, UINT size) {
  if (Read(data, size) != size) AfxThrowArchiveException(CArchiveException::endOfFile, m_strFileName);
  return *this;
}

DWORD CArchive::ReadCount(size_t itemSize) {
  DWORD count = 0;
  *this >> count;
  ULONGLONG length = m_pFile->GetLength();
  ULONGLONG at = m_pFile->GetPosition();
  ULONGLONG left = length > at ? length - at : 0;
  if (itemSize != 0 && static_cast<ULONGLONG>(count) > left / itemSize) {
    AfxThrowArchiveException(CArchiveException::badIndex, m_strFileName);
  }
  return count;
}

void CArchive::WriteString(LPCSTR lpsz) {
  if (lpsz != nullptr) Write(lpsz, static_cast<UINT>(std::strlen(lpsz)));
}

BOOL CArchive::ReadString(CString& rString) {
  // One line of text: up to "\n", without the "\r\n".
  std::string line;
  char c = 0;
  bool any = false;
  while (Read(&c, 1) == 1) {
    any = true;
    if (c == '\n') break;
    line += c;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  rString = line.c_str();
  return any ? TRUE : FALSE;
}

CArchive& CArchive::operator<<(const CString& str) {
  DWORD length = static_cast<DWORD>(str.GetLength());
  if (length < 0xFF) {
    *this << static_cast<BYTE>(length);
  } else if (length < 0xFFFE) {
    *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(length);
  } else {
    *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFF) << length;
  }
  Write(static_cast<LPCSTR>(str), length);
  return *this;
}

CArchive& CArchive::operator>>(CString& str) {
  BYTE shortLength = 0;
  *this >> shortLength;
  DWORD length = shortLength;
  if (shortLength == 0xFF) {
    WORD wordLength = 0;
    *this >> wordLength;
    // 0xFFFE marks a wide-character text, which this program never stores.
    if (wordLength == 0xFFFE) AfxThrowArchiveException(CArchiveException::badClass, m_strFileName);
    length = wordLength;
    if (wordLength == 0xFFFF) *this >> length;
  }
  ULONGLONG fileLength = m_pFile->GetLength();
  ULONGLONG at = m_pFile->GetPosition();
  if (length > (fileLength > at ? fileLength - at : 0)) {
    AfxThrowArchiveException(CArchiveException::endOfFile, m_strFileName);
  }
  std::string text(length, '\0');
  Get(text.data(), length);
  str = text.c_str();
  return *this;
}
