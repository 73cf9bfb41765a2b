// The display file as a whole: saving through an in-memory image and an atomic replace, opening
// through the bounded reader. A display that was not read whole is not open: the document is left
// empty and closed, and the reason (graph/RecordReader.h) names the section, layer or shape code.
#include <stdio_ext.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "common/LittleEndian.h"
#include "compat/diag.h"
#include "compat/paths.h"
#include "graph/ClassVersion.h"
#include "graph/FeatureLayer.h"
#include "graph/Global.h"
#include "graph/GroupLayer.h"
#include "graph/IndexFile.h"
#include "graph/RecordReader.h"
#include "graph/RunPath.h"
#include "graph/VGGraph.h"
#include "graph/ViewMark.h"
#include "records/StreamExtent.h"

namespace {

constexpr int kMagicSize = 16;
constexpr const char* kMagic310 = "ISRNGRAPH310";
constexpr const char* kMagic309 = "ISRNGRAPH";
constexpr DWORD kNoVertPanBit = 0x100;
constexpr int kSeparatorSize = 2;
// Length word and the smallest layer section (a type code and a record of some bytes).
constexpr int kLayerTypeBytes = 4;
// Displays up to this size are read whole into memory before they are parsed.
constexpr unsigned long long kMaxWholeFile = 1ull << 30;

bool Put(FILE* file, const void* data, std::size_t size, const char* what) {
  if (size == 0 || std::fwrite(data, 1, size, file) == size) return true;
  return vectalo::SetRecordFault(vectalo::RecordFault::kWriteFailed, what);
}

bool Put32(FILE* file, std::uint32_t value, const char* what) {
  unsigned char word[4];
  vectalo::PutLE32(word, value);
  return Put(file, word, sizeof word, what);
}

bool CheckMapVersion(const _mappara* head) {
  return head && std::strlen(head->szVersion) >= 18 && std::strncmp(head->szVersion, kCurrentMapVersion, 12) == 0;
}

// Appends where a read stopped to the recorded reason.
void NameLayerInFault(CVGLayer* layer, int index) {
  std::string text = vectalo::LastRecordFaultText();
  const std::string prefix = std::string(" (layer ") + std::to_string(index) + " \"" +
                             (layer ? layer->GetLayerName() : "") + "\")";
  const vectalo::RecordFault fault = vectalo::LastRecordFault();
  const std::size_t colon = text.find(": ");
  vectalo::SetRecordFault(fault, ((colon == std::string::npos ? std::string() : text.substr(colon + 2)) + prefix).c_str());
}

// The stream position after a read or write, for diagnostic builds only (_DEBUG): an ordinary
// build neither asks for it nor writes it anywhere.
void TracePosition([[maybe_unused]] FILE* file) {
#ifdef _DEBUG
  const long position = std::ftell(file);
  if (position < 0) {
    TRACE("fgetpos error");
  } else {
    TRACE("byte %ld\n", position);
  }
#endif
}

// The whole of a regular file from its start, or false (the file is left at its start). The buffer
// is not cleared first: the read fills it.
bool ReadWhole(FILE* file, std::unique_ptr<char[]>& bytes, std::size_t& size) {
  struct stat info;
  if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0 ||
      static_cast<unsigned long long>(info.st_size) > kMaxWholeFile) {
    return false;
  }
  size = static_cast<std::size_t>(info.st_size);
  bytes.reset(new (std::nothrow) char[size]);
  if (bytes && std::fread(bytes.get(), 1, size, file) == size && std::fgetc(file) == EOF) return true;
  bytes.reset();
  size = 0;
  std::rewind(file);
  return false;
}

}  // namespace

void CVGGraph::EmptyDocument() {
  InitGraph();
  FreeScripts();
  InitMapPara(m_MapPara);
  std::memset(m_Reserved, 0, sizeof m_Reserved);
  m_nZoomMoveFlag = 0;
  m_bNoVertPan = 0;
  m_dwFileFlags = 0;
  m_rcClient = CRect(0, 0, 0, 0);
}

int CVGGraph::RWPicFile(FILE* file, unsigned char write) {
  if (!file) return vectalo::SetRecordFault(vectalo::RecordFault::kNoStream, "display"), 0;
  return write ? WriteFile(file) : ReadFile(file);
}

int CVGGraph::WriteFile(FILE* file) {
  vectalo::ClearRecordFault();
  // Layers kept in file-backed indexes are read whole first: reading their object files uses the
  // stored column tables, which must not change while this file is being written.
  CEasyList* features = GetAllFeatureLayers();
  std::vector<CBaseObj*> scratch;
  for (int i = 0; i < features->GetListLen(); ++i) {
    auto* layer = static_cast<CFeatureLayer*>(features->GetNth(i));
    if (layer && layer->GetIndexType() != 0) layer->CollectIndexedObjects(scratch);
  }
  ReCalcMapBound();
  CGlobal::MajorVersion = 3;
  CGlobal::MinorVersion = 10;
  char magic[kMagicSize] = {};
  std::memcpy(magic, kMagic310, std::strlen(kMagic310));
  bool ok = Put(file, magic, sizeof magic, "magic") && RWClassVersionInfo(file, 1) && RWPicFileHead(file, 1);
  if (m_bNoVertPan) {
    m_dwFileFlags |= kNoVertPanBit;
  } else {
    m_dwFileFlags &= 0xFF;
  }
  ok = ok && Put32(file, static_cast<std::uint32_t>(m_nZoomMoveFlag), "zoom-move word") &&
       Put32(file, m_dwFileFlags, "flags word") && Put32(file, static_cast<std::uint32_t>(m_rcClient.left), "rect") &&
       Put32(file, static_cast<std::uint32_t>(m_rcClient.right), "rect") &&
       Put32(file, static_cast<std::uint32_t>(m_rcClient.top), "rect") &&
       Put32(file, static_cast<std::uint32_t>(m_rcClient.bottom), "rect") &&
       Put(file, m_Reserved, sizeof m_Reserved, "reserved bytes");
  const unsigned loadLength = WritableScriptLength(m_ScriptLenload, m_ScriptDataload, m_ScriptOwnedload, m_ScriptSizeload);
  const unsigned runLength = WritableScriptLength(m_ScriptLenrun, m_ScriptDatarun, m_ScriptOwnedrun, m_ScriptSizerun);
  const unsigned closeLength =
      WritableScriptLength(m_ScriptLenclose, m_ScriptDataclose, m_ScriptOwnedclose, m_ScriptSizeclose);
  ok = ok && Put32(file, loadLength, "load script") && Put(file, m_ScriptDataload, loadLength, "load script") &&
       Put32(file, runLength, "run script") && Put(file, m_ScriptDatarun, runLength, "run script") &&
       Put32(file, closeLength, "close script") && Put(file, m_ScriptDataclose, closeLength, "close script");
  for (int i = 0; ok && i < m_LayerList.GetListLen(); ++i) {
    auto* layer = static_cast<CVGLayer*>(m_LayerList.GetNth(i));
    ok = layer && Put32(file, static_cast<std::uint32_t>(layer->GetLayerType()), "layer type") &&
         layer->RWPicFile(file, 1);
  }
  const unsigned char separator[kSeparatorSize] = {0, 0};
  ok = ok && Put(file, separator, sizeof separator, "separator");
  for (int i = 0; ok && i < m_ViewMarkList.GetListLen(); ++i) {
    auto* mark = static_cast<CViewMark*>(m_ViewMarkList.GetNth(i));
    ok = mark && mark->RWPicFile(file, 1);
  }
  FreeClassVersionInfo();
  if (ok && std::fflush(file) != 0) ok = vectalo::SetRecordFault(vectalo::RecordFault::kWriteFailed, "flush");
  TracePosition(file);
  m_MapPara.bZoomable = m_MapPara.bMovable = static_cast<BYTE>(m_nZoomMoveFlag);
  if (!ok && vectalo::LastRecordFault() == vectalo::RecordFault::kNone) {
    vectalo::SetRecordFault(vectalo::RecordFault::kWriteFailed, "display");
  }
  return ok ? 1 : 0;
}

int CVGGraph::ReadFile(FILE* file) {
  vectalo::ClearRecordFault();
  // The file's end, taken once for every bound checked while the display is read.
  const vectalo::StreamExtent extent(file);
  int result = 1;
  char magic[kMagicSize + 1] = {};
  if (std::fread(magic, 1, kMagicSize, file) != kMagicSize) {
    vectalo::SetRecordFault(vectalo::RecordFault::kShortRead, "magic");
    result = OPENPIC_NOT_A_DISPLAY;
  } else if (std::strcmp(magic, kMagic310) == 0) {
    CGlobal::MajorVersion = 3;
    CGlobal::MinorVersion = 10;
  } else if (std::strcmp(magic, kMagic309) == 0) {
    CGlobal::MajorVersion = 3;
    CGlobal::MinorVersion = 9;
  } else {
    vectalo::SetRecordFault(vectalo::RecordFault::kSizeOutOfRange, "magic");
    result = OPENPIC_NOT_A_DISPLAY;
  }
  if (result == 1 && !RWClassVersionInfo(file, 0)) result = OPENPIC_BAD_CLASS_BLOCK;
  if (result == 1 && !RWPicFileHead(file, 0)) result = OPENPIC_BAD_HEAD;
  if (result == 1 && !CheckMapVersion(&m_MapPara)) {
    vectalo::SetRecordFault(vectalo::RecordFault::kSizeOutOfRange, "head version text");
    result = OPENPIC_BAD_VERSION;
  }
  if (result == 1 && !ReadBody(file)) result = OPENPIC_DAMAGED;
  FreeClassVersionInfo();
  if (result != 1) {
    // Nothing of a display that was not read whole stays: the caller gets an empty, closed document.
    const std::string reason = vectalo::LastRecordFaultText();
    const vectalo::RecordFault fault = vectalo::LastRecordFault();
    EmptyDocument();
    if (fault != vectalo::RecordFault::kNone) {
      const std::size_t colon = reason.find(": ");
      vectalo::SetRecordFault(fault, colon == std::string::npos ? "" : reason.substr(colon + 2).c_str());
    }
    TRACE("CVGGraph::RWPicFile: %s\n", reason.c_str());
    return result;
  }
  m_bOpened = 1;
  TracePosition(file);
  m_MapPara.bZoomable = m_MapPara.bMovable = static_cast<BYTE>(m_nZoomMoveFlag);
  return 1;
}

bool CVGGraph::ReadScript(FILE* file, unsigned& length, char*& data, char*& owned, unsigned& size,
                          const char* what) {
  vectalo::RecordReader reader(file);
  std::uint32_t stored = 0;
  if (!reader.ReadUInt32(stored, what) || !reader.CheckLength(stored, vectalo::kMaxStoredTextBytes, what)) {
    return false;
  }
  std::free(data);
  data = owned = nullptr;
  length = size = 0;
  if (stored == 0) return true;
  auto* block = static_cast<char*>(std::malloc(static_cast<std::size_t>(stored) + 1));
  if (!block) return vectalo::SetRecordFault(vectalo::RecordFault::kNoMemory, what);
  if (!reader.Read(block, stored, what)) {
    std::free(block);
    return false;
  }
  block[stored] = '\0';
  data = owned = block;
  length = size = stored;
  return true;
}

int CVGGraph::ReadBody(FILE* file) {
  vectalo::RecordReader reader(file);
  LoadBackBmp(RunPathFile("bmp", m_MapPara.szBkBmpName).c_str());
  const int layerCount = m_MapPara.nLayerCount;
  if (!reader.CheckCount(layerCount, 0, INT16_MAX, kLayerTypeBytes, "layer count")) return 0;
  unsigned char words[24];
  if (!reader.Read(words, sizeof words, "document words")) return 0;
  m_nZoomMoveFlag = static_cast<int>(vectalo::GetLE32(words));
  m_dwFileFlags = vectalo::GetLE32(words + 4);
  m_bNoVertPan = (m_dwFileFlags & kNoVertPanBit) ? 1 : 0;
  m_rcClient.left = static_cast<LONG>(vectalo::GetLE32(words + 8));
  m_rcClient.right = static_cast<LONG>(vectalo::GetLE32(words + 12));
  m_rcClient.top = static_cast<LONG>(vectalo::GetLE32(words + 16));
  m_rcClient.bottom = static_cast<LONG>(vectalo::GetLE32(words + 20));
  if (!reader.Read(m_Reserved, sizeof m_Reserved, "reserved bytes")) return 0;
  if (!ReadScript(file, m_ScriptLenload, m_ScriptDataload, m_ScriptOwnedload, m_ScriptSizeload, "load script") ||
      !ReadScript(file, m_ScriptLenrun, m_ScriptDatarun, m_ScriptOwnedrun, m_ScriptSizerun, "run script") ||
      !ReadScript(file, m_ScriptLenclose, m_ScriptDataclose, m_ScriptOwnedclose, m_ScriptSizeclose, "close script")) {
    return 0;
  }
  RemoveAllLayer();
  for (int i = 0; i < layerCount; ++i) {
    std::int32_t type = 0;
    if (!reader.ReadInt32(type, "layer type")) return 0;
    CVGLayer* layer;
    if (type == LAYER_TYPE_FEATURE) {
      layer = new CFeatureLayer;
    } else if (type == LAYER_TYPE_GROUP) {
      layer = new CGroupLayer;
    } else {
      layer = new CVGLayer;
    }
    layer->AttachMap(this);
    m_LayerList.AddLast(layer);
    if (!layer->RWPicFile(file, 0)) {
      NameLayerInFault(layer, i);
      return 0;
    }
  }
  unsigned char separator[kSeparatorSize];
  if (!reader.Read(separator, sizeof separator, "separator")) return 0;
  const int viewCount = m_MapPara.nViewCount;
  RemoveAllVWMarks();
  if (!reader.CheckCount(viewCount, 0, INT16_MAX, VIEWMARK_RECORD_SIZE, "view count")) return 0;
  for (int i = 0; i < viewCount; ++i) {
    auto* mark = new CViewMark;
    m_ViewMarkList.AddLast(mark);
    if (!mark->RWPicFile(file, 0)) return 0;
  }
  m_MapPara.nViewCount = static_cast<short>(viewCount);
  return 1;
}

int CVGGraph::SavePic(const char* path) {
  if (!path || !*path) return 0;
  char* bytes = nullptr;
  std::size_t size = 0;
  FILE* memory = open_memstream(&bytes, &size);
  int ok = memory ? RWPicFile(memory, 1) : 0;
  if (memory && std::fclose(memory) != 0) ok = 0;
  if (ok) ok = compat::WriteFileAtomically(path, std::string_view(bytes, size)) ? 1 : 0;
  std::free(bytes);
  if (!ok) {
    TRACE("CVGGraph::SavePic: %s\n", path);
    return 0;
  }
  m_strFileName = path;
  return 1;
}

int CVGGraph::OpenPic(const char* path) {
  ClosePic();
  InitGraph();
  if (!path) return 0;
  FILE* file = compat::OpenFile(path, "rb");
  if (!file) {
    EmptyDocument();
    return 0;
  }
  m_strFileFolder = vectalo::FolderOfPath(path);
  // Read at once and parsed from memory: the many small reads, seeks and bound checks of the
  // records then cost no system calls. A file that cannot be had whole is read as a stream.
  std::unique_ptr<char[]> bytes;
  std::size_t size = 0;
  FILE* memory = ReadWhole(file, bytes, size) ? fmemopen(bytes.get(), size, "rb") : nullptr;
  // The memory stream is this call's alone, used on this thread only: its reads need no lock.
  if (memory) __fsetlocking(memory, FSETLOCKING_BYCALLER);
  const int result = RWPicFile(memory ? memory : file, 0);
  if (memory) std::fclose(memory);
  std::fclose(file);
  if (result != 1) return result;
  m_strFileName = path;
  m_OpenedLayerList.DelAll(nullptr);
  m_OpenedLayerList.AddList(GetAllFeatureLayers());
  return 1;
}
