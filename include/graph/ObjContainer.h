// The group display object (shape SHAPE_CONTAINER): a box that owns an ordered list of child
// display objects (drawing order), takes its position rectangle from their union and passes
// drawing, moving, resizing, flipping, styles, copying and storage on to them. Children keep their
// own world coordinates; each child's parent is the group while it is in the list.
//
// Ownership: the group deletes its children when it is destroyed, when it reads or takes a new set
// of children and in FreeList. Copies (copy construction, assignment, Clone, SetObjectProp) are
// deep: every child is cloned, none is shared.
//
// Reading (file or data block) is all or nothing: a child that cannot be made (a shape code no
// class answers) or read, a damaged count or a nesting deeper than GROUP_MAX_DEPTH fails the read
// with 0. A failed file read leaves the group as a new one (its levels at their reading defaults,
// no children); a failed block read leaves the group, children included, as it was.
//
// The class keeps CBaseObj's 72 virtual operations and appends four (slots 72 to 75).
#pragma once

#include <cstdio>

#include "EasyList.h"
#include "compat/cstring.h"
#include "graph/RectObj.h"

// Groups within groups that a file or a data block may hold; deeper ones are refused as damaged.
constexpr int GROUP_MAX_DEPTH = 32;
// Children one group may hold in a file or a data block; larger stored counts are refused.
constexpr int GROUP_MAX_CHILDREN = 1 << 20;

class AFX_EXT_CLASS CObjContainer : public CRectObj {
 public:
  CObjContainer();
  // Status 1 (not being edited) and line width 0.
  explicit CObjContainer(const CFRect& rect);
  CObjContainer(const CObjContainer& other);
  CObjContainer& operator=(const CObjContainer& other);
  ~CObjContainer() override;

  // The rectangle level, the child count, then each child's shape code and levels. 0 when a
  // level cannot be written or read (see the reading rule above).
  int RWPicFile(FILE* file, unsigned char write) override;
  // The children in list order, then the group's handles; no frame or fill of its own.
  void Draw(CDC* dc, CTransDriver* driver) override;
  // The position becomes the union of the children's rotated rectangles; an empty group keeps it.
  void CalcLayout() override;
  int CanRotate() override;
  // Mirror the children inside the group's rectangle, which stays as it is.
  void HoriFlip() override;
  void VertFlip() override;
  // A group with the same rectangle, record, styles and a clone of every child; the rectangle is
  // not recomputed. Null when memory runs out.
  CBaseObj* Clone() override;
  // 0 for another shape; else takes the source's rectangle level and clones of its children, laid
  // out (the result of FinishAdd).
  int SetObjectProp(CBaseObj* source) override;
  // 4 when a child cannot be resized freely (pictures, curves, bars, tables, clocks, plug-ins,
  // train overviews, remote controls), else 5.
  UINT GetHandleCount() override;
  // 0 for a locked group (nothing moves); else every child moves (locked children stay) and the
  // group is laid out again.
  int MoveObject(CFSize offset) override;
  // Scales the children's places and sizes about the group's centre; the size of the new rectangle.
  CFSize ChangeSize(CFSize size) override;
  // The rectangle level's block, the child count, then per child its shape code and block.
  int GetObjLength() override;
  int SetObjectData(char* data, int& used) override;
  int GetObjectData(char** data) override;
  // To every child without its own style that is neither a text nor a picture.
  void SetLineStyle(CLineStyle style) override;
  void SetBrushStyle(CBrushStyle style) override;

  // Appended operations ------------------------------------------------------------------------
  // 0 (nothing changes, the caller keeps the object) for a group, a point device, a bar chart, a
  // curve, a remote control, an animated picture, any rotated object and null; else the object
  // joins the group at the end. The name is not used.
  /* 72 */ virtual int AddObj(CBaseObj* obj, CString name);
  // 0 for an empty group; else CalcLayout and 1.
  /* 73 */ virtual int FinishAdd();
  // The last child, handed back to the caller (no parent); null for an empty group.
  /* 74 */ virtual CBaseObj* RemoveAObj();
  // Maps every child from oldRect onto newRect, then lays the group out. Nothing changes when
  // oldRect has no width or no height.
  /* 75 */ virtual void ChangeSize(CFRect oldRect, CFRect newRect);

  // The child list itself, read and walked in place.
  CEasyList* GetObjectList() { return &m_ObjectList; }
  // Takes the geometry of a group of the same structure child by child; 0 at the first mismatch
  // (children before it keep what they took), else 1.
  int ResetObject(CBaseObj* source);

 protected:
  // The rectangle levels' reset and no children.
  void ResetLevelsAfterFailedRead();
  // Deletes every child (through Delete) and empties the list.
  void FreeList();
  // Appends a child the group now owns, whatever its kind (reading and copying).
  void AdoptChild(CBaseObj* child);
  // Replaces the children with clones of source's children.
  void CloneChildrenFrom(CObjContainer& source);

  CEasyList m_ObjectList;  // CBaseObj*, owned, in drawing order

 private:
  bool ReadGroup(FILE* file);
  CBaseObj* ChildAt(int index) { return static_cast<CBaseObj*>(m_ObjectList.GetNth(index)); }
  // Replaces the children with those of list (now owned by the group).
  void TakeChildren(CEasyList& list);
};
