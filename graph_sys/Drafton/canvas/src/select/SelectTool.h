// Selecting by the mouse: the room of the canvas that turns presses into a selection.
//
// Offers: the selection tool (CSelectTool), the canvas's tool whenever no other is chosen. In pick
// mode a press on the selection picks it up (PickUp.cpp: to move it, resize the grabbed object by a
// handle or turn it; the tool hands the drag's state to the pick-up's drop, drag/DropTool.h, which
// then takes the input), or selects the object under it (Shift adds or takes away), or on empty
// canvas starts a box that selects what the selection rule finds in it once the button is released;
// in polygon mode each click gives a vertex and a right press completes the polygon; with no mode
// (the polygon command chosen a second time) presses do nothing until Esc or a right press. The
// first box drawn while the editor marks a template area becomes that area (TemplateArea.h). The
// searches and the selection changes are the canvas's (SelectEdit.cpp), asked through
// SelectCanvas.h; the tool keeps its mode and the figure it shows.
#pragma once

#include <vector>

#include "../CanvasTool.h"
#include "SelectCanvas.h"
#include "graph/FGeometry.h"

class CSelectTool : public CCanvasTool {
 public:
  enum Mode { kNone = 0, kPick = 1, kBox = 2, kPolygon = 3 };
  explicit CSelectTool(CSelectCanvas& canvas) : m_Canvas(canvas) {}
  // A tool in the mode of from, whose gesture has ended (the topology pick comes and goes).
  CSelectTool(CSelectCanvas& canvas, const CSelectTool& from)
      : m_Canvas(canvas), m_SelectMode(from.m_SelectMode), m_SavedSelectMode(from.m_SavedSelectMode) {}

  // kBox while a box is being drawn.
  int Mode() const { return m_SelectMode; }
  // Ends the gesture under way and takes the mode (the selection command: kPick).
  void Choose(int mode);
  // The polygon command: polygon mode, or no mode when it is on already.
  void TogglePolygon();
  // After a drawing tool is chosen the selection goes on in pick mode (no mode stays none).
  void ReturnToPick();
  // Esc: no mode gives the mode kept back once; a box or a polygon under way goes, and the polygon
  // command with it.
  void Escape();

  void Press(UINT flags, CPoint point) override;
  void Move(UINT flags, CPoint point) override;
  void Release(UINT flags, CPoint point) override;
  bool RightPress(UINT flags, CPoint point) override;
  void Cancel() override;
  bool Cursor() override;
  void RedrawFeedback(CDC* dc) override;
  const char* DeleteRefusal() const override;

 protected:
  CSelectCanvas& m_Canvas;

 private:
  // A press in pick mode on the selection (world point): 1 when it hit a selected object. What it
  // picks up makes the pick-up's drop current with the drag's state (PickUp.cpp).
  int PickUp(UINT flags, CFPoint point);
  void BeginBox(CPoint point);
  void AddPolygonVertex(CPoint point);
  void CompleteBox(UINT flags, CPoint point);
  void CompletePolygon(UINT flags);
  // The box from its first corner, or the polygon's vertices, to end; XOR, so twice erases.
  void DrawFigure(CDC* dc, CFPoint end);
  void ShowFigureAt(CFPoint end);
  void HideFigure();
  // The box or polygon under way goes: figure, vertices and the mouse.
  void DropFigure();

  int m_SelectMode = kPick;
  int m_SavedSelectMode = kPick;  // what Esc or a right press gives back to no mode, once
  std::vector<CFPoint> m_SelectPoints;  // world: the box's first corner, or the polygon's vertices
  CFPoint m_FigureEnd;                  // where the figure on the window ends
  bool m_FigureShown = false;
};
