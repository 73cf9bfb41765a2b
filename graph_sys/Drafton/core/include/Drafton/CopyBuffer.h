// The editor's own clipboard: clones of the copied objects with their hot links, script links and
// connection records, pasted as fresh copies any number of times; and the small list operations
// the undo commands and the canvas share.
//
// Ownership: the buffer owns what it holds; whoever receives Paste's output lists owns their
// elements; CopyObjList shares pointers (the source keeps ownership), so a caller frees only one
// of the two lists.
#pragma once

#include "EasyList.h"
#include "compat/wintypes.h"

class CBaseObj;
class CHotLink;
class CScriptLink;
class CVGGraph;

class CCopyBuffer {
 public:
  CCopyBuffer() = default;
  ~CCopyBuffer();
  CCopyBuffer(const CCopyBuffer&) = delete;
  CCopyBuffer& operator=(const CCopyBuffer&) = delete;

  // Replaces the content with clones of the selection (and their links from graph, which may be
  // null). Returns the number of objects in the selection.
  int Copy(CEasyList& selection, CVGGraph* graph);
  // Frees the three output lists, then fills them with fresh copies of the content. The copies
  // keep the buffered feature types and ids until the canvas adds them to a display. Returns the
  // number of buffered objects.
  int Paste(CEasyList& objects, CEasyList& hotLinks, CEasyList& scriptLinks);
  // After the pasted objects have their new ids: their connection records name the pasted
  // partners only (a link line keeps an empty entry at an end whose partner was not copied).
  // Nothing happens when pasted does not match the buffer in length.
  void RelinkPasted(CEasyList& pasted);
  // The same for any copies: copies[i] is the copy of originals[i], added to a display with its
  // new id; the originals still hold their records and ids. Each copy of a network object gets
  // the records of its original that name another original of the list, re-pointed to that
  // original's copy, at the same places; records naming anything else are dropped.
  static void RelinkCopies(CEasyList& originals, CEasyList& copies);
  BOOL CanPaste() const { return m_ObjList.GetListLen() > 0; }
  void Clear();

  CEasyList& Objects() { return m_ObjList; }
  CEasyList& HotLinks() { return m_HotLinkList; }
  CEasyList& ScriptLinks() { return m_ScriptLinkList; }

  // Deletes every element and empties the list.
  static void DeleteObjList(CEasyList& list);
  // dst is freed, then gets a clone of each src object (without connection records).
  static void CloneObjList(CEasyList& src, CEasyList& dst);
  // dst is emptied without freeing, then shares src's pointers.
  static void CopyObjList(CEasyList& src, CEasyList& dst);
  // Takes each pointer of removals out of list, freeing nothing.
  static void RemoveFromList(CEasyList& list, CEasyList& removals);
  // Position in list of the first object of that feature type and id; -1 for a negative id (as a
  // signed 32-bit number), an empty list or no match.
  static int FindObjectIndex(int featureType, unsigned objectId, CEasyList& list);
  static void CopyScriptLinkEntries(CScriptLink* src, CScriptLink* dst);
  static void CopyLinkRecords(CBaseObj* src, CBaseObj* dst);

  // The same operations for callers holding list pointers; a null list is an empty one, and a
  // null output list makes nothing.
  int Copy(CEasyList* selection, CVGGraph* graph) {
    CEasyList none;
    return Copy(selection != nullptr ? *selection : none, graph);
  }
  int Paste(CEasyList* objects, CEasyList* hotLinks, CEasyList* scriptLinks) {
    if (objects == nullptr || hotLinks == nullptr || scriptLinks == nullptr) return 0;
    return Paste(*objects, *hotLinks, *scriptLinks);
  }
  void RelinkPasted(CEasyList* pasted) {
    if (pasted != nullptr) RelinkPasted(*pasted);
  }
  static void DeleteObjList(CEasyList* list) {
    if (list != nullptr) DeleteObjList(*list);
  }
  static void CloneObjList(CEasyList* src, CEasyList* dst) {
    if (src != nullptr && dst != nullptr) CloneObjList(*src, *dst);
  }
  static void CopyObjList(CEasyList* src, CEasyList* dst) {
    if (src != nullptr && dst != nullptr) CopyObjList(*src, *dst);
  }
  static void RemoveFromList(CEasyList* list, CEasyList* removals) {
    if (list != nullptr && removals != nullptr) RemoveFromList(*list, *removals);
  }

 private:
  CEasyList m_ObjList;
  CEasyList m_HotLinkList;
  CEasyList m_ScriptLinkList;
};

extern CCopyBuffer g_CopyBuffer;
