// The group in display files and data blocks: the rectangle level, the child count, then for each
// child its shape code and the child's own levels (file) or block (data block).
//
// Files carry no length per child, so a child that cannot be made or read leaves the rest of the
// stream unreadable: the read stops there and fails as a whole, and the group is left as a new one
// (rectangle levels at their reading defaults, no children). A block is checked whole before any
// of it is taken, so a damaged block leaves the group as it was.
#include <cstdint>
#include <cstring>

#include "compat/diag.h"
#include "graph/ColRecord.h"
#include "graph/ObjContainer.h"
#include "graph/ObjFactory.h"
#include "graph/RecordReader.h"

namespace {

constexpr int kCountBytes = 4;
constexpr int kShapeBytes = 4;

void DeleteReadChild(void* entry) {
  if (entry) static_cast<CBaseObj*>(entry)->Delete();
}

// Groups being read on this thread, outermost included: a file of groups nested without end must
// not exhaust the stack.
thread_local int t_readDepth = 0;

class ReadDepthGuard {
 public:
  ReadDepthGuard() { ++t_readDepth; }
  ~ReadDepthGuard() { --t_readDepth; }
  ReadDepthGuard(const ReadDepthGuard&) = delete;
  ReadDepthGuard& operator=(const ReadDepthGuard&) = delete;
  bool TooDeep() const { return t_readDepth > GROUP_MAX_DEPTH; }
};

bool WriteInt32(FILE* file, int value) {
  SwapInt(&value);
  return std::fwrite(&value, sizeof value, 1, file) == 1;
}

// The object for a stored shape code, or null with the fault recorded.
CBaseObj* NewChild(int shape) {
  CBaseObj* child = NewPlenwickShape(shape);
  if (!child) vectalo::SetRecordFault(vectalo::RecordFault::kCountOutOfRange, "CObjContainer child shape code");
  return child;
}

}  // namespace

void CObjContainer::ResetLevelsAfterFailedRead() {
  CRectObj::ResetLevelsAfterFailedRead();
  FreeList();
}

int CObjContainer::RWPicFile(FILE* file, unsigned char write) {
  if (write) {
    // A level that failed leaves the stream out of step: nothing after it is written.
    if (!CRectObj::RWPicFile(file, 1)) return 0;
    if (!WriteInt32(file, m_ObjectList.GetListLen())) {
      return vectalo::SetRecordFault(vectalo::RecordFault::kWriteFailed, "CObjContainer child count"), 0;
    }
    for (int i = 0; i < m_ObjectList.GetListLen(); ++i) {
      CBaseObj* child = ChildAt(i);
      if (!WriteInt32(file, static_cast<int>(child->GetObjectShape()))) {
        return vectalo::SetRecordFault(vectalo::RecordFault::kWriteFailed, "CObjContainer child shape code"), 0;
      }
      if (!child->RWPicFile(file, 1)) return 0;
    }
    return 1;
  }

  if (!ReadGroup(file)) {
    ResetLevelsAfterFailedRead();
    return 0;
  }
  return 1;
}

bool CObjContainer::ReadGroup(FILE* file) {
  ReadDepthGuard depth;
  if (depth.TooDeep()) {
    return vectalo::SetRecordFault(vectalo::RecordFault::kCountOutOfRange, "CObjContainer nesting depth");
  }
  if (!CRectObj::RWPicFile(file, 0)) return false;
  vectalo::RecordReader reader(file);
  std::int32_t count = 0;
  if (!reader.ReadInt32(count, "CObjContainer child count")) return false;
  if (!reader.CheckCount(count, 0, GROUP_MAX_CHILDREN, kShapeBytes, "CObjContainer child count")) return false;
  CEasyList children;
  for (std::int32_t i = 0; i < count; ++i) {
    std::int32_t shape = 0;
    CBaseObj* child = reader.ReadInt32(shape, "CObjContainer child shape code") ? NewChild(shape) : nullptr;
    if (!child) {
      children.DelAll(DeleteReadChild);
      return false;
    }
    children.AddLast(child);
    if (!child->RWPicFile(file, 0)) {
      children.DelAll(DeleteReadChild);
      return false;
    }
  }
  TakeChildren(children);
  return true;
}

int CObjContainer::GetObjLength() {
  int length = CRectObj::GetObjLength() + kCountBytes;
  for (int i = 0; i < m_ObjectList.GetListLen(); ++i) length += kShapeBytes + ChildAt(i)->GetObjLength();
  return length;
}

int CObjContainer::GetObjectData(char** data) {
  ASSERT(data != nullptr && *data != nullptr);
  CRectObj::GetObjectData(data);
  char* at = *data + CRectObj::GetObjLength();
  const int count = m_ObjectList.GetListLen();
  std::memcpy(at, &count, kCountBytes);
  at += kCountBytes;
  for (int i = 0; i < count; ++i) {
    CBaseObj* child = ChildAt(i);
    const int shape = static_cast<int>(child->GetObjectShape());
    std::memcpy(at, &shape, kShapeBytes);
    at += kShapeBytes;
    child->GetObjectData(&at);
    at += child->GetObjLength();
  }
  return 1;
}

int CObjContainer::SetObjectData(char* data, int& used) {
  ASSERT(data != nullptr);
  used = 0;
  ReadDepthGuard depth;
  if (depth.TooDeep()) {
    return vectalo::SetRecordFault(vectalo::RecordFault::kCountOutOfRange, "CObjContainer nesting depth"), 0;
  }
  // The group's own levels are measured on a stand-in and taken only once every child has read.
  CRectObj ownLevels;
  int rectUsed = 0;
  if (!ownLevels.CRectObj::SetObjectData(data, rectUsed)) return 0;
  used = rectUsed;
  std::int32_t count = 0;
  std::memcpy(&count, data + used, kCountBytes);
  used += kCountBytes;
  if (count < 0 || count > GROUP_MAX_CHILDREN) {
    return vectalo::SetRecordFault(vectalo::RecordFault::kCountOutOfRange, "CObjContainer child count"), 0;
  }
  CEasyList children;
  for (std::int32_t i = 0; i < count; ++i) {
    std::int32_t shape = 0;
    std::memcpy(&shape, data + used, kShapeBytes);
    used += kShapeBytes;
    // Without an object there is nothing that knows how long the child's block is.
    CBaseObj* child = NewChild(shape);
    if (!child) {
      children.DelAll(DeleteReadChild);
      return 0;
    }
    children.AddLast(child);
    int childUsed = 0;
    if (!child->SetObjectData(data + used, childUsed)) {
      children.DelAll(DeleteReadChild);
      return 0;
    }
    used += childUsed;
  }
  CRectObj::SetObjectData(data, rectUsed);
  TakeChildren(children);
  return 1;
}
