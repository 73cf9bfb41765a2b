// The symbol library file: loading (all or nothing) and saving (whole file, atomically).
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "afxwin.h"
#include "common/LittleEndian.h"
#include "compat/diag.h"
#include "compat/gbk.h"
#include "compat/paths.h"
#include "graph/ClassVersion.h"
#include "graph/Global.h"
#include "graph/RecordReader.h"
#include "graph/SymbolLib.h"

namespace {

// Loads and saves the whole symbol library through RWLibFile. Loading takes the version from the
// magic, reads the column info and then the classes into a separate list, and replaces the live
// list after a complete read. Saving builds the file in memory and passes the finished bytes on
// for writing. Both directions set the global version numbers that the records depend on, and free
// the column info afterwards. When either succeeds, the copy list is rebuilt from the live one.
constexpr int kMagicSize = 16;
constexpr char kMagic310[] = "tolvine_2010_310";
constexpr char kMagic39a[] = "tolvine_2010_01";
constexpr char kMagic39b[] = "symbol_lib_wemb";
// Bytes of a class before its symbols: name, id and symbol count.
constexpr int kClassHeadBytes = SYMBOL_NAME_SIZE + 2 + 4;
// Symbol ids are 16-bit numbers.
constexpr int kMaxSymbols = 0x7FFF;


// Keeps the library-wide version as it was unless the read succeeds.
class VersionGuard {
 public:
  VersionGuard() : major_(CGlobal::MajorVersion), minor_(CGlobal::MinorVersion) {}
  // Runs on the early returns of a failed read too, so the version of a refused file does not stay
  // behind.
  ~VersionGuard() {
    if (!keep_) CGlobal::MajorVersion = major_, CGlobal::MinorVersion = minor_;
  }
  // A copy would restore the version a second time from its own destructor.
  VersionGuard(const VersionGuard&) = delete;
  VersionGuard& operator=(const VersionGuard&) = delete;
  void Keep() { keep_ = true; }

 private:
  unsigned short major_;
  unsigned short minor_;
  bool keep_ = false;
};

}  // namespace

// Must be called before IsOpenOk, Load or Save, which take the path from this field.
void CSymbolLib::SetLoadPath(const char* path) { gbk::CopyToField(m_szLoadPath, sizeof m_szLoadPath, path); }

// Tests just that the file opens; its contents are not looked at.
int CSymbolLib::IsOpenOk() {
  FILE* file = compat::OpenFile(m_szLoadPath, "rb");
  if (!file) {
    TRACE("CSymbolLib::Load:打开符号文件失败!\n");
    return 0;
  }
  std::fclose(file);
  return 1;
}

int CSymbolLib::Load() {
  FILE* file = compat::OpenFile(m_szLoadPath, "rb");
  if (!file) {
    TRACE("CSymbolLib::Load:打开符号文件失败!\n");
    return 0;
  }
  const int result = RWLibFile(file, 0);
  std::fclose(file);
  if (!result) {
    TRACE("CSymbolLib::Load: %s\n", vectalo::LastRecordFaultText());
    return 0;
  }
  BackupToCopyList();
  return 1;
}

int CSymbolLib::Save() {
  char* bytes = nullptr;
  std::size_t size = 0;
  FILE* memory = open_memstream(&bytes, &size);
  int ok = memory ? RWLibFile(memory, 1) : 0;
  // The stream has to be closed before bytes and size are used: open_memstream brings them up to
  // date on flush or close. A failing close also means the data is incomplete.
  if (memory && std::fclose(memory) != 0) ok = 0;
  if (ok) ok = compat::WriteFileAtomically(m_szLoadPath, std::string_view(bytes, size)) ? 1 : 0;
  // The buffer comes from malloc inside open_memstream, so it is released with free; null is
  // harmless if the stream was not created.
  std::free(bytes);
  if (!ok) {
    TRACE("CSymbolLib::Save:打开符号文件失败!\n");
    AfxMessageBox("图元保存失败!", MB_OK);
    return 0;
  }
  BackupToCopyList();
  return 1;
}

int CSymbolLib::RWLibFile(FILE* file, unsigned char write) {
  if (!file) return vectalo::SetRecordFault(vectalo::RecordFault::kNoStream, "symbol library"), 0;
  return write ? WriteLibFile(file) : ReadLibFile(file);
}

// Writes version 3.10 whatever version was loaded, so a library read as 3.9 changes format on its
// next save. The global version stays at 3.10 afterwards.
int CSymbolLib::WriteLibFile(FILE* file) {
  CGlobal::MajorVersion = 3;
  CGlobal::MinorVersion = 10;
  int ok = std::fwrite(kMagic310, 1, kMagicSize, file) == kMagicSize && RWClassVersionInfo(file, 1);
  unsigned char count[4];
  vectalo::PutLE32(count, static_cast<std::uint32_t>(m_lstSymClass.GetListLen()));
  ok = ok && std::fwrite(count, 1, sizeof count, file) == sizeof count;
  for (int c = 0; ok && c < m_lstSymClass.GetListLen(); ++c) {
    auto* symClass = static_cast<_symclass*>(m_lstSymClass.GetNth(c));
    if (!symClass) {
      ok = 0;
      break;
    }
    unsigned char head[kClassHeadBytes] = {};
    gbk::CopyToField(reinterpret_cast<char*>(head), SYMBOL_NAME_SIZE, symClass->szClassName);
    // The cast keeps the bits: id -1 is stored as 0xFFFF, and the reader's cast to short gives -1
    // again.
    vectalo::PutLE16(head + SYMBOL_NAME_SIZE, static_cast<std::uint16_t>(symClass->nClassID));
    vectalo::PutLE32(head + SYMBOL_NAME_SIZE + 2, static_cast<std::uint32_t>(symClass->lstSymbol.GetListLen()));
    ok = std::fwrite(head, 1, sizeof head, file) == sizeof head;
    for (int s = 0; ok && s < symClass->lstSymbol.GetListLen(); ++s) {
      auto* symbol = static_cast<CSymbol*>(symClass->lstSymbol.GetNth(s));
      if (!symbol) {
        ok = 0;
        break;
      }
      // Each symbol keeps its id: displays name their symbols by it, so a symbol removed before
      // another, or an id given in the symbol's properties, must not change what they show.
      ok = symbol->RWLibFile(file, 1);
    }
  }
  FreeClassVersionInfo();
  // Buffered bytes may fail only when they are flushed, after the fwrite calls have reported
  // success.
  if (ok && std::fflush(file) != 0) ok = 0;
  // A fault set deeper down names the place better, so it is not overwritten.
  if (!ok && vectalo::LastRecordFault() == vectalo::RecordFault::kNone) {
    vectalo::SetRecordFault(vectalo::RecordFault::kWriteFailed, "symbol library");
  }
  return ok ? 1 : 0;
}

int CSymbolLib::ReadLibFile(FILE* file) {
  // Without this, a fault left by earlier work could appear in Load's trace.
  vectalo::ClearRecordFault();
  // The 3.10 magic fills all 16 bytes, so the extra zero byte ends the string for strcmp. The
  // other two have 15 characters, and their sixteenth byte in the file must be zero to match.
  char magic[kMagicSize + 1] = {};
  if (std::fread(magic, 1, kMagicSize, file) != kMagicSize) {
    return vectalo::SetRecordFault(vectalo::RecordFault::kShortRead, "symbol library magic"), 0;
  }
  unsigned short minor;
  if (std::strcmp(magic, kMagic310) == 0) {
    minor = 10;
  } else if (std::strcmp(magic, kMagic39a) == 0 || std::strcmp(magic, kMagic39b) == 0) {
    minor = 9;
  } else {
    return vectalo::SetRecordFault(vectalo::RecordFault::kSizeOutOfRange, "symbol library magic"), 0;
  }
  VersionGuard version;
  // The pictures read the record layout of the file's version.
  CGlobal::MajorVersion = 3;
  CGlobal::MinorVersion = minor;
  CEasyList classes;
  // The column info comes first in the file and must be known before the pictures' records are
  // read.
  const bool ok = RWClassVersionInfo(file, 0) && ReadClasses(file, classes);
  FreeClassVersionInfo();
  if (!ok) {
    FreeClassList(classes);
    return 0;
  }
  version.Keep();
  // The old classes are freed here, after nothing more can fail, and pointers into them end with
  // this call.
  FreeClassList(m_lstSymClass);
  m_lstSymClass = std::move(classes);
  return 1;
}

bool CSymbolLib::ReadClasses(FILE* file, CEasyList& list) {
  vectalo::RecordReader reader(file);
  std::int32_t classCount = 0;
  if (!reader.ReadInt32(classCount, "class count") ||
      !reader.CheckCount(classCount, 0, 0x7FFF, kClassHeadBytes, "class count")) {
    return false;
  }
  for (std::int32_t c = 0; c < classCount; ++c) {
    auto* symClass = new _symclass;
    // Added before its fields are read, so a half-read class is already in the list that the
    // caller frees on failure; the symbols below follow the same rule.
    list.AddLast(symClass);
    unsigned char idBytes[2];
    std::int32_t symbolCount = 0;
    if (!reader.ReadTextField(symClass->szClassName, SYMBOL_NAME_SIZE, "class name") ||
        !reader.Read(idBytes, sizeof idBytes, "class id") || !reader.ReadInt32(symbolCount, "symbol count") ||
        !reader.CheckCount(symbolCount, 0, kMaxSymbols, SYMBOL_NAME_SIZE + 2 + 4, "symbol count")) {
      return false;
    }
    symClass->nClassID = static_cast<short>(vectalo::GetLE16(idBytes));
    for (std::int32_t s = 0; s < symbolCount; ++s) {
      auto* symbol = new CSymbol;
      symClass->lstSymbol.AddLast(symbol);
      if (!symbol->RWLibFile(file, 0)) return false;
      // RWLibFile leaves the class id at -1. Without this step FindSymbolById would not find the
      // symbol.
      symbol->SetSymbolID(symClass->nClassID, symbol->m_nSymbolID);
    }
  }
  return true;
}

void CSymbolLib::Empty() {
  FreeClassList(m_lstSymClass);
  FreeClassList(m_lstCopySymClass);
}

// Deep-copies the live list, so later edits to live pictures do not show in the copies until the
// next call.
void CSymbolLib::BackupToCopyList() {
  FreeClassList(m_lstCopySymClass);
  for (int c = 0; c < m_lstSymClass.GetListLen(); ++c) {
    auto* symClass = static_cast<_symclass*>(m_lstSymClass.GetNth(c));
    if (!symClass) {
      m_lstCopySymClass.AddLast(nullptr);
      continue;
    }
    auto* copy = new _symclass;
    copy->nClassID = symClass->nClassID;
    std::memcpy(copy->szClassName, symClass->szClassName, SYMBOL_NAME_SIZE);
    for (int s = 0; s < symClass->lstSymbol.GetListLen(); ++s) {
      auto* symbol = static_cast<CSymbol*>(symClass->lstSymbol.GetNth(s));
      // An empty symbol stands in for a null entry, which keeps positions equal in both lists.
      auto* mirror = new CSymbol;
      if (symbol) symbol->CopyTo(mirror);
      copy->lstSymbol.AddLast(mirror);
    }
    m_lstCopySymClass.AddLast(copy);
  }
}
