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
#include "ViewWndTestPeer.h"

class DragTest : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    CViewWndTestPeer::ShowGrid(*canvas_) = 0;
    Clean();
  }

  CPoint Client(CFPoint p) {
    CPoint out;
    canvas_->GetGraphGUI()->MapToClient(&p, &out);
    return out;
  }
  CFPoint World(CPoint c) {
    CFPoint out;
    canvas_->GetGraphGUI()->ClientToMap(&c, &out);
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
    CViewWndTestPeer::SelectObjectList(*canvas_, &list);
    list.DelAll(nullptr);
    CViewWndTestPeer::DragKind(*canvas_) = kind;
    CViewWndTestPeer::DragIndex(*canvas_) = grabbed;
    CViewWndTestPeer::DragHandle(*canvas_) = handle;
    CViewWndTestPeer::RecordDragStart(*canvas_, press);
    Clean();
  }

  // A mouse move: the cursor goes there, then the feedback runs with the keys given.
  void Move(CPoint c, UINT flags = 0) {
    CPoint screen = c;
    canvas_->ClientToScreen(&screen);
    ::SetCursorPos(screen.x, screen.y);
    // The window hears the pointer move (without keys held) first; then the move with the keys.
    compat::PumpPendingMessages();
    CViewWndTestPeer::DragFeedback(*canvas_, flags, c);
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
    ASSERT_TRUE(CViewWndTestPeer::History(*canvas_).CanUndo());
    EXPECT_EQ(std::string(CViewWndTestPeer::History(*canvas_).GetCurrent()->GetName()), name);
    const Bytes after = Saved();
    EXPECT_NE(before, after) << "the step changed nothing";
    EXPECT_EQ(CheckLinks(graph_.get()), "");
    CViewWndTestPeer::History(*canvas_).Undo();
    const Bytes undone = Saved();
    EXPECT_TRUE(undone == before) << Differ(before, undone);
    EXPECT_EQ(CheckLinks(graph_.get()), "");
    CViewWndTestPeer::History(*canvas_).Redo();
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
