// The canvas's own bookkeeping and functions, for tests (and the drag bench) that must set it up or
// look inside it: the undo history and pending lists, selection state, what the creation tool has
// entered, and the functions only the canvas and its rooms call. Tools are chosen and driven by the
// canvas's input and commands, not here. No caller of the
// canvas touches these; what the canvas offers others is its public face and the step door.
#pragma once

#include <memory>
#include <utility>

#include "Drafton/ViewWnd.h"
#include "create/CreateTool.h"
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
  static int& SelectRule(CViewWnd& canvas) { return canvas.m_SelectRule; }
  static CUIntArray& NoSelectShapes(CViewWnd& canvas) { return canvas.m_NoSelectShapes; }

  // The creation tool (create/CreateTool.h) while it is current, else null.
  static CCreateTool* Creating(CViewWnd& canvas) { return canvas.ChosenToolAs<CCreateTool>(); }
  // The points entered and the band shown (none while no creation tool is current).
  static int CreateStep(CViewWnd& canvas) { return Creating(canvas) ? Creating(canvas)->Step() : 0; }
  static CFPoint* RubberPts(CViewWnd& canvas) { return Creating(canvas) ? Creating(canvas)->EnteredPoints() : nullptr; }
  static POLYPOINTNODE* PolyHead(CViewWnd& canvas) { return Creating(canvas) ? Creating(canvas)->ChainHead() : nullptr; }
  static bool RubberShown(CViewWnd& canvas) { return Creating(canvas) && Creating(canvas)->BandShown(); }
  // Where the band ends: the pointer's last place the tool took (map coordinates).
  static CFPoint RubberEnd(CViewWnd& canvas) { return Creating(canvas) ? Creating(canvas)->BandEnd() : CFPoint(); }
  static int& OrthoMode(CViewWnd& canvas) { return canvas.m_OrthoMode; }
  static COLORREF& RubberColor(CViewWnd& canvas) { return canvas.m_RubberColor; }

  // Zoom, pan, the grid and the template area.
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
  static BOOL& SnapMarkShown(CViewWnd& canvas) { return canvas.m_SnapMarkShown; }
  static CFPoint& SnapMarkPoint(CViewWnd& canvas) { return canvas.m_SnapMarkPoint; }
  static BOOL& SnapLinks(CViewWnd& canvas) { return canvas.m_SnapLinks; }
  static int& MenuTermId(CViewWnd& canvas) { return canvas.m_MenuTermId; }
  static CFPoint& MenuPoint(CViewWnd& canvas) { return canvas.m_MenuPoint; }

  // The connection-check dialog.
  static CWnd*& TopoDlg(CViewWnd& canvas) { return canvas.m_TopoDlg; }
};
