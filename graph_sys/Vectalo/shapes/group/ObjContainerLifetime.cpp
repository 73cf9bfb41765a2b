// Making, copying and destroying groups; adding and taking back children.
#include <new>

#include "compat/diag.h"
#include "graph/ImageObj.h"
#include "graph/ObjContainer.h"

namespace {

// Manages a group's ownership of its children. AdoptChild sets the parent and appends to the list,
// TakeChildren replaces the whole set, and FreeList, also run by the destructor, ends each child
// through its Delete method. Copying clones the children, so two groups do not share them.
// RemoveAObj gives a child back to the caller, and FinishAdd brings the rectangle up to date after
// a series of AddObj calls.
void DeleteChild(void* entry) {
  if (entry) static_cast<CBaseObj*>(entry)->Delete();
}

// Kinds a group never takes: groups themselves and objects that keep their own extent or window.
bool IsRefusedShape(OBJECT_SHAPE shape) {
  return shape == SHAPE_CONTAINER || shape == SHAPE_POINTDEVICE || shape == SHAPE_BAR || shape == SHAPE_CURVE ||
         shape == SHAPE_YAOKONG;
}

}  // namespace

CObjContainer::CObjContainer() : CRectObj() { m_nObjectShape = SHAPE_CONTAINER; }

CObjContainer::CObjContainer(const CFRect& rect) : CRectObj(rect) {
  m_nObjectShape = SHAPE_CONTAINER;
  m_nStatus = OBJECT_STATUS_NORMAL;
  // Clone also comes through here, but RectClone then gives the copy the source's line style.
  m_LineStyle.m_width = 0;
}

CObjContainer::CObjContainer(const CObjContainer& other) : CRectObj(other) {
  // The cast is needed because CloneChildrenFrom takes a non-const group; it walks the source's
  // list and clones from it.
  CloneChildrenFrom(const_cast<CObjContainer&>(other));
}

CObjContainer& CObjContainer::operator=(const CObjContainer& other) {
  if (this == &other) return *this;
  CRectObj::operator=(other);
  CloneChildrenFrom(const_cast<CObjContainer&>(other));
  return *this;
}

CObjContainer::~CObjContainer() { FreeList(); }

void CObjContainer::FreeList() { m_ObjectList.DelAll(DeleteChild); }

void CObjContainer::AdoptChild(CBaseObj* child) {
  child->SetParent(this);
  m_ObjectList.AddLast(child);
}

void CObjContainer::TakeChildren(CEasyList& list) {
  // The old children go first, so the list passed in must not hold any of them.
  FreeList();
  for (int i = 0; i < list.GetListLen(); ++i) AdoptChild(static_cast<CBaseObj*>(list.GetNth(i)));
  // No delete function is passed, because the objects now belong to this group.
  list.DelAll(nullptr);
}

// Every child is copied, whatever its kind: a copy that dropped the nested groups or the rotated
// children a file may hold would no longer match its original.
void CObjContainer::CloneChildrenFrom(CObjContainer& source) {
  // Copies are gathered apart from m_ObjectList, and the old children are freed only once cloning
  // is done.
  CEasyList copies;
  for (int i = 0; i < source.m_ObjectList.GetListLen(); ++i) {
    CBaseObj* child = source.ChildAt(i);
    CBaseObj* copy = child ? child->Clone() : nullptr;
    if (copy) {
      copies.AddLast(copy);
    } else if (child) {
      // A failed copy is skipped, not fatal: five children with one failure give a group of four.
      TRACE("CObjContainer: child of shape %d could not be copied\n", static_cast<int>(child->GetObjectShape()));
    }
  }
  TakeChildren(copies);
}

CBaseObj* CObjContainer::Clone() {
  auto* copy = new (std::nothrow) CObjContainer(GetObjectRect());
  if (!copy) return nullptr;
  RectClone(copy);
  copy->CloneChildrenFrom(*this);
  return copy;
}

int CObjContainer::SetObjectProp(CBaseObj* source) {
  if (!CRectObj::SetObjectProp(source)) return 0;
  auto* group = dynamic_cast<CObjContainer*>(source);
  // A source that is not a group gives 0, although its rectangle level has been taken by then.
  if (!group) return 0;
  if (group != this) CloneChildrenFrom(*group);
  return FinishAdd();
}

// Ownership passes to the group only when this returns 1; after a 0 the caller still holds the
// object.
int CObjContainer::AddObj(CBaseObj* obj, CString /*name*/) {
  if (!obj || obj == this) return 0;
  if (IsRefusedShape(obj->GetObjectShape())) return 0;
  if (obj->GetRotateAngle() != 0) return 0;
  if (obj->GetObjectShape() == SHAPE_IMAGE) {
    auto* image = dynamic_cast<CImageObj*>(obj);
    if (image && image->IsGif()) return 0;
  }
  // The group's rectangle is not recalculated here, so FinishAdd has to follow the last child.
  AdoptChild(obj);
  return 1;
}

int CObjContainer::FinishAdd() {
  if (m_ObjectList.GetListLen() == 0) return 0;
  CalcLayout();
  return 1;
}

// Takes children from the end, the latest added first, and returns null once the group is empty.
// The group's rectangle stays as it was.
CBaseObj* CObjContainer::RemoveAObj() {
  const int last = m_ObjectList.GetListLen() - 1;
  if (last < 0) return nullptr;
  CBaseObj* child = ChildAt(last);
  m_ObjectList.DeleteNth(last, 1, nullptr);
  if (child) child->SetParent(nullptr);
  return child;
}
