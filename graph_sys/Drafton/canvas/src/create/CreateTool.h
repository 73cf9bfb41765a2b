// The creation tool of the canvas's input (CanvasTool.h), current from the choice of a drawing tool
// (CViewWnd::SetDrawTool, with the shape code of what it makes) until it is used up or left. Its
// clicks enter points: two-point lines and boxes take two, polylines and polygons as many as the
// engineer gives before the right button ends them, the single-click tools one; the rubber band
// shows the figure under way. Each object made is one "ADD_Macro" step. It asks the canvas what
// CreateCanvas.h offers. The device tool's clicks
// on an object start the device-then-link sequence (m_CreateState 2: a link line from that object
// with a device at its end). With continuous creation off the tool is used up by the object it made.
#pragma once

#include "../CanvasTool.h"
#include "CreateCanvas.h"
#include "graph/FGeometry.h"

class CBaseObj;

struct POLYPOINTNODE {
  CFPoint pt;
  POLYPOINTNODE* next = nullptr;
};

class CCreateTool : public CCanvasTool {
 public:
  // previous: the creation tool this one replaces, whose device-then-link state and cable choice
  // go on (null for none).
  CCreateTool(CCreateCanvas& canvas, int code, const CCreateTool* previous);
  ~CCreateTool() override;
  CCreateTool(const CCreateTool&) = delete;
  CCreateTool& operator=(const CCreateTool&) = delete;

  // The shape code of what the tool makes; 0 once it is used up.
  int Code() const { return m_DrawTool; }
  // The shape code the tool was chosen with (the device tool's while its link line is drawn); 0
  // once it is used up.
  int ChosenCode() const { return m_DrawTool ? m_ChosenCode : 0; }

  // The clicks below the input (client points, already snapped): a left click, a mouse move, the
  // right button.
  void Click(UINT flags, int x, int y);
  void Track(UINT flags, int x, int y);
  void EndPointEntry(UINT flags, int x, int y);

  void Press(UINT flags, CPoint point) override;
  void Move(UINT flags, CPoint point) override;
  void Release(UINT flags, CPoint point) override;
  bool RightPress(UINT flags, CPoint point) override;
  void Cancel() override;
  void Interrupt() override;
  void RedrawFeedback(CDC* dc) override;
  bool Finished() const override { return m_DrawTool == 0; }

 private:
  // Tests set up and read the entry through the canvas's peer.
  friend class CViewWndTestPeer;
  int& SequenceState() { return m_CreateState; }
  BOOL& LaysCable() { return m_DeviceLine; }
  int Step() const { return m_CreateStep; }
  CFPoint* EnteredPoints() const { return m_RubberPts; }
  int EnteredMax() const { return m_RubberMax; }
  POLYPOINTNODE* ChainHead() const { return m_PolyHead; }
  POLYPOINTNODE* ChainTail() const { return m_PolyTail; }
  bool BandShown() const { return m_RubberShown != 0; }
  CFPoint BandEnd() const { return m_RubberCur; }

  // Every creation point snaps to the nearest connection point, handle or line within reach; the
  // target found is kept (m_SnapTarget) for the click that connects to it.
  BOOL CreateSnap(CFPoint* p);
  void AddEntryPoint(UINT flags, CFPoint* p);
  // After an object: record (one step) and the tool used up unless continuous creation is on.
  void FinishCreation(BOOL record, BOOL dropTool);
  void FinishPointPlacement();
  // Esc or another tool: the entry under way is given up and the tool is used up where it would be.
  void EndCreation();
  // The entry under way goes; the tool stays.
  void GiveUpEntry();
  // The terminal tool's click: an ordinary selection click, then a terminal object for the one
  // device it selected.
  void TerminalClick(UINT flags, int x, int y);
  // The object of the tool from the entered points, into the display (CreateShape.cpp).
  void MakeShape();
  void PlaceSymbolTool(int tool, const CFPoint& p);
  void PlaceDeviceAtLineEnd(CBaseObj* line);
  // The rubber band (RubberBand.cpp): from m_RubberPrev, or along the entered chain, to the cursor,
  // drawn once (a second draw at the same place erases it).
  void DrawRubberFigure(CDC* dc, CFPoint cursor);
  void DrawRubberBand(CFPoint cursor);
  void HideRubberBand();
  // Erases the band shown and shows it at p (p becomes m_RubberCur).
  void MoveRubberBand(CFPoint p);
  void FreeEntryPoints();

  CCreateCanvas& m_Canvas;
  const int m_ChosenCode;
  int m_DrawTool;
  int m_CreateState = 0;  // 1 the device tool, 2 its link line under way
  int m_CreateStep = 0;   // points entered
  BOOL m_DeviceLine = 0;  // the power-line tool lays cable
  CBaseObj* m_SnapTarget = nullptr;  // what the last creation point snapped to (CreateSnap)
  CFPoint* m_RubberPts = nullptr;
  int m_RubberMax = 0;
  POLYPOINTNODE* m_PolyHead = nullptr;
  POLYPOINTNODE* m_PolyTail = nullptr;
  CFPoint m_RubberPrev, m_RubberCur;
  BOOL m_RubberShown = 0;  // the band for m_RubberCur is on the window
};
