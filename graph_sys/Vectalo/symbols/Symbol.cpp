// One symbol: its status pictures with their default rectangles, and its part of the library file.
#include <cstring>

#include "common/LittleEndian.h"
#include "compat/diag.h"
#include "compat/gbk.h"
#include "graph/BaseObj.h"
#include "graph/LinkNode.h"
#include "graph/ObjContainer.h"
#include "graph/ObjFactory.h"
#include "graph/RecordReader.h"
#include "graph/SymbolLib.h"

namespace {

// Holds a symbol as two lists with the same index, one of status pictures and one of heap
// rectangles, and the symbol owns both. Adding, removing and loading change the lists in step, so
// status n names the same place in each. The connection queries do not use these lists directly:
// they ask g_SymLib by class id, symbol id and current status, so the ids must be set first. The
// library file carries the name, symbol id and pictures. On load the rectangles are taken from the
// pictures again, and the caller sets the class id.
void DeletePicture(void* entry) {
  if (entry) static_cast<CBaseObj*>(entry)->Delete();
}

void DeleteRect(void* entry) { delete static_cast<CFRect*>(entry); }

// Status counts the file may give a symbol: statuses are 16-bit numbers.
constexpr int kMaxStatuses = 0x7FFF;
// Bytes of the smallest status a file can hold: its shape code.
constexpr int kMinStatusBytes = 4;

}  // namespace

int CSymbol::SetSymbolID(short classId, short symbolId) {
  m_nClassID = classId;
  m_nSymbolID = symbolId;
  return 1;
}

int CSymbol::SetSymbolName(const char* name) {
  if (!name) return 0;
  gbk::CopyToField(m_szName, sizeof m_szName, name);
  return 1;
}

// A symbol without pictures refuses even status 0, and one with three accepts 0 to 2. A refused
// status leaves the current one as it was.
int CSymbol::SetSymbolStatus(short status) {
  if (status < 0 || status >= GetSymbolStatusLen()) return 0;
  m_nCurStatus = status;
  return 1;
}

// The picture still belongs to the symbol, so the pointer is good until that status is replaced or
// removed.
CBaseObj* CSymbol::GetStatusObject(short status) {
  if (status < 0 || status >= GetSymbolStatusLen()) return nullptr;
  return static_cast<CBaseObj*>(m_lstStatusObj.GetNth(status));
}

// Takes over the picture unless it returns -1, in which case the caller still owns it. The other
// results differ: an appended picture gives the new status count, a replaced one its own index.
// With three statuses, status -1 or 5 appends at index 3 and returns 4, while status 1 replaces
// and returns 1.
int CSymbol::AddSymbolStatus(CBaseObj* picture, short status) {
  if (status < -1 || !picture) return -1;
  auto* rect = new CFRect(picture->GetObjectRect());
  if (status == -1 || status >= GetSymbolStatusLen()) {
    m_lstStatusObj.AddLast(picture);
    const int at = GetSymbolStatusLen() - 1;
    // The lists go together; a rectangle list out of step is brought to the picture's place.
    m_lstDefaultRect.PreAlloc(at);
    if (m_lstDefaultRect.GetListLen() == at) {
      m_lstDefaultRect.AddLast(rect);
    } else {
      // A longer rectangle list already has an entry at this place; it is freed before being
      // overwritten, or it would leak.
      DeleteRect(m_lstDefaultRect.GetNth(at));
      m_lstDefaultRect.PutNth(at, rect);
    }
    return GetSymbolStatusLen();
  }
  DeletePicture(m_lstStatusObj.GetNth(status));
  m_lstStatusObj.PutNth(status, picture);
  if (m_lstDefaultRect.GetListLen() <= status) m_lstDefaultRect.PreAlloc(status + 1);
  DeleteRect(m_lstDefaultRect.GetNth(status));
  m_lstDefaultRect.PutNth(status, rect);
  return status;
}

// Later statuses move down one place: after status 1 of three is removed, the old status 2 answers
// as 1.
int CSymbol::RemoveSymbolStatus(short status) {
  if (status < 0 || status >= GetSymbolStatusLen()) return 0;
  m_lstStatusObj.DeleteNth(status, 1, DeletePicture);
  if (status < m_lstDefaultRect.GetListLen()) m_lstDefaultRect.DeleteNth(status, 1, DeleteRect);
  // If status 2 of three was current, two statuses remain and index 2 is past the end, so the
  // symbol falls back to status 0. An index that still fits is kept.
  if (m_nCurStatus >= GetSymbolStatusLen()) m_nCurStatus = 0;
  return 1;
}

int CSymbol::SetStatusDefaultRect(short status, CFRect& rect) {
  if (status < 0 || status >= GetSymbolStatusLen()) return 0;
  if (m_lstDefaultRect.GetListLen() <= status) m_lstDefaultRect.PreAlloc(status + 1);
  auto* held = static_cast<CFRect*>(m_lstDefaultRect.GetNth(status));
  if (held) {
    *held = rect;
  } else {
    m_lstDefaultRect.PutNth(status, new CFRect(rect));
  }
  return 1;
}

// When 0 is returned, rect has not been touched.
int CSymbol::GetStatusDefaultRect(short status, CFRect& rect) {
  auto* held = status >= 0 ? static_cast<CFRect*>(m_lstDefaultRect.GetNth(status)) : nullptr;
  if (!held) return 0;
  rect = *held;
  return 1;
}

// Counts direct children of a container picture and does not enter nested containers; a picture of
// another shape gives 0. The picture comes from the library's live list, even when this symbol is
// a mirror in the copy list.
int CSymbol::GetLinkNum() {
  auto* picture = g_SymLib.GetSymbolObject(m_nClassID, m_nSymbolID, m_nCurStatus);
  if (!picture || picture->GetObjectShape() != SHAPE_CONTAINER) return 0;
  CEasyList* children = static_cast<CObjContainer*>(picture)->GetObjectList();
  int count = 0;
  for (int i = 0; i < children->GetListLen(); ++i) {
    auto* child = static_cast<CBaseObj*>(children->GetNth(i));
    if (child && child->GetObjectShape() == SHAPE_LINKNODE) ++count;
  }
  return count;
}

// Numbers start at 1 and follow the child order. With children line, link node, link node, n = 2
// gives the child at index 2.
CLinkNode* CSymbol::GetLinkNode(int n) {
  auto* picture = g_SymLib.GetSymbolObject(m_nClassID, m_nSymbolID, m_nCurStatus);
  if (!picture || picture->GetObjectShape() != SHAPE_CONTAINER || n < 1) return nullptr;
  CEasyList* children = static_cast<CObjContainer*>(picture)->GetObjectList();
  int number = 0;
  for (int i = 0; i < children->GetListLen(); ++i) {
    auto* child = static_cast<CBaseObj*>(children->GetNth(i));
    if (child && child->GetObjectShape() == SHAPE_LINKNODE && ++number == n) return static_cast<CLinkNode*>(child);
  }
  if (children->GetListLen() > 0) TRACE("CSymbolLib::GetLinkNode: !\n");
  return nullptr;
}

void CSymbol::FreeSym() {
  m_lstStatusObj.DelAll(DeletePicture);
  m_lstDefaultRect.DelAll(DeleteRect);
}

// The self check matters because FreeSym would delete the pictures about to be cloned. The target
// keeps its own name, and its rectangles are measured from the clones.
void CSymbol::CopyTo(CSymbol* target) {
  if (!target || target == this) return;
  target->FreeSym();
  target->m_nClassID = m_nClassID;
  target->m_nSymbolID = m_nSymbolID;
  target->m_nCurStatus = m_nCurStatus;
  for (int i = 0; i < m_lstStatusObj.GetListLen(); ++i) {
    auto* picture = static_cast<CBaseObj*>(m_lstStatusObj.GetNth(i));
    CBaseObj* clone = picture ? picture->Clone() : nullptr;
    // A null picture is added as null, so later statuses keep their index.
    target->m_lstStatusObj.AddLast(clone);
    target->m_lstDefaultRect.AddLast(new CFRect(clone ? clone->GetObjectRect() : CFRect(0, 0, 0, 0)));
  }
}

// The record is the name field, a 16-bit id, a 32-bit status count, then a 32-bit shape code and
// the picture's own data for each status. Both directions must keep this order.
int CSymbol::RWLibFile(FILE* file, unsigned char write) {
  if (write) {
    unsigned char head[SYMBOL_NAME_SIZE + 2 + 4] = {};
    gbk::CopyToField(reinterpret_cast<char*>(head), SYMBOL_NAME_SIZE, m_szName);
    vectalo::PutLE16(head + SYMBOL_NAME_SIZE, static_cast<std::uint16_t>(m_nSymbolID));
    vectalo::PutLE32(head + SYMBOL_NAME_SIZE + 2, static_cast<std::uint32_t>(GetSymbolStatusLen()));
    if (std::fwrite(head, 1, sizeof head, file) != sizeof head) {
      return vectalo::SetRecordFault(vectalo::RecordFault::kWriteFailed, "symbol"), 0;
    }
    for (int i = 0; i < GetSymbolStatusLen(); ++i) {
      auto* picture = static_cast<CBaseObj*>(m_lstStatusObj.GetNth(i));
      // The count is already written, so skipping an empty status would leave the reader one
      // picture short.
      if (!picture) return vectalo::SetRecordFault(vectalo::RecordFault::kWriteFailed, "symbol status"), 0;
      unsigned char code[4];
      vectalo::PutLE32(code, static_cast<std::uint32_t>(picture->GetObjectShape()));
      if (std::fwrite(code, 1, sizeof code, file) != sizeof code) {
        return vectalo::SetRecordFault(vectalo::RecordFault::kWriteFailed, "symbol status"), 0;
      }
      if (!picture->RWPicFile(file, 1)) return 0;
    }
    return 1;
  }

  FreeSym();
  // The class id is not in the record; it stays -1 until the caller sets it with SetSymbolID.
  m_nClassID = m_nSymbolID = -1;
  m_nCurStatus = 0;
  vectalo::RecordReader reader(file);
  unsigned char idBytes[2];
  std::int32_t count = 0;
  if (!reader.ReadTextField(m_szName, sizeof m_szName, "symbol name") ||
      !reader.Read(idBytes, sizeof idBytes, "symbol id") || !reader.ReadInt32(count, "status count") ||
      !reader.CheckCount(count, 0, kMaxStatuses, kMinStatusBytes, "status count")) {
    return 0;
  }
  m_nSymbolID = static_cast<short>(vectalo::GetLE16(idBytes));
  for (std::int32_t i = 0; i < count; ++i) {
    std::int32_t shape = 0;
    if (!reader.ReadInt32(shape, "status shape code")) return 0;
    CBaseObj* picture = NewPlenwickShape(shape);
    // Nothing tells how long an unknown picture is: the rest of the file cannot be read in step.
    if (!picture) return vectalo::SetRecordFault(vectalo::RecordFault::kSizeOutOfRange, "status shape code"), 0;
    // A level that fails inside a picture whose outer level reads on regardless still leaves its
    // fault behind: the picture is out of step then, whatever the outer level answers.
    vectalo::ClearRecordFault();
    const int read = picture->RWPicFile(file, 0);
    if (!read || std::ferror(file) || vectalo::LastRecordFault() != vectalo::RecordFault::kNone) {
      // The picture is not in the list yet, so nothing else would free it.
      picture->Delete();
      if (vectalo::LastRecordFault() == vectalo::RecordFault::kNone) {
        vectalo::SetRecordFault(vectalo::RecordFault::kShortRead, "status picture");
      }
      return 0;
    }
    m_lstStatusObj.AddLast(picture);
    m_lstDefaultRect.AddLast(new CFRect(picture->GetObjectRect()));
  }
  return 1;
}
