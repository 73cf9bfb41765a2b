// Exact images of what an edit changes, so that undo and redo give back the display as the file
// had it: an object's data block with its connection entries and script texts; the document's
// bound and every layer's extent and id counter. A step keeps images of what it touched only.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "graph/FGeometry.h"
#include "graph/PowerBase.h"

class CBaseObj;
class CVGGraph;
class CVGLayer;

class CObjectImage {
 public:
  CObjectImage() = default;
  explicit CObjectImage(CBaseObj* obj) { Take(obj); }
  // false for a null object or one whose block cannot be written.
  bool Take(CBaseObj* obj);
  // The object becomes what the image holds; false when the block is refused (the object is
  // then as it was, connection entries and scripts included).
  bool ApplyTo(CBaseObj* obj) const;
  // The connection entries become live's (a clone carries none of its original's).
  void TakeLinksFrom(CBaseObj* live);
  bool IsTaken() const { return m_bTaken; }
  bool operator==(const CObjectImage& other) const;
  bool operator!=(const CObjectImage& other) const { return !(*this == other); }

 private:
  bool m_bTaken = false;
  std::vector<char> m_Block;
  // An object without a data block (a track node) is given back by its rectangle and angle.
  bool m_bBlockless = false;
  FRECT m_Rect{};
  short m_nAngle = 0;
  bool m_bHasLinks = false;
  std::vector<STRUCT_LINKINFO> m_Links;
  std::string m_Script, m_ScriptRun, m_ScriptPoint;
  // A point object's subscription block, which its data block does not carry.
  bool m_bHasParam = false;
  std::string m_Param;
  // A remote-control object's record, which its data block does not carry either.
  struct RemoteControl {
    std::string code, status, attached, picture1, picture2;
    int value = 0;
    bool operator==(const RemoteControl& o) const {
      return code == o.code && status == o.status && attached == o.attached && picture1 == o.picture1 &&
             picture2 == o.picture2 && value == o.value;
    }
  };
  bool m_bHasRemote = false;
  RemoteControl m_Remote;
  // A table's counts and a train overview's record, which their data blocks do not carry.
  std::string m_Record;
};

// The bound in the display head and, per layer (group layers and their children included), the
// extent of the layer record and a feature layer's id counter.
class CDocumentMarks {
 public:
  void Take(CVGGraph* graph);
  // Writes into graph what differs between this and other, taking this one's values; layers no
  // longer in the document are passed over.
  void ApplyChanged(CVGGraph* graph, const CDocumentMarks& other) const;
  bool IsTaken() const { return m_bTaken; }
  // Keeps only the layers whose marks differ from other's.
  void KeepChanged(const CDocumentMarks& other);

 private:
  struct LayerMark {
    CVGLayer* layer = nullptr;
    FRECT extent{};
    unsigned maxId = 0;
    bool feature = false;
  };
  const LayerMark* Find(CVGLayer* layer) const;
  bool m_bTaken = false;
  FRECT m_Bound{};
  std::vector<LayerMark> m_Layers;
};

// What one recorded step changed besides the objects it adds or removes: objects edited in place
// (partners whose connections changed included) before and after, and the document marks.
class CStepContext {
 public:
  // The document as it was before the step began.
  void Begin(CVGGraph* graph);
  bool HasBegun() const { return m_Before.IsTaken(); }
  // Keeps obj's image before its first change in this step (later calls for obj do nothing).
  void NoteBefore(CBaseObj* obj);
  void NoteBefore(CBaseObj* obj, CObjectImage image);
  bool HasNoted(CBaseObj* obj) const;
  // The step is complete: the after images of every noted object and of the document. Objects
  // listed in dropped were deleted within the step and are forgotten.
  void Finish(CVGGraph* graph, const std::vector<CBaseObj*>& dropped = {});
  // Anything to put back at all.
  bool IsEmpty() const;
  void ApplyBefore(CVGGraph* graph) const;
  void ApplyAfter(CVGGraph* graph) const;
  // The objects edited in place, in the order first noted.
  std::vector<CBaseObj*> Objects() const;

 private:
  struct Edited {
    CBaseObj* obj = nullptr;
    CObjectImage before, after;
  };
  std::vector<Edited> m_Edited;
  CDocumentMarks m_Before, m_After;
};
