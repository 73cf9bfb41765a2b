// The canvas's own bookkeeping and functions, for tests (and the drag bench) that must set it up,
// drive it below its input or look inside it: the undo history and pending lists, selection state,
// tool and drag modes, and the functions only the canvas and its rooms call. No caller of the
// canvas touches these; what the canvas offers others is its public face and the step door.
#pragma once

#include <memory>
#include <utility>

#include "Drafton/ViewWnd.h"
#include "create/CreateTool.h"
#include "drag/DropTool.h"
#include "select/SelectTool.h"
#include "select/TemplateArea.h"

// A member function of the canvas that only the canvas and its tests call, reached as
// CViewWndTestPeer::Name(canvas, arguments...).
#define CANVAS_PEER_CALL(name)                                         \
  template <typename... Args>                                          \
  static decltype(auto) name(CViewWnd& canvas, Args&&... args) {       \
    return canvas.name(std::forward<Args>(args)...);                   \
  }

class CViewWndTestPeer {
 public:
  // Calls of the canvas's own functions, which only the canvas and its rooms make.
  CANVAS_PEER_CALL(AddLinkRecord)
  CANVAS_PEER_CALL(AddListToSelection)
  CANVAS_PEER_CALL(AddNewObject)
  CANVAS_PEER_CALL(AddToSelection)
  CANVAS_PEER_CALL(Align)
  CANVAS_PEER_CALL(AllLinkedInList)
  CANVAS_PEER_CALL(ApplyAreaHits)
  CANVAS_PEER_CALL(AreLineEndsOnSameObject)
  CANVAS_PEER_CALL(ArmBreakLink)
  CANVAS_PEER_CALL(BeginDragAt)
  CANVAS_PEER_CALL(BeginVertexMode)
  CANVAS_PEER_CALL(BreakLinkLine)
  CANVAS_PEER_CALL(CanLinkPowerLineTo)
  CANVAS_PEER_CALL(ClearSelection)
  CANVAS_PEER_CALL(CloseTopoCheckDialog)
  CANVAS_PEER_CALL(DeleteLinkNode)
  CANVAS_PEER_CALL(DeleteObjectWithLinks)
  CANVAS_PEER_CALL(DeselectDanglingLinkLines)
  CANVAS_PEER_CALL(DetachDevice)
  CANVAS_PEER_CALL(DetachForDelete)
  CANVAS_PEER_CALL(DeviceRect)
  CANVAS_PEER_CALL(EndOperation)
  CANVAS_PEER_CALL(FindLinkPointOnTarget)
  CANVAS_PEER_CALL(GetLinkedObjectsAt)
  CANVAS_PEER_CALL(GetObjListBound)
  CANVAS_PEER_CALL(GetObjectBound)
  CANVAS_PEER_CALL(GetTextBox)
  CANVAS_PEER_CALL(GetWndIndex)
  CANVAS_PEER_CALL(HasLinkOutside)
  CANVAS_PEER_CALL(HitOrInsertVertex)
  CANVAS_PEER_CALL(InitLinkRecords)
  CANVAS_PEER_CALL(IsLinkPointFree)
  CANVAS_PEER_CALL(IsLinkedToDevice)
  CANVAS_PEER_CALL(IsLinkedToDeviceSymbol)
  CANVAS_PEER_CALL(IsTopoCheckPickOn)
  CANVAS_PEER_CALL(LinkDeviceToCutLinkLine)
  CANVAS_PEER_CALL(LinkLineEndTo)
  CANVAS_PEER_CALL(LinkLinkLineToObject)
  CANVAS_PEER_CALL(LinkNewPowerLine)
  CANVAS_PEER_CALL(LinkPointNearLineEnd)
  CANVAS_PEER_CALL(LinkPowerLineTo)
  CANVAS_PEER_CALL(LocateObject)
  CANVAS_PEER_CALL(NearestLinkPoint)
  CANVAS_PEER_CALL(NoteChange)
  CANVAS_PEER_CALL(OnSelectClick)
  CANVAS_PEER_CALL(OnTermMeasure)
  CANVAS_PEER_CALL(OnUpdatePanMode)
  CANVAS_PEER_CALL(OnUpdateZoomIn)
  CANVAS_PEER_CALL(OnUpdateZoomOut)
  CANVAS_PEER_CALL(OnUpdateZoomWindow)
  CANVAS_PEER_CALL(OnZoomIn)
  CANVAS_PEER_CALL(OnZoomOut)
  CANVAS_PEER_CALL(OnZoomWindow)
  CANVAS_PEER_CALL(PickForTopoCheck)
  CANVAS_PEER_CALL(PrepareMoveSelection)
  CANVAS_PEER_CALL(RedrawObject)
  CANVAS_PEER_CALL(RedrawRect)
  CANVAS_PEER_CALL(RelinkDraggedVertex)
  CANVAS_PEER_CALL(RemoveFromSelection)
  CANVAS_PEER_CALL(RemoveLinksAtPoint)
  CANVAS_PEER_CALL(RemoveLinksTo)
  CANVAS_PEER_CALL(RemoveListFromSelection)
  CANVAS_PEER_CALL(RemoveObject)
  CANVAS_PEER_CALL(RemoveOneObject)
  CANVAS_PEER_CALL(SearchInBox)
  CANVAS_PEER_CALL(SearchSnapTarget)
  CANVAS_PEER_CALL(SelectByPolygonPoints)
  CANVAS_PEER_CALL(SelectObjectList)
  CANVAS_PEER_CALL(SelectSingleObject)
  CANVAS_PEER_CALL(SetDisplay)
  CANVAS_PEER_CALL(ShowSnapMark)
  CANVAS_PEER_CALL(SnapLineVertex)
  CANVAS_PEER_CALL(SnapRadius)
  CANVAS_PEER_CALL(SnapToGrid)
  CANVAS_PEER_CALL(SortByDrawOrder)
  CANVAS_PEER_CALL(StopLocate)
  CANVAS_PEER_CALL(UngroupSelection)
  CANVAS_PEER_CALL(UpdateMapBound)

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
  // The selection tool's mode (CSelectTool::Mode: 0 none, 1 pick, 2 a box under way, 3 polygon), kept
  // while another tool is current; a value set ends the box or polygon under way and takes that mode.
  struct SelectModeRef {
    CViewWnd& canvas;
    operator int() const { return canvas.m_pSelectTool->Mode(); }
    int operator=(int mode) {
      canvas.m_pSelectTool->Choose(mode);
      return mode;
    }
  };
  static SelectModeRef SelectMode(CViewWnd& canvas) { return SelectModeRef{canvas}; }
  static int& SelectRule(CViewWnd& canvas) { return canvas.m_SelectRule; }
  static CUIntArray& NoSelectShapes(CViewWnd& canvas) { return canvas.m_NoSelectShapes; }

  // The creation tool (create/CreateTool.h) while it is current, else null.
  static CCreateTool* Creating(CViewWnd& canvas) { return canvas.ChosenToolAs<CCreateTool>(); }
  // Its shape code: reads 0 while no creation tool is current; a code set makes one current with
  // it (ending the tool that was, taking on a creation tool's sequence state), 0 leaves it.
  struct DrawToolRef {
    CViewWnd& canvas;
    operator int() const { return canvas.DrawToolCode(); }
    int operator=(int code) {
      if (code) {
        canvas.SetTool(std::make_unique<CCreateTool>(canvas.Tools(), code, Creating(canvas)));
      } else if (Creating(canvas)) {
        canvas.SetTool(nullptr);
      }
      return code;
    }
  };
  static DrawToolRef DrawTool(CViewWnd& canvas) { return DrawToolRef{canvas}; }
  // The current creation tool's device-then-link state and cable choice: 0 while
  // none is current, where a value set goes nowhere.
  template <typename T, T& (CCreateTool::*Field)()>
  struct CreationRef {
    CViewWnd& canvas;
    operator T() const { return Creating(canvas) ? (Creating(canvas)->*Field)() : T(0); }
    T operator=(T value) {
      if (Creating(canvas)) (Creating(canvas)->*Field)() = value;
      return value;
    }
  };
  static CreationRef<int, &CCreateTool::SequenceState> CreateState(CViewWnd& canvas) { return {canvas}; }
  static CreationRef<BOOL, &CCreateTool::LaysCable> DeviceLine(CViewWnd& canvas) { return {canvas}; }
  // The points entered and the band shown (none while no creation tool is current).
  static int CreateStep(CViewWnd& canvas) { return Creating(canvas) ? Creating(canvas)->Step() : 0; }
  static CFPoint* RubberPts(CViewWnd& canvas) { return Creating(canvas) ? Creating(canvas)->EnteredPoints() : nullptr; }
  static POLYPOINTNODE* PolyHead(CViewWnd& canvas) { return Creating(canvas) ? Creating(canvas)->ChainHead() : nullptr; }
  static bool RubberShown(CViewWnd& canvas) { return Creating(canvas) && Creating(canvas)->BandShown(); }
  // The creation tool's click, mouse move and right button below the input (client points); a tool
  // they use up goes, as after the input's own.
  static void CreatePointObject(CViewWnd& canvas, UINT flags, int x, int y) {
    if (CCreateTool* tool = Creating(canvas)) tool->Click(flags, x, y);
    canvas.DropFinishedTool();
  }
  static void TrackRubberBand(CViewWnd& canvas, UINT flags, int x, int y) {
    if (CCreateTool* tool = Creating(canvas)) tool->Track(flags, x, y);
  }
  static void EndPointEntry(CViewWnd& canvas, UINT flags, int x, int y) {
    if (CCreateTool* tool = Creating(canvas)) tool->EndPointEntry(flags, x, y);
    canvas.DropFinishedTool();
  }
  static int& OrthoMode(CViewWnd& canvas) { return canvas.m_OrthoMode; }
  static COLORREF& RubberColor(CViewWnd& canvas) { return canvas.m_RubberColor; }

  // Zoom, pan, the grid and the template area.
  // The zoom and pan tool's mode: reads 0 while the tool is not current; a value set makes the tool
  // current with that mode (0 drops it) and ends nothing else, so a test can set modes side by side.
  struct ZoomModeRef {
    CViewWnd& canvas;
    operator int() const { return canvas.GetZoomMode(); }
    int operator=(int mode) {
      canvas.PutZoomTool(mode);
      return mode;
    }
  };
  static ZoomModeRef ZoomMode(CViewWnd& canvas) { return ZoomModeRef{canvas}; }
  static BOOL& MapZoomable(CViewWnd& canvas) { return canvas.m_MapZoomable; }
  static BOOL& MapPanOnly(CViewWnd& canvas) { return canvas.m_MapPanOnly; }
  static BOOL& ShowGrid(CViewWnd& canvas) { return canvas.m_ShowGrid; }
  // The template area as a selection box marks it (world corners), and where its frame shows.
  static bool TemplateDone(CViewWnd& canvas) { return canvas.m_pTemplateArea->IsMarked(); }
  static void MarkTemplateArea(CViewWnd& canvas, CFPoint first, CFPoint second) {
    canvas.m_pTemplateArea->Mark(first, second);
  }
  static void PlaceTemplateFrame(CViewWnd& canvas, CPoint first, CPoint second) {
    canvas.m_pTemplateArea->PlaceFrame(first, second);
  }

  // Dragging, snapping and the vertex and break tools.
  // The drag under way by its kind (CDropTool::Kind): reads 0 while the pick-up's drop is not
  // current; a kind set makes the drop current with it (ending the tool that was), 0 drops it.
  struct DragKindRef {
    CViewWnd& canvas;
    operator int() const { return canvas.DropKind(); }
    int operator=(int kind) {
      canvas.PutDropTool(kind);
      return kind;
    }
  };
  static DragKindRef DragKind(CViewWnd& canvas) { return DragKindRef{canvas}; }
  // The drag's steps as the pick-up's drop takes them, on the state it holds; without a drop under
  // way the feedback does nothing, the constraint keeps the point and a drop or put-down only tidies
  // up (the snap mark goes, the mouse is freed).
  static void DragFeedback(CViewWnd& canvas, UINT flags, CPoint point) {
    if (auto* drop = canvas.ChosenToolAs<CDropTool>()) drop->Move(flags, point);
  }
  static void RecordDragStart(CViewWnd& canvas, CFPoint point) {
    if (auto* drop = canvas.ChosenToolAs<CDropTool>()) drop->RecordStart(point);
  }
  static CFPoint ConstrainDragPoint(CViewWnd& canvas, UINT flags, CFPoint point) {
    auto* drop = canvas.ChosenToolAs<CDropTool>();
    return drop ? drop->Constrain(flags, point) : point;
  }
  // The drop at a client point (already snapped).
  static void CommitDrag(CViewWnd& canvas, UINT flags, int x, int y) {
    if (auto* drop = canvas.ChosenToolAs<CDropTool>()) {
      drop->Drop(flags, CPoint(x, y));
      canvas.DropFinishedTool();
    } else {
      TidyWithoutDrag(canvas);
    }
  }
  // Puts the pick-up down where it was (Esc's way).
  static void CancelDrag(CViewWnd& canvas) {
    if (canvas.DropKind()) {
      canvas.SetTool(nullptr);
    } else {
      TidyWithoutDrag(canvas);
    }
  }
  // The state of the drag under way, which the pick-up's drop keeps (a drop must be current).
  static CDragState& DragState(CViewWnd& canvas) { return canvas.ChosenToolAs<CDropTool>()->State(); }
  static int& DragIndex(CViewWnd& canvas) { return DragState(canvas).index; }
  static int& DragHandle(CViewWnd& canvas) { return DragState(canvas).handle; }
  static CFPoint& DragStart(CViewWnd& canvas) { return DragState(canvas).start; }
  static CFPoint& DragLast(CViewWnd& canvas) { return DragState(canvas).last; }
  static CFPoint& DragRef(CViewWnd& canvas) { return DragState(canvas).ref; }
  static const std::map<CBaseObj*, std::vector<STRUCT_LINKINFO>>& PlannedTrackLinks(CViewWnd& canvas) {
    return DragState(canvas).plannedTrack;
  }
  static BOOL& SnapMarkShown(CViewWnd& canvas) { return canvas.m_SnapMarkShown; }
  static CFPoint& SnapMarkPoint(CViewWnd& canvas) { return canvas.m_SnapMarkPoint; }
  static BOOL& SnapLinks(CViewWnd& canvas) { return canvas.m_SnapLinks; }
  // The vertex and break tool by kind (1 add, 2 delete vertices, 4 break): reads whether the tool is
  // current with that kind (the break tool reads 4); a true value makes it current with that kind and
  // ends nothing else, a false one drops it when it has that kind.
  struct VertexKindRef {
    CViewWnd& canvas;
    int kind;
    operator int() const { return canvas.VertexToolKind() == kind ? (kind == 4 ? 4 : TRUE) : 0; }
    int operator=(int on) {
      if (on) {
        canvas.PutVertexTool(kind);
      } else if (canvas.VertexToolKind() == kind) {
        canvas.PutVertexTool(0);
      }
      return on;
    }
  };
  static VertexKindRef AddVertexMode(CViewWnd& canvas) { return VertexKindRef{canvas, 1}; }
  static VertexKindRef DelVertexMode(CViewWnd& canvas) { return VertexKindRef{canvas, 2}; }
  static VertexKindRef BreakLinkMode(CViewWnd& canvas) { return VertexKindRef{canvas, 4}; }
  static int& MenuTermId(CViewWnd& canvas) { return canvas.m_MenuTermId; }
  static CFPoint& MenuPoint(CViewWnd& canvas) { return canvas.m_MenuPoint; }

  // The connection-check dialog.
  static CWnd*& TopoDlg(CViewWnd& canvas) { return canvas.m_TopoDlg; }

 private:
  static void TidyWithoutDrag(CViewWnd& canvas) {
    canvas.SetSnapMark(FALSE, nullptr);
    canvas.FreeMouse();
  }
};
