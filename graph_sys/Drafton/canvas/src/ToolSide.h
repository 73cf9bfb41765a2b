// The canvas's side of what its tools ask (ToolCanvas.h and each room's interface): every call is
// the canvas's own service, reached through this nested class rather than through the canvas's
// fields. A call two rooms ask (the step door, a selection click) is answered once here.
#pragma once

#include "Drafton/ViewWnd.h"
#include "create/CreateCanvas.h"
#include "drag/DropCanvas.h"
#include "drag/VertexCanvas.h"
#include "select/SelectCanvas.h"
#include "zoom/ZoomCanvas.h"

// Answers the tools' requests by passing them to one canvas, whose private members a nested class
// may reach. It keeps no state beyond the reference, so the selection, the snap half and the menu
// point are the canvas's own, and a change made through one room's interface shows at once through
// the others. Most calls go straight through; a few convert a BOOL or int to bool, fill in the
// canvas's own selection, or join two canvas calls whose order matters. Steps opened here act on
// the same canvas as the changes they are to record.
class CViewWnd::CToolSide final : public CSelectCanvas,
                                  public CCreateCanvas,
                                  public CDropCanvas,
                                  public CVertexCanvas,
                                  public CZoomCanvas {
 public:
  // The canvas is held by reference and not owned, so it must outlive this object.
  explicit CToolSide(CViewWnd& canvas) : m_Canvas(canvas) {}

  // Every tool.
  CGraphGUI& Transform() override { return m_Canvas.m_GraphGUI; }
  bool HasWindow() override { return m_Canvas.m_hWnd != nullptr; }
  // Without a window the result is 0, 0, 0, 0, and InsideClient then answers false for every
  // point.
  CRect ClientRect() override;
  // The function is not called at all without a window. The device context lives only for the
  // duration of the call, so the function must not keep it.
  void DrawOnWindow(const std::function<void(CDC&)>& draw) override;
  COLORREF RubberColor() override { return m_Canvas.m_RubberColor; }
  void FreeMouse() override { m_Canvas.FreeMouse(); }
  void RedrawRect(CRect* rect, BOOL erase) override { m_Canvas.RedrawRect(rect, erase); }
  void UpdateOverview() override { m_Canvas.UpdateOverview(); }
  void RefreshPropertyView() override { m_Canvas.RefreshPropertyView(); }
  // The canvas's live list, not a copy: indexes into it shift as soon as a selection call adds or
  // removes an object.
  CEasyList& Selection() override { return m_Canvas.m_SelList; }

  // The mouse and the pointer.
  void ConfineMouse() override { m_Canvas.ConfineMouse(); }
  void HoldMouse() override;
  // Without a window the point stays in screen coordinates, as there is nothing to convert it
  // against.
  CPoint PointerInClient() override;
  void SnapToGrid(CPoint* point) override { m_Canvas.SnapToGrid(point); }

  // Selecting.
  int SelectByClick(UINT flags, CPoint point) override { return m_Canvas.OnSelectClick(flags, point.x, point.y); }
  // The search fills the canvas's hit list, and the second call applies it to the selection and
  // empties it, so the order is fixed. A box that hits nothing clears the selection unless Shift
  // is held.
  void SelectByBox(UINT flags, CFRect box) override {
    m_Canvas.SearchInBox(box);
    m_Canvas.ApplyAreaHits(flags);
  }
  // With fewer than three points the hit list is emptied and the selection stays as it was.
  void SelectByPolygon(UINT flags, CFPoint* points, int count) override {
    m_Canvas.SelectByPolygonPoints(flags, points, count);
  }
  // The pointer is dereferenced untested, so the canvas must have made its template area before a
  // tool asks.
  CTemplateArea& TemplateArea() override { return *m_Canvas.m_pTemplateArea; }
  void ShowContextMenu(CPoint point) override { m_Canvas.ShowContextMenu(point); }
  void PickForTopoCheck(UINT flags, CPoint point) override { m_Canvas.PickForTopoCheck(flags, point.x, point.y); }
  CRect RemoveFromSelection(CBaseObj* obj) override { return m_Canvas.RemoveFromSelection(obj); }
  // False for an empty selection too, not only when some object in it is locked.
  bool SelectionUnlocked() override { return m_Canvas.AreAllUnlocked(&m_Canvas.m_SelList) != 0; }
  // True for an index outside the selection. It is false only when the grabbed object is of a
  // rectangle-like kind and the selection also holds a polyline, link line, bus line or power
  // line.
  bool CanHandleDrag(int index) override { return m_Canvas.CanHandleDrag(&m_Canvas.m_SelList, index) != 0; }
  // The null second argument makes the selection itself the target. Link lines with a partner
  // outside the selection drop out, and bus lines and point devices joined to a selected power
  // line come in, so indexes taken earlier may no longer fit.
  void PrepareSelectionMove() override { m_Canvas.PrepareMoveSelection(&m_Canvas.m_SelList, nullptr); }
  // The same object under another interface, so a tool that goes on to a drag keeps working on the
  // same canvas.
  CDropCanvas& DropSide() override { return *this; }
  // Ownership passes to the canvas; the caller's pointer is empty afterwards.
  void RequestTool(std::unique_ptr<CCanvasTool> tool) override { m_Canvas.RequestTool(std::move(tool)); }
  CRect RemoveListFromSelection(CEasyList* objects) override { return m_Canvas.RemoveListFromSelection(objects); }
  CSelectTool& SelectionTool() override { return *m_Canvas.m_pSelectTool; }
  void SelectSingleObject(CBaseObj* obj) override { m_Canvas.SelectSingleObject(obj); }
  CRect GetSelectionBound() override { return m_Canvas.GetSelectionBound(); }
  CRect ClearSelection() override { return m_Canvas.ClearSelection(); }
  void AddToSelection(CBaseObj* obj) override { m_Canvas.AddToSelection(obj); }
  void RedrawSelection(CRect before) override { m_Canvas.RedrawSelection(before); }
  void SelectionChanged() override { m_Canvas.SelectionChanged(); }

  // The display, the drawing options and the canvas's rules.
  CVGGraph* Display() override { return m_Canvas.GetWndMap(); }
  CWnd* PluginParent() override { return &m_Canvas; }
  double RubberSize() override { return m_Canvas.m_RubberSize; }
  bool OrthoDrawing() override { return m_Canvas.m_OrthoMode != 0; }
  void ApplyOrtho(CFPoint* p0, CFPoint* p1) override { CViewWnd::ApplyOrtho(p0, p1); }
  double SnapHalf() override { return m_Canvas.m_SnapHalf; }
  // Written straight to the canvas's field, with no redraw and no range test here.
  void SetSnapHalf(double half) override { m_Canvas.m_SnapHalf = half; }
  int ShapeFeatureType(int shape) override { return CViewWnd::GetShapeFeatureType(shape, 0); }
  int NearerLineEnd(CFPoint* point, CBaseObj* line) override { return CViewWnd::GetNearerLineEnd(point, line); }
  void RedrawAll() override { m_Canvas.RedrawAll(); }
  CRect GetObjListBound(CEasyList* objects) override { return m_Canvas.GetObjListBound(objects); }
  void UpdateMapBound(CFRect* rect) override { m_Canvas.UpdateMapBound(rect); }
  void UpdateSymbolDefaultRect(CBaseObj* obj, CFRect* rect) override { m_Canvas.UpdateSymbolDefaultRect(obj, rect); }

  // Snapping and hit searches.
  CBaseObj* SearchSnapTarget(CFPoint* point, int featureType, CBaseObj* exclude) override {
    return m_Canvas.SearchSnapTarget(point, featureType, exclude);
  }
  void ShowSnapMark(BOOL show, CFPoint* point) override { m_Canvas.ShowSnapMark(show, point); }
  void SetSnapMark(BOOL show, CFPoint* point) override { m_Canvas.SetSnapMark(show, point); }
  CBaseObj* FindDeviceSnap(CBaseObj* obj, CFSize offset, CFPoint* at) override {
    return m_Canvas.FindDeviceSnap(obj, offset, at);
  }
  CBaseObj* SnapLineVertex(CBaseObj* line, CFPoint* point, int handle) override {
    return m_Canvas.SnapLineVertex(line, point, handle);
  }
  BYTE IsLineEndFreeAt(CBaseObj* line, CFPoint* point) override { return m_Canvas.IsLineEndFreeAt(line, point); }
  int IsLinkPointFree(int point, CBaseObj* obj) override { return m_Canvas.IsLinkPointFree(point, obj); }

  // Connections, each noted for the step under way.
  BYTE LinkLineToObject(CBaseObj* obj, CBaseObj* line, CFPoint* point) override {
    return m_Canvas.LinkLineToObject(obj, line, point);
  }
  BYTE LinkLinkLineToObject(CBaseObj* line, CFPoint* point, CBaseObj* obj, BOOL moveEnd) override {
    return m_Canvas.LinkLinkLineToObject(line, point, obj, moveEnd);
  }
  BYTE LinkLineEndTo(CBaseObj* line, CFPoint* point, CBaseObj* target) override {
    return m_Canvas.LinkLineEndTo(line, point, target);
  }
  void LinkMovedDevice(CBaseObj* device, CBaseObj* target, CFPoint at) override {
    m_Canvas.LinkMovedDevice(device, target, at);
  }
  void LinkNewLinkLine(CBaseObj* line) override { m_Canvas.LinkNewLinkLine(line); }
  void LinkNewPowerLine(CBaseObj* line) override { m_Canvas.LinkNewPowerLine(line); }
  void InitLinkRecords(CBaseObj* obj) override { m_Canvas.InitLinkRecords(obj); }
  void RelinkDraggedVertex(CBaseObj* line, int vertex) override { m_Canvas.RelinkDraggedVertex(line, vertex); }
  void RewriteLinks(CBaseObj* obj, const std::vector<STRUCT_LINKINFO>& records) override {
    m_Canvas.RewriteLinks(obj, records);
  }
  void MoveWithLinks(CEasyList* moving, CFSize d, CRect* area) override { m_Canvas.MoveWithLinks(moving, d, area); }
  void AdjustLinksAfterReshape(CEasyList* selection, CBaseObj* obj) override {
    m_Canvas.AdjustLinksAfterReshape(selection, obj);
  }
  BOOL BreakLinkLine(CBaseObj* line, CFPoint* point, CBaseObj** first, CBaseObj** second) override {
    return m_Canvas.BreakLinkLine(line, point, first, second);
  }

  // Making objects and recording.
  BOOL AddNewObject(CBaseObj* obj) override { return m_Canvas.AddNewObject(obj); }
  BOOL PlaceNewObject(CBaseObj* obj, BOOL defaults) override { return m_Canvas.PlaceNewObject(obj, defaults); }
  void BindNewObject(CBaseObj* obj) override { m_Canvas.BindNewObject(obj); }
  void StartTextEntry(int x, int y, CFPoint p) override { m_Canvas.StartTextEntry(x, y, p); }
  // The measuring call takes no arguments, so the point and the terminal id have to be in the menu
  // fields before it runs. Both keep these values afterwards.
  void MeasureTerminalAt(CFPoint at, int termId) override {
    m_Canvas.m_MenuPoint = at;
    m_Canvas.m_MenuTermId = termId;
    m_Canvas.OnTermMeasure();
  }
  void PushAddRmCommand() override { m_Canvas.PushAddRmCommand(); }
  // The caller owns the step, and its lifetime is the caller's to decide. The step holds a pointer
  // to the canvas, so it must not outlive it.
  std::unique_ptr<CCanvasStep> OpenStep(const char* name, CCanvasStep::Kind kind) override {
    return std::make_unique<CCanvasStep>(&m_Canvas, name, kind);
  }
  // Goes directly onto the undo stack, without passing through the pending add and remove lists
  // that PushAddRmCommand records.
  void RecordViewStep(CURCommand* command) override { m_Canvas.m_URCmdStack.Add(command, 1); }

 private:
  CViewWnd& m_Canvas;
};
