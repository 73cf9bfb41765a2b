// Applying values from the grid: the objects or the display head change, the project is marked
// modified, and one undo step gives back what was there.
#include <cmath>
#include <cstring>

#include "PropsFixture.h"
#include "graph/BarObj.h"
#include "graph/GifBaseWnd.h"
#include "graph/Global.h"
#include "graph/GridObj.h"
#include "graph/RunPath.h"
#include "ViewWndTestPeer.h"

namespace {

// Fixture for driving the grid the way a user does: a helper clicks a row, checks which editor
// opened, then enters the value. Undo is judged on the saved display, so a test takes its snapshot
// after its own setup and before the grid's change.
class ApplyTest : public PropsTest {
 protected:
  // Applies through the row's editor as a user would: click, then choose or type.
  void ChooseRow(const char* label, const char* item) {
    // The editor id is checked first because the next step works on whatever editor is open. A
    // failed ASSERT leaves only this helper: the item is not chosen, but the calling test runs on.
    ClickRow(RowOf(label));
    ASSERT_EQ(ShownEditor(), IDC_PROP_LIST) << label;
    Choose(item);
  }
  void TypeRow(const char* label, const char* text) {
    // Same pattern as ChooseRow, for rows that open the text field instead of a list.
    ClickRow(RowOf(label));
    ASSERT_EQ(ShownEditor(), IDC_PROP_EDIT) << label;
    Type(text);
  }
  // The step on top of the undo stack is undone: the display saves as before.
  void ExpectUndoGives(const Bytes& before, const char* name) {
    // The name is read before Undo, since undoing takes this step off the top. Comparing saved
    // bytes covers the whole display, so a side effect the step forgot to restore also fails here.
    EXPECT_EQ(TopUndoName(), name);
    ASSERT_EQ(CViewWndTestPeer::History(*canvas_).Undo(), 1) << name;
    const Bytes undone = Saved();
    EXPECT_TRUE(undone == before) << name << ": " << Differ(undone, before);
  }
  // Builds a fill with the hollow and picture flags set explicitly. A null picture clears the
  // picture flag and sets no name.
  static CBrushStyle Fill(COLORREF colour, int style, bool hollow, const char* picture) {
    CBrushStyle fill(colour, style);
    fill.m_hollowFlag = hollow ? 1 : 0;
    fill.m_backImageFlag = picture ? 1 : 0;
    if (picture) fill.SetBackImageName(picture);
    return fill;
  }
};

TEST_F(ApplyTest, HatchMakesTheFillOpaqueAndIsOneStep) {
  auto* rect = static_cast<CRectObj*>(Work(0));
  // The fill starts hollow and the object in display mode 0, so a hatch has to change three things
  // at once: style, hollow flag and mode. The snapshot below is taken after this, so one undo must
  // return all three.
  rect->SetBrushStyle(Fill(RGB(0, 255, 0), -1, true, nullptr));
  rect->SetDispMode(0);
  const Bytes before = Saved();
  Select({rect});
  const int modified = host_.modified;
  grid_->ApplyHatch(5);
  EXPECT_EQ(rect->IsSelfDispMode(), 1) << "the object now keeps its own fill, so the file does too";
  EXPECT_EQ(rect->GetBrushStyle().m_style, 5);
  EXPECT_EQ(rect->GetBrushStyle().m_hollowFlag, 0);
  EXPECT_EQ(rect->GetBrushStyle().m_color, RGB(0, 255, 0));
  // Only a rise is required; how many times the host is told is left open.
  EXPECT_GT(host_.modified, modified);
  EXPECT_EQ(g_EditorDefaults.m_BrushStyle.m_style, 5);
  // The transparency row is read after a refresh, to show that the hatch, and not a choice in that
  // row, turned it to "否".
  grid_->RefreshSelection();
  EXPECT_EQ(Value("是否透明"), "否");
  ExpectUndoGives(before, "背景样式");
}

// A mixed selection is not refused: the polygon takes the hatch and the bar graph is passed over.
// The one step must still undo cleanly.
TEST_F(ApplyTest, HatchChangesOnlyKindsWithAFill) {
  CBaseObj* polygon = FirstOfShape(SHAPE_POLYGON);
  auto* bar = new CBarObj();
  bar->SetObjectRect(CFRect(300, 200, 340, 260));
  ASSERT_TRUE(CViewWndTestPeer::AddNewObject(*canvas_, bar));
  // The new bar is pushed as its own step before the snapshot. The hatch's undo must then bring
  // back the polygon's fill and leave the bar in the display.
  CViewWndTestPeer::PushAddRmCommand(*canvas_);
  CBrushStyle barFill;
  bar->GetBrushStyle(barFill);
  const Bytes before = Saved();
  Select({polygon, bar});
  grid_->ApplyHatch(2);
  CBrushStyle polygonFill;
  polygon->GetBrushStyle(polygonFill);
  EXPECT_EQ(polygonFill.m_style, 2);
  CBrushStyle barAfter;
  bar->GetBrushStyle(barAfter);
  EXPECT_EQ(barAfter.m_style, barFill.m_style) << "a bar graph takes no hatch";
  ExpectUndoGives(before, "背景样式");
}

// Applying the style an object already has differs from an unchanged choice in a plain list row
// (see UnchangedChoiceRecordsNothingButMarksModified): here the list stays open, the row stays
// current and the project is not marked modified.
TEST_F(ApplyTest, SameStyleKeepsTheListOpenAndRecordsNothing) {
  auto* rect = static_cast<CRectObj*>(Work(0));
  // Hatch 3 and line style 1 are preset, so the ApplyHatch(3) and ApplyLineStyle(1) below repeat
  // the present values.
  rect->GetBrushStyle().m_style = 3;
  rect->SetLineStyle(CLineStyle(1, 0, 1));
  Select({rect});
  for (auto [label, control] : {std::pair{"背景样式", IDC_PROP_HATCH}, std::pair{"边框线型", IDC_PROP_LINESTYLE}}) {
    const int row = RowOf(label);
    ClickRow(row);
    ASSERT_EQ(ShownEditor(), control);
    // Counted after the click, so that only the effect of the apply call is measured.
    const int steps = UndoCount();
    const int modified = host_.modified;
    if (control == IDC_PROP_HATCH) {
      grid_->ApplyHatch(3);
    } else {
      grid_->ApplyLineStyle(1);
    }
    EXPECT_EQ(ShownEditor(), control) << label;
    EXPECT_EQ(UndoCount(), steps) << label;
    EXPECT_EQ(host_.modified, modified) << label;
    EXPECT_EQ(grid_->GetCurRow(), row) << label;
  }
}

TEST_F(ApplyTest, DashedLinesKeepTheirColoursAndWidths) {
  CBaseObj* lines[] = {FirstOfShape(SHAPE_POLYLINE), FirstOfShape(SHAPE_LINKLINE), FirstOfShape(SHAPE_POWERLINE)};
  const COLORREF colours[] = {RGB(10, 0, 0), RGB(0, 20, 0), RGB(0, 0, 30)};
  // Three different widths and colours, so copying the first line's whole style to the others
  // would show. The -1 must come through as -1 and not be raised to 0 or 1.
  const short widths[] = {1, 4, -1};
  for (int i = 0; i < 3; ++i) {
    lines[i]->SetLineStyle(CLineStyle(0, colours[i], 1));
    // Overwrites the width 1 given to the constructor, leaving 1, 4 and -1 on the three lines.
    lines[i]->GetLineStyle().m_width = widths[i];
    lines[i]->SetDispMode(0);
  }
  const Bytes before = Saved();
  Select({lines[0], lines[1], lines[2]});
  grid_->ApplyLineStyle(1);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(lines[i]->GetLineStyle().m_style, 1) << i;
    EXPECT_EQ(lines[i]->GetLineStyle().m_color, colours[i]) << i;
    EXPECT_EQ(lines[i]->GetLineStyle().m_width, widths[i]) << i << " (no width stays no width)";
    EXPECT_EQ(lines[i]->IsSelfDispMode(), 1) << i;
  }
  EXPECT_EQ(g_EditorDefaults.m_LineStyle.m_style, 1);
  // The editor's defaults take the new style together with the colour and width of the first
  // selected line, here RGB(10, 0, 0) and 1. The order in Select therefore matters.
  EXPECT_EQ(g_EditorDefaults.m_LineStyle.m_color, colours[0]);
  EXPECT_EQ(g_EditorDefaults.m_LineStyle.m_width, widths[0]);
  ExpectUndoGives(before, "改变线型");
}

TEST_F(ApplyTest, BackgroundColourOffPaintsBlackAndUndoGivesTheHeadBack) {
  graph_->GetMapPara()->bShowBkColor = 1;
  graph_->GetMapPara()->crBkColor = RGB(255, 255, 255);
  // The colour is given to the drawing side as well as to the head, and redrawn, so the first
  // capture starts out white.
  canvas_->GetGraphGUI()->SetBKColor(RGB(255, 255, 255));
  canvas_->GetGraphGUI()->ReDraw(0);
  _mappara head;
  // A byte copy of the whole head. The memcmp after the undo then catches any field that was not
  // restored, not just the background flag.
  std::memcpy(&head, graph_->GetMapPara(), sizeof head);
  Bind();
  // The grid is switched off so that none of its marks can fall on the sampled pixel.
  CViewWndTestPeer::ShowGrid(*canvas_) = 0;
  const CPoint empty(395, 295);
  const compat::PixelSurface white = Shot();
  KeepPng(white, "white");
  EXPECT_EQ(white.GetPixel(empty.x, empty.y), 0xFFFFFFu);
  ChooseRow("使用背景色", "否");
  EXPECT_EQ(graph_->GetMapPara()->bShowBkColor, 0);
  // The canvas is invalidated before the capture so that it shows the changed head and not the
  // earlier painting.
  canvas_->Invalidate(FALSE);
  EXPECT_EQ(Shot().GetPixel(empty.x, empty.y), 0x000000u);
  EXPECT_EQ(TopUndoName(), "使用背景色");
  ASSERT_EQ(CViewWndTestPeer::History(*canvas_).Undo(), 1);
  EXPECT_EQ(std::memcmp(&head, graph_->GetMapPara(), sizeof head), 0);
  canvas_->Invalidate(FALSE);
  EXPECT_EQ(Shot().GetPixel(empty.x, empty.y), 0xFFFFFFu);
}

// Switching the picture off changes only the flag. Name and mode stay in the head, which is why
// choosing "是" again brings back the same picture without asking for it.
TEST_F(ApplyTest, BackgroundPictureRows) {
  _mappara* head = graph_->GetMapPara();
  head->bShowBkBmp = 1;
  std::snprintf(head->szBkBmpName, sizeof head->szBkBmpName, "%s", "back.bmp");
  head->nBkBmpMode = 1;
  Bind();
  ChooseRow("使用背景位图", "否");
  EXPECT_EQ(head->bShowBkBmp, 0);
  EXPECT_STREQ(head->szBkBmpName, "back.bmp") << "name kept";
  EXPECT_EQ(head->nBkBmpMode, 1) << "mode kept";
  EXPECT_EQ(TopUndoName(), "使用背景位图");
  ChooseRow("使用背景位图", "是");
  EXPECT_EQ(head->bShowBkBmp, 1);
  EXPECT_STREQ(head->szBkBmpName, "back.bmp");
  // The mode starts at 1, so the order 0, 2, 1 makes each choice a real change with one step.
  // Starting with "平铺" would repeat the present mode.
  for (auto [item, mode] : {std::pair{"居中", 0}, std::pair{"拉伸", 2}, std::pair{"平铺", 1}}) {
    const int steps = UndoCount();
    ChooseRow("位图显示方式", item);
    EXPECT_EQ(head->nBkBmpMode, mode) << item;
    EXPECT_EQ(UndoCount(), steps + 1) << item;
    EXPECT_EQ(TopUndoName(), "位图显示方式");
  }
  ASSERT_EQ(CViewWndTestPeer::History(*canvas_).Undo(), 1);
  // Undoing the last choice (2 to 1) gives 2, the mode chosen just before it, not the 1 the test
  // began with.
  EXPECT_EQ(head->nBkBmpMode, 2);
}

// "线宽可变" and the rules for the zoom and move flags: each choice is the head's field and one step
// of that name; "线宽可变" also makes the canvas draw solid widths by the zoom (or not), and its undo
// too. The rows "可否缩放" and "可否移动" open no editor (the window's zoom permission is written
// over both when the display is saved), so their rules are driven by their ids.
TEST_F(ApplyTest, ZoomMoveAndLineWidthRowsChangeTheHeadWithUndo) {
  // The flag is the process's: it is given back however the test ends.
  struct KeepPenFlag {
    int saved = CGlobal::m_PenWidthChangeFlag;
    ~KeepPenFlag() { CGlobal::m_PenWidthChangeFlag = saved; }
  } keep;
  _mappara* head = graph_->GetMapPara();
  // Starting values opposite to those in the cases, so the first choice in each case is a change.
  head->bZoomable = 1;
  head->bMovable = 1;
  head->bLineWidthVar = 0;
  Bind();
  struct Case {
    const char* label;
    const char* item;
    // A pointer to member lets one loop check three different fields of the head.
    BYTE _mappara::*field;
    BYTE value;
    const char* undo;
    int id;  // 0: chosen in the row's list
  } cases[] = {
      {"可否缩放", "否", &_mappara::bZoomable, 0, "可缩放", propid::kListZoomable},
      {"可否移动", "否", &_mappara::bMovable, 0, "可移动", propid::kListMovable},
      {"线宽可变", "是", &_mappara::bLineWidthVar, 1, "线宽可变", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const int steps = UndoCount();
    const int modified = host_.modified;
    const BYTE before = head->*c.field;
    // Makes the choice by the way the row allows: through its list when the id is 0, otherwise by
    // a click that must open nothing, followed by the call the list would have led to.
    auto choose = [&] {
      if (c.id == 0) return ChooseRow(c.label, c.item);
      ClickRow(RowOf(c.label));
      EXPECT_EQ(ShownEditor(), 0u) << "no editor";
      grid_->ApplyListChoice(c.id, c.item);
    };
    choose();
    EXPECT_EQ(head->*c.field, c.value);
    EXPECT_EQ(Value(c.label), c.item);
    EXPECT_EQ(UndoCount(), steps + 1);
    EXPECT_EQ(TopUndoName(), c.undo);
    EXPECT_GT(host_.modified, modified);
    // The same choice again changes nothing and records nothing.
    choose();
    EXPECT_EQ(UndoCount(), steps + 1);
    ASSERT_EQ(CViewWndTestPeer::History(*canvas_).Undo(), 1);
    EXPECT_EQ(head->*c.field, before);
    // The redo leaves the chosen value in place. The check of the pen flag after the loop relies
    // on this, as the last case is "线宽可变".
    ASSERT_EQ(CViewWndTestPeer::History(*canvas_).Redo(), 1);
    EXPECT_EQ(head->*c.field, c.value);
  }
  // The last thing done in the loop was a redo, so this also shows that redo, like the choice
  // itself, passes the head's value on to the drawing flag.
  EXPECT_EQ(CGlobal::m_PenWidthChangeFlag, 1);
  ChooseRow("线宽可变", "否");
  EXPECT_EQ(CGlobal::m_PenWidthChangeFlag, 0);
  ASSERT_EQ(CViewWndTestPeer::History(*canvas_).Undo(), 1);
  EXPECT_EQ(CGlobal::m_PenWidthChangeFlag, 1) << "the undone choice draws as before it";
}

// The work layer is chosen outside the undo history, yet the host is still told of a modification.
// The editor closes and no row stays current.
TEST_F(ApplyTest, WorkLayerChoiceMarksModifiedWithoutAStep) {
  Bind();
  const int steps = UndoCount();
  const int modified = host_.modified;
  ChooseRow("工作图层", "设备层");
  EXPECT_STREQ(graph_->GetWorkLayer()->GetLayerName(), "设备层");
  EXPECT_EQ(UndoCount(), steps);
  EXPECT_GT(host_.modified, modified);
  EXPECT_EQ(ShownEditor(), 0u);
  EXPECT_EQ(grid_->GetCurRow(), -1);
}

// The object is visible already, so the display saves the same bytes and no step is added. The
// host is told all the same, and the list closes.
TEST_F(ApplyTest, UnchangedChoiceRecordsNothingButMarksModified) {
  Select({Work(0)});
  const Bytes before = Saved();
  const int steps = UndoCount();
  const int modified = host_.modified;
  ChooseRow("对象可见", "是");
  EXPECT_EQ(UndoCount(), steps);
  EXPECT_GT(host_.modified, modified);
  EXPECT_TRUE(Saved() == before);
  EXPECT_EQ(ShownEditor(), 0u);
  EXPECT_EQ(grid_->GetCurRow(), -1);
}

TEST_F(ApplyTest, VisibleAndLockedApplyToEverySelectedObject) {
  CBaseObj* objects[] = {Work(0), Work(1), Work(2)};
  const Bytes before = Saved();
  Select({objects[0], objects[1], objects[2]});
  ChooseRow("对象锁定", "是");
  for (CBaseObj* obj : objects) EXPECT_EQ(obj->IsLock(), 1);
  ExpectUndoGives(before, "对象锁定");
  // The undo above brought the display back to the snapshot, so the same bytes serve for the
  // second choice too.
  Select({objects[0], objects[1], objects[2]});
  ChooseRow("对象可见", "否");
  for (CBaseObj* obj : objects) EXPECT_EQ(obj->IsObjectVisible(), 0);
  ExpectUndoGives(before, "对象可见");
}

TEST_F(ApplyTest, HidingAnAnimatedPictureEndsItsWindow) {
  // The run path is set to the test's own folder, where the picture is written, so the object can
  // name it as plain "spin.gif".
  SetRunPath(root_.Path().c_str());
  WriteAnimatedPicture("spin.gif");
  auto* image = new CImageObj(CFRect(300, 200, 340, 240));
  image->SetImageFile("spin.gif");
  ASSERT_TRUE(CViewWndTestPeer::AddNewObject(*canvas_, image));
  CViewWndTestPeer::PushAddRmCommand(*canvas_);
  // The redraw and the pumped messages come before the check that the animation has its window.
  // Without that check, the null expected after hiding would prove nothing.
  canvas_->RedrawAll();
  compat::PumpPendingMessages();
  ASSERT_NE(image->GetGifCtrl(), nullptr) << "the animation plays in its own window";
  Select({image});
  ChooseRow("对象可见", "否");
  EXPECT_EQ(image->GetGifCtrl(), nullptr);
  EXPECT_EQ(image->IsObjectVisible(), 0);
}

TEST_F(ApplyTest, FollowingTheLayerTakesTheLayersStyles) {
  CFeatureLayer* layer = graph_->GetWorkLayer();
  layer->SetLineStyle(CLineStyle(3, RGB(1, 2, 3), 2));
  // Both layer styles are set before the snapshot, so the undo is asked to restore the objects
  // only, not the layer.
  layer->SetBrushStyle(CBrushStyle(RGB(4, 5, 6), 1));
  auto* rect = static_cast<CRectObj*>(Work(0));
  auto* ellipse = static_cast<CRectObj*>(Work(2));
  // Both objects start with their own styles (mode 1), so that "是" is a real change to mode 0.
  for (CRectObj* obj : {rect, ellipse}) obj->SetDispMode(1);
  const Bytes before = Saved();
  Select({rect, ellipse});
  ChooseRow("属性是否随层", "是");
  for (CRectObj* obj : {rect, ellipse}) {
    EXPECT_EQ(obj->IsSelfDispMode(), 0);
    EXPECT_EQ(obj->GetLineStyle().m_style, 3);
    EXPECT_EQ(obj->GetLineStyle().m_color, RGB(1, 2, 3));
    EXPECT_EQ(obj->GetBrushStyle().m_color, RGB(4, 5, 6));
  }
  EXPECT_EQ(Value("边框线型"), "点划线") << "the rows show the layer's styles";
  ExpectUndoGives(before, "绘制模式");
}

TEST_F(ApplyTest, TransparencyKeepsEachObjectsOwnFill) {
  auto* rect = static_cast<CRectObj*>(Work(0));
  auto* round = static_cast<CRectObj*>(Work(1));
  auto* polygon = static_cast<CPolygon*>(FirstOfShape(SHAPE_POLYGON));
  // Three fills that differ in colour, hatch and picture. If the first object's fill were copied
  // to the rest, colour, style or picture name would give it away; only the hollow flag may
  // change.
  rect->SetBrushStyle(Fill(RGB(255, 0, 0), 5, false, "a.bmp"));
  round->SetBrushStyle(Fill(RGB(0, 255, 0), 2, false, nullptr));
  polygon->SetBrushStyle(Fill(RGB(0, 0, 255), -1, false, "c.bmp"));
  const Bytes before = Saved();
  Select({rect, round, polygon});
  ChooseRow("是否透明", "是");
  struct Expect {
    CBrushStyle* fill;
    COLORREF colour;
    int style;
    int picture;
    const char* name;
  };
  // The pointers refer to the objects' own styles, so the checks read what the choice left there.
  // A null name skips the name check for the fill without a picture.
  for (const Expect& e : {Expect{&rect->GetBrushStyle(), RGB(255, 0, 0), 5, 1, "a.bmp"},
                          Expect{&round->GetBrushStyle(), RGB(0, 255, 0), 2, 0, nullptr},
                          Expect{&polygon->GetBrushStyle(), RGB(0, 0, 255), -1, 1, "c.bmp"}}) {
    EXPECT_EQ(e.fill->m_hollowFlag, 1);
    EXPECT_EQ(e.fill->m_color, e.colour);
    EXPECT_EQ(e.fill->m_style, e.style);
    EXPECT_EQ(e.fill->m_backImageFlag, e.picture);
    if (e.name) {
      EXPECT_STREQ(e.fill->GetBackImageName(), e.name);
    }
  }
  EXPECT_EQ(g_EditorDefaults.m_BrushStyle.m_color, RGB(255, 0, 0)) << "the default is the first object's fill";
  EXPECT_EQ(g_EditorDefaults.m_BrushStyle.m_hollowFlag, 1);
  ExpectUndoGives(before, "背景透明");

  // The order is now reversed: the first object has no picture name, and rect must still keep
  // "a.bmp". The picture flag is set per object, with no fill passed from one to another.
  Select({round, rect});
  ChooseRow("背景位图", "是");
  EXPECT_EQ(round->GetBrushStyle().m_backImageFlag, 1);
  EXPECT_EQ(round->GetBrushStyle().m_color, RGB(0, 255, 0));
  EXPECT_STREQ(rect->GetBrushStyle().GetBackImageName(), "a.bmp");
  EXPECT_EQ(TopUndoName(), "使用位图画刷");
}

TEST_F(ApplyTest, Names) {
  CBaseObj* rect = Work(0);
  CBaseObj* round = Work(1);
  // The object with the competing name lies on another layer, so the duplicate check has to look
  // beyond the work layer.
  CBaseObj* other = static_cast<CBaseObj*>(graph_->GetLayer("设备层") ? static_cast<CFeatureLayer*>(graph_->GetLayer("设备层"))->GetObjects()->GetNth(0) : nullptr);
  ASSERT_NE(other, nullptr);
  other->SetObjectName("abc");
  // Both names are set directly on the objects, outside the history, and so belong to the snapshot
  // that the undos at the end must reach.
  rect->SetObjectName("旧名");
  const Bytes before = Saved();
  struct Case {
    std::string typed;
    std::string name;      // the first object's name afterwards
    const char* message;   // shown, or null
    bool recorded;
  };
  // 63 bytes is the longest name accepted; the case with 64 is refused with a message.
  const std::string longest(63, 'n');
  // The cases build on one another: after "ABC" is accepted, the empty and the 64-byte entries
  // must leave it standing. "ABC" against "abc" shows that case counts, and an object's own name
  // is no duplicate, though retyping it still records a step.
  const Case cases[] = {
      {"abc", "旧名", "对象重名，请重新命名!", false},
      {"ABC", "ABC", nullptr, true},
      {"ABC", "ABC", nullptr, true},  // its own name again
      {"", "ABC", nullptr, false},
      {std::string(64, 'n'), "ABC", "命名太长，请重新命名!", false},
      {longest, longest, nullptr, true},
  };
  for (const Case& c : cases) {
    Select({rect, round});
    const int steps = UndoCount();
    TypeRow("对象名称", c.typed.c_str());
    EXPECT_EQ(rect->GetObjectName(), c.name) << c.typed;
    EXPECT_STRNE(round->GetObjectName(), c.name.c_str()) << "only the first object is named";
    const std::vector<std::string> shown = ShownTexts();
    if (c.message) {
      EXPECT_EQ(shown, std::vector<std::string>{c.message}) << c.typed;
    } else {
      EXPECT_TRUE(shown.empty()) << c.typed;
    }
    EXPECT_EQ(UndoCount(), steps + (c.recorded ? 1 : 0)) << c.typed;
    EXPECT_EQ(ShownEditor(), 0u);
  }
  while (CViewWndTestPeer::History(*canvas_).CanUndo()) ASSERT_EQ(CViewWndTestPeer::History(*canvas_).Undo(), 1);
  // Three entries were recorded (twice "ABC", once the longest), and undoing them all leads back
  // to the name set at the start.
  EXPECT_STREQ(rect->GetObjectName(), "旧名");
  EXPECT_TRUE(Saved() == before);
}

TEST_F(ApplyTest, RotationAngles) {
  auto* rect = Work(0);
  struct Case {
    short shown;
    const char* typed;
    short angle;
    bool recorded;
  };
  // Whole turns are dropped and the fraction is cut: 725.8 - 720 = 5.8 gives 5, and -90 gives 270.
  // "360" ends at the 0 already shown but still records a step, while 45.0004 counts as unchanged.
  // Text that is no number gives 0; an empty entry keeps the angle.
  for (const Case& c : {Case{0, "-90", 270, true}, Case{0, "725.8", 5, true}, Case{45, "45.0004", 45, false},
                        Case{0, "360", 0, true}, Case{30, "abc", 0, true}, Case{30, "", 30, false},
                        Case{30, "1e300", 30, false} /* whole turns dropped at once */}) {
    // Set directly on the object, so each case starts from its own angle and not from the result
    // of the one before.
    rect->SetRotateAngle(c.shown);
    Select({rect});
    const int steps = UndoCount();
    TypeRow("旋转角度", c.typed);
    // For this entry only the range 0 to 359 and the one added step are checked. The angle and
    // recorded flag in its case are not used.
    if (std::string(c.typed) == "1e300") {
      EXPECT_EQ(UndoCount(), steps + 1);
      EXPECT_GE(rect->GetRotateAngle(), 0);
      EXPECT_LT(rect->GetRotateAngle(), 360);
      continue;
    }
    EXPECT_EQ(rect->GetRotateAngle(), c.angle) << c.typed;
    EXPECT_EQ(UndoCount(), steps + (c.recorded ? 1 : 0)) << c.typed;
    if (c.recorded) {
      EXPECT_EQ(TopUndoName(), "旋转角度");
    }
  }
}

TEST_F(ApplyTest, LinesTablesBusBarsAndPowerLinesKeepTheirAngle) {
  auto* table = new CGridObj();
  table->SetObjectRect(CFRect(300, 200, 360, 240));
  ASSERT_TRUE(CViewWndTestPeer::AddNewObject(*canvas_, table));
  CDevBusLine* bar = NewBusBar({40, 280}, {160, 280});
  ASSERT_TRUE(CViewWndTestPeer::AddNewObject(*canvas_, bar));
  CViewWndTestPeer::PushAddRmCommand(*canvas_);
  CBaseObj* rect = Work(0);
  CBaseObj* kept[] = {FirstOfShape(SHAPE_POLYLINE), FirstOfShape(SHAPE_POLYGON), FirstOfShape(SHAPE_LINKLINE),
                      FirstOfShape(SHAPE_POWERLINE), table, bar};
  // The rectangle shares the selection with the kinds that do not turn. Its 90 degrees prove that
  // the entry took effect, so the zeros below are not just an entry that was ignored. The polygon
  // is among those that keep their angle.
  Select({rect, kept[0], kept[1], kept[2], kept[3], kept[4], kept[5]});
  TypeRow("旋转角度", "90");
  EXPECT_EQ(rect->GetRotateAngle(), 90);
  for (CBaseObj* obj : kept) EXPECT_EQ(obj->GetRotateAngle(), 0) << obj->GetObjectShape();
}

TEST_F(ApplyTest, RotatedDeviceDragsItsLinkedLineEnds) {
  symbol_.Install();
  CPointDevice* device = symbol_.At(100, 250);
  ASSERT_TRUE(CViewWndTestPeer::AddNewObject(*canvas_, device));
  CViewWndTestPeer::PushAddRmCommand(*canvas_);
  // The line's third point, index 2, lies at (88, 252); this is the end joined to the device below
  // and followed through the rotation.
  CLinkLine* line = NewLinkLine({{30, 200}, {60, 240}, {88, 252}});
  ASSERT_TRUE(CViewWndTestPeer::AddNewObject(*canvas_, line));
  CViewWndTestPeer::InitLinkRecords(*canvas_, line);
  CFPoint end(88, 252);
  ASSERT_EQ(CViewWndTestPeer::LinkLinkLineToObject(*canvas_, line, &end, device, TRUE), 1);
  // Pushed before the snapshot, so the rotation is alone in the top step and its undo leaves the
  // link in place.
  CViewWndTestPeer::PushAddRmCommand(*canvas_);
  const Bytes before = Saved();
  const CFPoint was = device->GetLinkPoint(0);
  Select({device});
  TypeRow("旋转角度", "90");
  EXPECT_EQ(device->GetRotateAngle(), 90);
  const CFPoint now = device->GetLinkPoint(0);
  // Guards the checks that follow: had the connection point not moved, the line's end would match
  // it without having been dragged.
  EXPECT_GT(std::fabs(now.x - was.x) + std::fabs(now.y - was.y), 1.0) << "the connection point moved";
  EXPECT_NEAR(line->GetPointPos(2).x, now.x, 1e-6);
  EXPECT_NEAR(line->GetPointPos(2).y, now.y, 1e-6);
  EXPECT_EQ(CheckLinks(graph_.get()), "");
  ExpectUndoGives(before, "旋转角度");
  // The undo returns the dragged line end as well as the device, so both changes belong to the
  // same step.
  EXPECT_NEAR(line->GetPointPos(2).x, was.x, 1e-6);
}

TEST_F(ApplyTest, LineWidths) {
  auto* rect = Work(0);
  auto* round = Work(1);
  rect->SetLineStyle(CLineStyle(1, RGB(255, 0, 0), 2));
  round->SetLineStyle(CLineStyle(0, RGB(0, 0, 255), 5));
  // Display mode 0 to begin with; after the width entries the object must be in mode 1, keeping
  // its own style.
  round->SetDispMode(0);
  struct Case {
    const char* typed;
    short width;
  };
  // The width is held between 0 and 10: 15 gives 10, -3 gives 0, and a number too long for an
  // integer gives 10. Leading digits count ("4px" is 4) and text without any gives 0. An empty
  // entry also gives 0, unlike the angle row, where it changes nothing. Neighbouring cases expect
  // different widths, so a skipped entry cannot pass.
  for (const Case& c : {Case{"15", 10}, Case{"-3", 0}, Case{"7", 7}, Case{"abc", 0}, Case{"4px", 4}, Case{"", 0},
                        Case{"99999999999999999999", 10}}) {
    Select({rect, round});
    TypeRow("边框线宽", c.typed);
    EXPECT_EQ(rect->GetLineStyle().m_width, c.width) << c.typed;
    EXPECT_EQ(round->GetLineStyle().m_width, c.width) << c.typed;
  }
  // After seven widths each object still has its own style and colour, and the defaults below
  // follow rect, the first in the selection.
  EXPECT_EQ(rect->GetLineStyle().m_style, 1);
  EXPECT_EQ(rect->GetLineStyle().m_color, RGB(255, 0, 0));
  EXPECT_EQ(round->GetLineStyle().m_style, 0);
  EXPECT_EQ(round->GetLineStyle().m_color, RGB(0, 0, 255));
  EXPECT_EQ(round->IsSelfDispMode(), 1);
  EXPECT_EQ(g_EditorDefaults.m_LineStyle.m_style, 1);
  EXPECT_EQ(g_EditorDefaults.m_LineStyle.m_color, RGB(255, 0, 0));
  EXPECT_EQ(TopUndoName(), "线宽");
}

}  // namespace
