// The project behind the document: its display windows. It owns the window records the project
// file stores, the display document of every window open in the editor with its canvas, and which
// window is current; everyone else asks it by name. Window n (an open window) is the n-th canvas
// and the n-th display; a record is found by the name of its display file (no folder, with or
// without extension), as a canvas's window name is.
//
// The editing view makes the canvases (its child windows) and hands them over; the document reads
// and writes the records and saves a window's display through it.
#pragma once

#include <vector>

#include "Drafton/ProjectFile.h"

class CProjectGraph;
class CVGGraph;
class CViewWnd;

class CProjectWindows {
 public:
  CProjectWindows() = default;
  ~CProjectWindows();
  CProjectWindows(const CProjectWindows&) = delete;
  CProjectWindows& operator=(const CProjectWindows&) = delete;

  // Window records, in the project file's order ---------------------------------------------------
  int RecordCount() const { return static_cast<int>(m_Records.size()); }
  // Null past the end.
  STRUCT_WNDINFO* Record(int k) const;
  const std::vector<STRUCT_WNDINFO*>& Records() const { return m_Records; }
  // Position of the record whose display file is named name (withExt 0: without its extension),
  // -1 when none is.
  int FindRecord(const char* name, int withExt) const;
  // The record of an open canvas, by its window name (-1 when none matches).
  int RecordOfCanvas(CViewWnd* canvas) const;
  // A new record, owned from here on, after the others.
  void AddRecord(STRUCT_WNDINFO* record);
  // The records a project file gave, owned from here on, in place of the ones held.
  void ReplaceRecords(const std::vector<STRUCT_WNDINFO*>& records);
  // Record k is freed; later ones move up.
  void DeleteRecord(int k);
  void FreeRecords();

  // Open windows: the display and canvas of window n ---------------------------------------------
  int CanvasCount() const { return static_cast<int>(m_Canvases.size()); }
  CViewWnd* Canvas(int n) const;
  // -1 for a canvas that is not one of the project's.
  int IndexOfCanvas(CViewWnd* canvas) const;
  // Window n of that window name, -1 when none is open.
  int FindCanvas(const char* name) const;
  // The display of window n, made (empty) when there is none yet.
  CProjectGraph* Display(int n);
  // The display of window n as it stands (null for none).
  CProjectGraph* DisplayAt(int n) const;
  bool HoldsDisplay(const CVGGraph* graph) const;
  // Whether an open display holds edits its file does not.
  bool HasUnsavedDisplay() const;
  // A canvas for the next window (its display is window CanvasCount()), owned from here on.
  void AddCanvas(CViewWnd* canvas);
  // Displays made beyond the open canvases (for a window not opened) go.
  void DropDisplaysFrom(int n);
  // Window n closes: its canvas (window destroyed) and its display go, later windows move up and
  // the current window follows its canvas.
  void CloseWindow(int n);
  // Every window closes; none is current.
  void CloseAll();

  // The current window (every editor command acts on it) ----------------------------------------
  // -1 for none.
  int CurrentIndex() const { return m_nCurrent; }
  CViewWnd* CurrentCanvas() const { return Canvas(m_nCurrent); }
  // n below 0: none; past the open windows: the last.
  void MakeCurrent(int n);
  // A canvas took the focus: its window is current, window 0 for a canvas that is not the
  // project's.
  void CanvasFocused(CViewWnd* canvas);

  // After the display of window n was written to its file, that window's canvas forgets its
  // history: the steps would give back states the file no longer holds. A save the disk refused
  // leaves every history as it was, so the engineer can still undo.
  void ClearHistoryOf(int n);

 private:
  std::vector<STRUCT_WNDINFO*> m_Records;  // owned
  std::vector<CViewWnd*> m_Canvases;       // owned
  std::vector<CProjectGraph*> m_Displays;  // owned, window n at n
  int m_nCurrent = -1;
};
