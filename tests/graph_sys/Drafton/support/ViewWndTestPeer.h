// The canvas's own bookkeeping, for tests (and the drag bench) that must set it up or look inside
// it: the undo history and pending lists, selection state, tool and drag modes. No caller of the
// canvas touches these; what the canvas tells anyone has a public accessor or the undo door.
#pragma once

#include <utility>

#include "Drafton/ViewWnd.h"

// A member function of the canvas that only the canvas and its tests call, reached as
// CViewWndTestPeer::Name(canvas, arguments...).
#define CANVAS_PEER_CALL(name)                                         \
  template <typename... Args>                                          \
  static decltype(auto) name(CViewWnd& canvas, Args&&... args) {       \
    return canvas.name(std::forward<Args>(args)...);                   \
  }

class CViewWndTestPeer {
 public:
  // Recording steps as the canvas's own actions do.
  CANVAS_PEER_CALL(PushAddRmCommand)
  CANVAS_PEER_CALL(NoteAttrChange)
  CANVAS_PEER_CALL(RecordModifyAttr)
  CANVAS_PEER_CALL(RecordPendingSteps)
  static int PendingAddCount(CViewWnd& canvas) { return canvas.m_PendingAddList.GetListLen(); }
  static bool HasNotedAttrChanges(CViewWnd& canvas) { return canvas.m_ChangedList.GetListLen() > 0; }

  // Undo history and the lists a step is built from.
  static CURCmdStack& History(CViewWnd& canvas) { return canvas.m_URCmdStack; }
  static CEasyList& PendingAddList(CViewWnd& canvas) { return canvas.m_PendingAddList; }
  static CEasyList& PendingRemoveList(CViewWnd& canvas) { return canvas.m_PendingRemoveList; }
  static CEasyList& AttrCopyList(CViewWnd& canvas) { return canvas.m_AttrCopyList; }
  static CEasyList& ChangedList(CViewWnd& canvas) { return canvas.m_ChangedList; }

  // Selection and hit search.
  static CEasyList& SelList(CViewWnd& canvas) { return canvas.m_SelList; }
  static CEasyList& HitList(CViewWnd& canvas) { return canvas.m_HitList; }
  static CEasyList& CycleList(CViewWnd& canvas) { return canvas.m_CycleList; }
  static CBaseObj*& HitObject(CViewWnd& canvas) { return canvas.m_HitObject; }
  static int& SelectMode(CViewWnd& canvas) { return canvas.m_SelectMode; }
  static int& SavedSelectMode(CViewWnd& canvas) { return canvas.m_SavedSelectMode; }
  static int& SelectRule(CViewWnd& canvas) { return canvas.m_SelectRule; }
  static CUIntArray& NoSelectShapes(CViewWnd& canvas) { return canvas.m_NoSelectShapes; }

  // Tools, point entry and the rubber band.
  static int& DrawTool(CViewWnd& canvas) { return canvas.m_DrawTool; }
  static int& CreateStep(CViewWnd& canvas) { return canvas.m_CreateStep; }
  static int& CreateState(CViewWnd& canvas) { return canvas.m_CreateState; }
  static BOOL& DeviceLine(CViewWnd& canvas) { return canvas.m_DeviceLine; }
  static int& OrthoMode(CViewWnd& canvas) { return canvas.m_OrthoMode; }
  static CFPoint*& RubberPts(CViewWnd& canvas) { return canvas.m_RubberPts; }
  static int& RubberMax(CViewWnd& canvas) { return canvas.m_RubberMax; }
  static COLORREF& RubberColor(CViewWnd& canvas) { return canvas.m_RubberColor; }
  static BOOL& RubberShown(CViewWnd& canvas) { return canvas.m_RubberShown; }
  static POLYPOINTNODE*& PolyHead(CViewWnd& canvas) { return canvas.m_PolyHead; }
  static POLYPOINTNODE*& PolyTail(CViewWnd& canvas) { return canvas.m_PolyTail; }

  // Zoom, pan, the grid and the template area.
  static int& ZoomMode(CViewWnd& canvas) { return canvas.m_ZoomMode; }
  static CPoint& ZoomStart(CViewWnd& canvas) { return canvas.m_ZoomStart; }
  static BOOL& MapZoomable(CViewWnd& canvas) { return canvas.m_MapZoomable; }
  static BOOL& MapPanOnly(CViewWnd& canvas) { return canvas.m_MapPanOnly; }
  static BOOL& ShowGrid(CViewWnd& canvas) { return canvas.m_ShowGrid; }
  static BOOL& TemplateDone(CViewWnd& canvas) { return canvas.m_TemplateDone; }
  static CFPoint& TemplateMap1(CViewWnd& canvas) { return canvas.m_TemplateMap1; }
  static CFPoint& TemplateMap2(CViewWnd& canvas) { return canvas.m_TemplateMap2; }
  static CPoint& TemplateClient1(CViewWnd& canvas) { return canvas.m_TemplateClient1; }
  static CPoint& TemplateClient2(CViewWnd& canvas) { return canvas.m_TemplateClient2; }

  // Dragging, snapping and the vertex and break tools.
  static int& DragKind(CViewWnd& canvas) { return canvas.m_DragKind; }
  static int& DragIndex(CViewWnd& canvas) { return canvas.m_DragIndex; }
  static int& DragHandle(CViewWnd& canvas) { return canvas.m_DragHandle; }
  static BOOL& DragShown(CViewWnd& canvas) { return canvas.m_DragShown; }
  static CFPoint& DragStart(CViewWnd& canvas) { return canvas.m_DragStart; }
  static CFPoint& DragLast(CViewWnd& canvas) { return canvas.m_DragLast; }
  static CFPoint& DragRef(CViewWnd& canvas) { return canvas.m_DragRef; }
  static BOOL& SnapMarkShown(CViewWnd& canvas) { return canvas.m_SnapMarkShown; }
  static CFPoint& SnapMarkPoint(CViewWnd& canvas) { return canvas.m_SnapMarkPoint; }
  static BOOL& SnapLinks(CViewWnd& canvas) { return canvas.m_SnapLinks; }
  static BOOL& AddVertexMode(CViewWnd& canvas) { return canvas.m_AddVertexMode; }
  static BOOL& DelVertexMode(CViewWnd& canvas) { return canvas.m_DelVertexMode; }
  static int& BreakLinkMode(CViewWnd& canvas) { return canvas.m_BreakLinkMode; }
  static int& MenuTermId(CViewWnd& canvas) { return canvas.m_MenuTermId; }
  static CFPoint& MenuPoint(CViewWnd& canvas) { return canvas.m_MenuPoint; }

  // The connection-check dialog.
  static CWnd*& TopoDlg(CViewWnd& canvas) { return canvas.m_TopoDlg; }
};
