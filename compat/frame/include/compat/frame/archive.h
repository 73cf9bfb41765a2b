// CArchive: the framework's binary stream over a CFile, little-endian, as documents store
// themselves. Reading past the end throws CArchiveException* (endOfFile), so a truncated file
// fails the whole load; ReadCount checks a stored count against what the file still holds.
#pragma once

#include <string>

#include "compat/frame/file.h"

class CDocument;

class CArchive {
 public:
  enum Mode { store = 0, load = 1, bNoFlushOnDelete = 2 };

  CArchive(CFile* pFile, UINT nMode, int nBufSize = 4096, void* lpBuf = nullptr);
  ~CArchive();
  CArchive(const CArchive&) = delete;
  CArchive& operator=(const CArchive&) = delete;

  BOOL IsLoading() const { return (m_nMode & load) != 0; }
  BOOL IsStoring() const { return (m_nMode & load) == 0; }
  CFile* GetFile() const { return m_pFile; }

  // Bytes read, fewer only at the end of the file (no exception: the caller asked for up to n).
  UINT Read(void* lpBuf, UINT nMax);
  void Write(const void* lpBuf, UINT nMax);
  // Writes what is buffered to the file (the buffer is the file's own here: nothing waits).
  void Flush();
  // Ends the archive; a storing archive flushes.
  void Close();
  void Abort();

  // A count stored before `itemSize`-byte items: throws CArchiveException* (badIndex) when the
  // file cannot hold that many, so absurd counts never drive an allocation.
  DWORD ReadCount(size_t itemSize);

  // Strings as the class library stores them: a length prefix (1 byte, 0xFF + 2 bytes, or
  // 0xFFFF + 4 bytes) and the bytes.
  void WriteString(LPCSTR lpsz);
  BOOL ReadString(CString& rString);

  CArchive& operator<<(BYTE by) { return Put(&by, sizeof by); }
  CArchive& operator<<(WORD w) { return Put(&w, sizeof w); }
  CArchive& operator<<(LONG l) { return Put(&l, sizeof l); }
  CArchive& operator<<(DWORD dw) { return Put(&dw, sizeof dw); }
  CArchive& operator<<(float f) { return Put(&f, sizeof f); }
  CArchive& operator<<(double d) { return Put(&d, sizeof d); }
  CArchive& operator<<(LONGLONG dwdw) { return Put(&dwdw, sizeof dwdw); }
  CArchive& operator<<(ULONGLONG dwdw) { return Put(&dwdw, sizeof dwdw); }
  CArchive& operator<<(char ch) { return Put(&ch, sizeof ch); }
  CArchive& operator<<(signed char ch) { return Put(&ch, sizeof ch); }
  CArchive& operator<<(short s) { return Put(&s, sizeof s); }
  CArchive& operator<<(bool b) {
    BYTE v = b ? 1 : 0;
    return Put(&v, 1);
  }
  CArchive& operator<<(const CString& str);

  CArchive& operator>>(BYTE& by) { return Get(&by, sizeof by); }
  CArchive& operator>>(WORD& w) { return Get(&w, sizeof w); }
  CArchive& operator>>(LONG& l) { return Get(&l, sizeof l); }
  CArchive& operator>>(DWORD& dw) { return Get(&dw, sizeof dw); }
  CArchive& operator>>(float& f) { return Get(&f, sizeof f); }
  CArchive& operator>>(double& d) { return Get(&d, sizeof d); }
  CArchive& operator>>(LONGLONG& dwdw) { return Get(&dwdw, sizeof dwdw); }
  CArchive& operator>>(ULONGLONG& dwdw) { return Get(&dwdw, sizeof dwdw); }
  CArchive& operator>>(char& ch) { return Get(&ch, sizeof ch); }
  CArchive& operator>>(signed char& ch) { return Get(&ch, sizeof ch); }
  CArchive& operator>>(short& s) { return Get(&s, sizeof s); }
  CArchive& operator>>(bool& b) {
    BYTE v = 0;
    Get(&v, 1);
    b = v != 0;
    return *this;
  }
  CArchive& operator>>(CString& str);

  CDocument* m_pDocument = nullptr;
  CString m_strFileName;

 private:
  CArchive& Put(const void* data, UINT size);
  // Reads exactly size bytes or throws CArchiveException* (endOfFile).
  CArchive& Get(void* data, UINT size);

  CFile* m_pFile;
  UINT m_nMode;
  bool m_closed = false;
};

// int and unsigned int are LONG and DWORD here (32 bits), as the stored formats rely on.
static_assert(sizeof(LONG) == 4 && sizeof(DWORD) == 4, "archive integers are 32-bit");
