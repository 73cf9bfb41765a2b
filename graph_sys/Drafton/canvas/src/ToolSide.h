// The canvas's side of what its tools may ask (ToolCanvas.h): each call is the canvas's own
// service, reached through this nested class rather than through the canvas's fields.
#pragma once

#include "Drafton/ViewWnd.h"
#include "ToolCanvas.h"
#include "select/SelectTool.h"
#include "select/TemplateArea.h"

class CViewWnd::CToolSide final : public CToolCanvas {
 public:
  explicit CToolSide(CViewWnd& canvas) : m_Canvas(canvas) {}

  CViewWnd& Window() override { return m_Canvas; }
  CGraphGUI& Transform() override { return m_Canvas.m_GraphGUI; }
  void SnapToGrid(CPoint* point) override { m_Canvas.SnapToGrid(point); }
  void ConfineMouse() override { m_Canvas.ConfineMouse(); }
  void FreeMouse() override { m_Canvas.FreeMouse(); }

  COLORREF RubberColor() const override { return m_Canvas.m_RubberColor; }
  double RubberSize() const override { return m_Canvas.m_RubberSize; }
  bool OrthoDrawing() const override { return m_Canvas.m_OrthoMode != 0; }
  double SnapHalf() const override { return m_Canvas.m_SnapHalf; }
  void SetSnapHalf(double half) override { m_Canvas.m_SnapHalf = half; }

  void RedrawRect(CRect* rect, BOOL erase) override { m_Canvas.RedrawRect(rect, erase); }
  CRect GetObjListBound(CEasyList* objects) override { return m_Canvas.GetObjListBound(objects); }
  void UpdateMapBound(CFRect* rect) override { m_Canvas.UpdateMapBound(rect); }

  CEasyList& Selection() override { return m_Canvas.m_SelList; }
  int OnSelectClick(UINT flags, int x, int y) override { return m_Canvas.OnSelectClick(flags, x, y); }
  void SelectSingleObject(CBaseObj* obj) override { m_Canvas.SelectSingleObject(obj); }
  void AddToSelection(CBaseObj* obj) override { m_Canvas.AddToSelection(obj); }
  CRect ClearSelection() override { return m_Canvas.ClearSelection(); }
  CRect RemoveListFromSelection(CEasyList* objects) override { return m_Canvas.RemoveListFromSelection(objects); }
  void SearchInBox(CFRect box) override { m_Canvas.SearchInBox(box); }
  void ApplyAreaHits(UINT flags) override { m_Canvas.ApplyAreaHits(flags); }
  void SelectByPolygonPoints(UINT flags, CFPoint* points, int count) override {
    m_Canvas.SelectByPolygonPoints(flags, points, count);
  }
  CTemplateArea& TemplateArea() override { return *m_Canvas.m_pTemplateArea; }
  CSelectTool& SelectionTool() override { return *m_Canvas.m_pSelectTool; }
  void ShowContextMenu(CPoint point) override { m_Canvas.ShowContextMenu(point); }
  int PickForTopoCheck(UINT flags, int x, int y) override { return m_Canvas.PickForTopoCheck(flags, x, y); }

  CBaseObj* SearchSnapTarget(CFPoint* point, int featureType, CBaseObj* exclude) override {
    return m_Canvas.SearchSnapTarget(point, featureType, exclude);
  }
  CBaseObj* FindDeviceSnap(CBaseObj* obj, CFSize offset, CFPoint* at) override {
    return m_Canvas.FindDeviceSnap(obj, offset, at);
  }
  CBaseObj* SnapLineVertex(CBaseObj* line, CFPoint* point, int handle) override {
    return m_Canvas.SnapLineVertex(line, point, handle);
  }
  BYTE IsLineEndFreeAt(CBaseObj* line, CFPoint* point) override { return m_Canvas.IsLineEndFreeAt(line, point); }
  int IsLinkPointFree(int point, CBaseObj* obj) override { return m_Canvas.IsLinkPointFree(point, obj); }
  void ShowSnapMark(BOOL show, CFPoint* point) override { m_Canvas.ShowSnapMark(show, point); }
  void SetSnapMark(BOOL show, CFPoint* point) override { m_Canvas.SetSnapMark(show, point); }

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

  BOOL AddNewObject(CBaseObj* obj) override { return m_Canvas.AddNewObject(obj); }
  void BindNewObject(CBaseObj* obj) override { m_Canvas.BindNewObject(obj); }
  void StartTextEntry(int x, int y, CFPoint p) override { m_Canvas.StartTextEntry(x, y, p); }
  void MeasureTerminalAt(CFPoint at, int termId) override {
    m_Canvas.m_MenuPoint = at;
    m_Canvas.m_MenuTermId = termId;
    m_Canvas.OnTermMeasure();
  }

  void PushAddRmCommand() override { m_Canvas.PushAddRmCommand(); }
  void RecordViewStep(CURCommand* command) override { m_Canvas.m_URCmdStack.Add(command, 1); }

 private:
  CViewWnd& m_Canvas;
};
