// The display document of one project window, with its window settings (zoom flag, pan-only
// flag, display style and window rectangle) reachable by the editor.
#pragma once

#include "graph/VGGraph.h"

class CProjectGraph : public CVGGraph {
 public:
  int GetZoomFlag() const { return m_nZoomMoveFlag; }
  // The head's zoom and move flags follow it, as they do when the display is saved or opened.
  void SetZoomFlag(int zoom) { SetZoomMoveFlag(zoom); }
  int GetPanOnly() const { return m_bNoVertPan; }
  void SetPanOnly(int panOnly) { m_bNoVertPan = panOnly != 0 ? 1 : 0; }
  // The display style word; bit 0x100 is the pan-only flag as the file stores it.
  int GetDisplayStyle() const { return static_cast<int>(m_dwFileFlags); }
  void SetDisplayStyle(int style) { m_dwFileFlags = static_cast<DWORD>(style); }
  void SetOpened(int opened) { m_bOpened = opened; }
  // Edits its file does not hold yet (the project document asks this before closing).
  bool HasUnsavedEdits() const { return m_bUnsavedEdits; }
  void SetUnsavedEdits(bool unsaved) { m_bUnsavedEdits = unsaved; }

 private:
  bool m_bUnsavedEdits = false;
};
