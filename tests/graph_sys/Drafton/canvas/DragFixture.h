// Helpers for the drag tests: the canvas driven through its input (presses, pointer moves with the
// cursor where the window would report it, keys and menu commands), a drag picked up as the
// engineer picks it up, clean repaints and pixel comparisons, and the undo checks against saved
// file bytes.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "CanvasFixture.h"
#include "LinksFixture.h"
#include "compat/wnd/cursor_api.h"
#include "compat/wnd/messages.h"
#include "compat/wnd/virtual_keys.h"
#include "ViewWndTestPeer.h"

class DragTest : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    canvas_->ShowGrid(FALSE);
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
  // Where a press takes hold of an object's body: the middle of a line's first segment (a line is
  // held by its stroke), else the object's centre.
  static CFPoint Grip(CBaseObj* obj) {
    if (auto* line = dynamic_cast<CBaseLine*>(obj); line && line->GetPointCount() >= 2) {
      const CFPoint a = line->GetPointPos(0), b = line->GetPointPos(1);
      return CFPoint((a.x + b.x) / 2, (a.y + b.y) / 2);
    }
    return Centre(obj);
  }
  // The view centred on a world point at the scale it has, so that a test's objects lie inside
  // the window where the pointer can reach them.
  void LookAt(CFPoint centre) {
    canvas_->GetGraphGUI()->SetPara(centre, canvas_->GetGraphGUI()->GetCurScale());
    canvas_->GetGraphGUI()->ReDraw(1);
    Clean();
  }

  // The left button pressed and released at a client point with the keys given.
  void ClickAt(CPoint c, UINT flags = 0) {
    canvas_->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | flags, MAKELPARAM(c.x, c.y));
    canvas_->SendMessage(WM_LBUTTONUP, flags, MAKELPARAM(c.x, c.y));
  }
  void Escape() { canvas_->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0); }
  void Command(UINT id) { canvas_->SendMessage(WM_COMMAND, id, 0); }
  // A pick-up holds the mouse until its drop or put-down.
  bool HoldsMouse() { return ::GetCapture() == canvas_->m_hWnd; }

  // Selects objs and presses at the world point at, as the engineer picks a selection up: on an
  // object's body to move the selection, on its handle to resize or turn it.
  void StartDrag(std::initializer_list<CBaseObj*> objs, CFPoint at) {
    CEasyList list;
    for (CBaseObj* obj : objs) list.AddLast(obj);
    CViewWndTestPeer::SelectObjectList(*canvas_, &list);
    list.DelAll(nullptr);
    ClickAt(Client(at));
    EXPECT_TRUE(HoldsMouse()) << "the press picked the selection up";
    Clean();
  }
  // The drop: the next press, at a client point.
  void Drop(CPoint c, UINT flags = 0) {
    ClickAt(c, flags);
    EXPECT_FALSE(HoldsMouse()) << "the drop lets the mouse go";
  }

  // A mouse move: the cursor goes there, then the window hears the move with the keys given.
  void Move(CPoint c, UINT flags = 0) {
    CPoint screen = c;
    canvas_->ClientToScreen(&screen);
    ::SetCursorPos(screen.x, screen.y);
    // The window hears the pointer move (without keys held) first; then the move with the keys.
    compat::PumpPendingMessages();
    canvas_->SendMessage(WM_MOUSEMOVE, flags, MAKELPARAM(c.x, c.y));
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
