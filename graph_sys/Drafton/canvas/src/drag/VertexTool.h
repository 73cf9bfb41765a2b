// The vertex and link-break tool of the canvas's input (CanvasTool.h), chosen from the context menu
// with one object selected: a click adds a vertex to the selected line on the segment under it,
// deletes the vertex under it, or cuts the selected link line in two there. Each change is one
// step (VertexTools.cpp); deleting ends when nothing more can go, breaking after one cut.
#pragma once

#include "../CanvasTool.h"

class CViewWnd;

class CVertexTool : public CCanvasTool {
 public:
  enum Kind { kAddVertex = 1, kDeleteVertex = 2, kBreakLink = 4 };
  CVertexTool(CViewWnd& canvas, Kind kind) : m_Canvas(canvas), m_VertexKind(kind) {}
  Kind GetKind() const { return m_VertexKind; }

  void Press(UINT flags, CPoint point) override;
  void Release(UINT flags, CPoint point) override;
  bool Cursor() override;
  bool Finished() const override { return m_VertexDone; }
  const char* DeleteRefusal() const override {
    return m_VertexKind == kBreakLink ? nullptr : "编辑顶点时不能删除对象!";
  }

 private:
  CViewWnd& m_Canvas;
  const Kind m_VertexKind;
  bool m_VertexDone = false;
};
