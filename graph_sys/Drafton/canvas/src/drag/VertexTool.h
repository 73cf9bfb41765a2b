// The vertex and link-break tool of the canvas's input (CanvasTool.h), chosen from the context menu
// with one object selected: a click adds a vertex to the selected line on the segment under it,
// deletes the vertex under it, or cuts the selected link line in two there. Each change is one
// step, made by the tool's own work on the selected line (VertexTools.cpp) with what it asks of the
// canvas (VertexCanvas.h); deleting ends when nothing more can go, breaking after one cut.
#pragma once

#include "../CanvasTool.h"
#include "VertexCanvas.h"

class CBaseObj;

class CVertexTool : public CCanvasTool {
 public:
  enum Kind { kAddVertex = 1, kDeleteVertex = 2, kBreakLink = 4 };
  CVertexTool(CVertexCanvas& canvas, Kind kind) : m_Canvas(canvas), m_VertexKind(kind) {}
  Kind GetKind() const { return m_VertexKind; }

  void Press(UINT flags, CPoint point) override;
  void Release(UINT flags, CPoint point) override;
  bool Cursor() override;
  bool Finished() const override { return m_VertexDone; }
  const char* DeleteRefusal() const override {
    return m_VertexKind == kBreakLink ? nullptr : "编辑顶点时不能删除对象!";
  }

 private:
  // The clicks (client points); the two answer true when the tool is done (nothing more can go,
  // the line is cut, or the selection is no link line).
  void AddVertex(CPoint point);
  bool DeleteVertex(CPoint point);
  bool BreakLink(UINT flags, CPoint point);
  // A vertex whose deletion would leave a partner's record pointing at nothing.
  bool IsConnectedVertex(CBaseObj* obj, int index);

  CVertexCanvas& m_Canvas;
  const Kind m_VertexKind;
  bool m_VertexDone = false;
};
