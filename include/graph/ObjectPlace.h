// Where an object stood in its feature layer while it is out of the document: the layer, its
// position in the layer's object list and the hot links and script links that went out with it,
// each with its position in the layer's list. Taking an object out and putting it back through a
// place leaves the document as it was: same object, same id, same list positions, same links.
//
// Ownership: the place owns the links it holds (they are deleted with it); the object itself is
// never the place's. The layer is not owned: a place outlives no layer (callers drop their places
// before a layer is deleted).
#pragma once

#include <utility>
#include <vector>

#include "compat/wintypes.h"

class CFeatureLayer;
class CHotLink;
class CScriptLink;

class AFX_EXT_CLASS CObjectPlace {
 public:
  CObjectPlace() = default;
  ~CObjectPlace();
  CObjectPlace(const CObjectPlace&) = delete;
  CObjectPlace& operator=(const CObjectPlace&) = delete;
  CObjectPlace(CObjectPlace&& other) noexcept;
  CObjectPlace& operator=(CObjectPlace&& other) noexcept;

  CFeatureLayer* Layer() const { return m_pLayer; }
  int Position() const { return m_nPosition; }
  bool IsHeld() const { return m_pLayer != nullptr; }
  int HotLinkCount() const { return static_cast<int>(m_HotLinks.size()); }
  int ScriptLinkCount() const { return static_cast<int>(m_ScriptLinks.size()); }
  // Deletes the links held and forgets the layer.
  void Reset();

 private:
  friend class CFeatureLayer;
  CFeatureLayer* m_pLayer = nullptr;
  int m_nPosition = -1;
  std::vector<std::pair<int, CHotLink*>> m_HotLinks;       // in the order they were taken
  std::vector<std::pair<int, CScriptLink*>> m_ScriptLinks;
};
