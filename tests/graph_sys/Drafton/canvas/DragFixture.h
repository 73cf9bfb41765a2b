// Helpers for the drag tests: a drag started on chosen objects of the sample canvas, pointer moves
// with the cursor where the window would report it, clean repaints and pixel comparisons, and the
// undo checks against saved file bytes.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "CanvasFixture.h"
#include "LinksFixture.h"
#include "compat/wnd/cursor_api.h"

class DragTest : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    canvas_->m_ShowGrid = 0;
    Clean();
  }

  CPoint Client(CFPoint p) {
    CPoint out;
    canvas_->m_GraphGUI.MapToClient(&p, &out);
    return out;
  }
  CFPoint World(CPoint c) {
    CFPoint out;
    canvas_->m_GraphGUI.ClientToMap(&c, &out);
    return out;
  }
  static CFPoint Centre(CBaseObj* obj) {
    CFRect r = obj->GetObjectRect();
    r.NormalizeRect();
    return r.CenterPoint();
  }

  // Selects objs and picks them up as the press handler would, obj index grabbed, at the press
  // point (a move) or at the handle.
  void StartDrag(std::initializer_list<CBaseObj*> objs, int grabbed, int kind, int handle, CFPoint press) {
    CEasyList list;
    for (CBaseObj* obj : objs) list.AddLast(obj);
    canvas_->SelectObjectList(&list);
    list.DelAll(nullptr);
    canvas_->m_DragKind = kind;
    canvas_->m_DragIndex = grabbed;
    canvas_->m_DragHandle = handle;
    canvas_->m_DragShown = 1;
    canvas_->RecordDragStart(press);
    Clean();
  }

  // A mouse move: the cursor goes there (client and screen agree here), then the feedback runs.
  void Move(CPoint c, UINT flags = 0) {
    CPoint screen = c;
    canvas_->ClientToScreen(&screen);
    ::SetCursorPos(screen.x, screen.y);
    // The pointer's own move reaches the canvas first (without the keys): this call, with them, is the last.
    compat::PumpPendingMessages();
    canvas_->DragFeedback(flags, c);
  }

  // The window after the whole display is rendered and painted anew.
  compat::PixelSurface Clean() {
    canvas_->RedrawAll();
    return Shot();
  }

  static int DifferentPixels(const compat::PixelSurface& a, const compat::PixelSurface& b) {
    int n = 0;
    for (int y = 0; y < a.Height() && y < b.Height(); ++y) {
      for (int x = 0; x < a.Width() && x < b.Width(); ++x) n += a.GetPixel(x, y) != b.GetPixel(x, y);
    }
    return n;
  }
  // What an XOR drawing changed: before ^ after per pixel.
  static std::vector<std::uint32_t> XorMask(const compat::PixelSurface& before, const compat::PixelSurface& after) {
    std::vector<std::uint32_t> out;
    for (int y = 0; y < before.Height(); ++y) {
      for (int x = 0; x < before.Width(); ++x) out.push_back(before.GetPixel(x, y) ^ after.GetPixel(x, y));
    }
    return out;
  }

  // The undo and redo of the step on top give back the bytes before and after it.
  void ExpectExactUndo(const Bytes& before, const char* name) {
    ASSERT_TRUE(canvas_->m_URCmdStack.CanUndo());
    EXPECT_EQ(std::string(canvas_->m_URCmdStack.GetCurrent()->GetName()), name);
    const Bytes after = Saved();
    EXPECT_NE(before, after) << "the step changed nothing";
    EXPECT_EQ(CheckLinks(graph_.get()), "");
    canvas_->m_URCmdStack.Undo();
    const Bytes undone = Saved();
    EXPECT_TRUE(undone == before) << Differ(before, undone);
    EXPECT_EQ(CheckLinks(graph_.get()), "");
    canvas_->m_URCmdStack.Redo();
    const Bytes redone = Saved();
    EXPECT_TRUE(redone == after) << Differ(after, redone);
  }
};

// A host that counts the document's modified marks.
class ModifiedHost : public CCanvasHost {
 public:
  void SetModifiedFlag() override { ++marks; }
  int marks = 0;
};
