// The pages of the kinds: arcs and pies, gradients, clocks, power lines and texts, in single and
// in list mode.
#include <cstring>

#include "Drafton/pages/ArcDegreeDlg.h"
#include "Drafton/pages/ClockSetupDlg.h"
#include "Drafton/pages/ShadowDlg.h"
#include "Drafton/pages/SpecLineAttr.h"
#include "Drafton/pages/TextEditDlg.h"
#include "PagesFixture.h"
#include "graph/ClockObj.h"
#include "graph/DevPowerLine.h"
#include "graph/Ellipse.h"
#include "graph/EllipseArc.h"
#include "graph/Pie.h"
#include "graph/SpecialLine.h"
#include "graph/TextObj.h"
#include "ViewWndTestPeer.h"

// Checks that what is entered on the pages of the object property dialog reaches the drawn
// objects, and that untouched or refused values do not. Each test adds objects, queues page edits
// through OnPage, queues the closing buttons and any answers to nested dialogs, and only then
// calls Run, which opens the dialog and plays the queue. Locals captured by reference are
// therefore filled during Run and may be read only after it. Run with one object tests single
// mode; a second argument with several objects tests list mode, where the objects start with
// differing values so that an unwanted overwrite shows up.
class KindPagesTest : public PagesTest {
 protected:
  // Queues an edit for the page of type Page, which is looked up only when the step runs, because
  // no dialog exists yet at the time of the call.
  template <class Page>
  static void OnPage(std::function<void(Page*)> edit) {
    // The function is captured by value since the parameter is gone before Run plays the step.
    // Variables that the edit itself holds by reference must still live until Run returns.
    Do([edit](CObjectPropertyDlg& d) { edit(Find<Page>(d)); });
  }
  // Makes a horizontal two-point line from x 20 to x 200; y keeps several lines apart.
  CDevPowerLine* NewLine(double y) {
    auto* line = new CDevPowerLine();
    FPOINT points[2] = {{20, y}, {200, y}};
    line->SetLineData(points, 2);
    return Add(line);
  }
  CTextObj* NewText(double y, const char* face, int height) {
    auto* text = Add(new CTextObj(CFRect(20, y, 120, y + 20)));
    text->SetText("文字");
    // This is a local copy of the font, so the changes count only once SetLogFont hands it back.
    // The other font fields keep what the text had.
    LOGFONT font = text->GetLogFont();
    std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", face);
    font.lfHeight = height;
    text->SetLogFont(font);
    return text;
  }
};

// Angles are stored as typed, without wrapping: 500 stays 500 and -360 stays -360. The cases share
// one arc, so each starts from the values the previous one wrote.
TEST_F(KindPagesTest, ArcAngles) {
  auto* arc = Add(new CEllipseArc(CFRect(20, 200, 80, 260)));
  struct Case {
    const char* start;
    const char* end;
    int startAfter, endAfter;
  } cases[] = {{"45", "135", 45, 135}, {"-360", "360", -360, 360}, {"0", "500", 0, 500}};
  arc->SetStartDegree(45);
  arc->SetEndDegree(135);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    std::string shownStart;
    OnPage<CArcDegreeDlg>([&](CArcDegreeDlg* p) {
      shownStart = Text(p, IDC_ARC_START);
      SetText(p, IDC_ARC_START, c.start);
      SetText(p, IDC_ARC_END, c.end);
    });
    PressOk();
    // Read after the steps are queued but before Run, so this is still the old angle, the one the
    // page must show on opening: 45 for the second case, -360 for the third.
    const int before = arc->GetStartDegree();
    EXPECT_EQ(IDOK, Run(arc));
    EXPECT_EQ(std::to_string(before), shownStart);
    EXPECT_EQ(c.startAfter, arc->GetStartDegree());
    EXPECT_EQ(c.endAfter, arc->GetEndDegree());
  }
  // Three pies: only the end angle changed, each keeps its own start.
  std::vector<CBaseObj*> pies;
  for (int i = 0; i < 3; ++i) {
    auto* pie = Add(new CPie(CFRect(100 + 40 * i, 200, 130 + 40 * i, 230)));
    // The starts are 10, 20 and 30 while the end is 90 for all, so a page that wrote its own start
    // to the whole list would be caught.
    pie->SetStartDegree(10 * (i + 1));
    pie->SetEndDegree(90);
    pies.push_back(pie);
  }
  OnPage<CArcDegreeDlg>([](CArcDegreeDlg* p) { SetText(p, IDC_ARC_END, "200"); });
  PressOk();
  Run(pies[0], pies);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(10 * (i + 1), static_cast<CPie*>(pies[i])->GetStartDegree());
    EXPECT_EQ(200, static_cast<CPie*>(pies[i])->GetEndDegree());
  }
}

TEST_F(KindPagesTest, GradientTypeEnablesItsLists) {
  auto* rect = Add(new CRectObj(FRECT{20, 200, 80, 240}));
  rect->SetShadowDirection(0);
  // A snapshot of the page: the texts selected in the type and direction lists, then whether the
  // direction list (direction_) and the three colour lists are enabled.
  struct State {
    std::string type, direction;
    bool direction_, c1, c2, c3;
    bool operator==(const State& o) const {
      return type == o.type && direction == o.direction && direction_ == o.direction_ && c1 == o.c1 && c2 == o.c2 && c3 == o.c3;
    }
  };
  auto state = [](CShadowDlg* p) {
    return State{SelectedText(p, IDC_SHADOW_TYPE), SelectedText(p, IDC_SHADOW_DIRECTION), Enabled(p, IDC_SHADOW_DIRECTION),
                 Enabled(p, IDC_SHADOW_COLOR1), Enabled(p, IDC_SHADOW_COLOR2), Enabled(p, IDC_SHADOW_COLOR3)};
  };
  std::vector<State> seen;
  OnPage<CShadowDlg>([&](CShadowDlg* p) {
    seen.push_back(state(p));
    // Picked while the type is still "无渐变". The next snapshot expects "上到下" again, so this choice
    // must not survive the change of type.
    Choose(p, IDC_SHADOW_DIRECTION, "左到右");
    Choose(p, IDC_SHADOW_TYPE, "两色渐变");
    seen.push_back(state(p));
    Choose(p, IDC_SHADOW_TYPE, "三色渐变");
    seen.push_back(state(p));
    // Picked after the last change of type, so this is the direction that OK writes, as value 4.
    Choose(p, IDC_SHADOW_DIRECTION, "中心到边");
  });
  PressOk();
  Run(rect);
  const std::vector<State> expected = {{"无渐变", "上到下", false, false, false, false},
                                       {"两色渐变", "上到下", true, true, true, false},
                                       {"三色渐变", "上到下", true, true, true, true}};
  ASSERT_EQ(expected.size(), seen.size());
  for (size_t i = 0; i < seen.size(); ++i) {
    EXPECT_TRUE(expected[i] == seen[i]) << i << " " << seen[i].type << " " << seen[i].direction << " " << seen[i].direction_
                                        << seen[i].c1 << seen[i].c2 << seen[i].c3;
  }
  EXPECT_EQ(2, rect->GetShadowType());
  EXPECT_EQ(4, rect->GetShadowDirection());

  // "无渐变" writes type 0 and keeps the rest.
  OnPage<CShadowDlg>([](CShadowDlg* p) { Choose(p, IDC_SHADOW_TYPE, "无渐变"); });
  PressOk();
  Run(rect);
  EXPECT_EQ(0, rect->GetShadowType());
  EXPECT_EQ(4, rect->GetShadowDirection());
}

TEST_F(KindPagesTest, EllipseGradient) {
  auto* ellipse = Add(new CEllipse(CFRect(20, 200, 80, 240)));
  ellipse->SetShadowType(1);
  // An ellipse is offered a single direction, so the stored 3 has no entry. The page falls back to
  // "上到下", and OK writes 0 although nobody touched the list.
  ellipse->SetShadowDirection(3);
  int types = 0, directions = 0;
  std::string direction;
  OnPage<CShadowDlg>([&](CShadowDlg* p) {
    types = static_cast<int>(::SendMessage(Ctl(p, IDC_SHADOW_TYPE), CB_GETCOUNT, 0, 0));
    directions = static_cast<int>(::SendMessage(Ctl(p, IDC_SHADOW_DIRECTION), CB_GETCOUNT, 0, 0));
    direction = SelectedText(p, IDC_SHADOW_DIRECTION);
  });
  PressOk();
  Run(ellipse);
  EXPECT_EQ(2, types);
  EXPECT_EQ(1, directions);
  EXPECT_EQ("上到下", direction);
  EXPECT_EQ(0, ellipse->GetShadowDirection());
}

TEST_F(KindPagesTest, GradientListMode) {
  std::vector<CBaseObj*> rects;
  for (int i = 0; i < 3; ++i) {
    auto* r = Add(new CRectObj(FRECT{20.0 + 50 * i, 200, 60.0 + 50 * i, 240}));
    r->SetShadowType(static_cast<unsigned char>(i % 3));
    r->SetShadowDirection(static_cast<unsigned char>(i));
    r->SetShadowColor1(0x10 + i);
    r->SetShadowColor2(0x0000FF);
    r->SetShadowColor3(0x20 + i);
    rects.push_back(r);
  }
  // The types are now 1, 1 and 2. The first rectangle is the one the dialog is opened on, and with
  // type 0 its direction and colour lists would start disabled.
  static_cast<CRectObj*>(rects[0])->SetShadowType(1);
  OnPage<CShadowDlg>([](CShadowDlg* p) {
    Choose(p, IDC_SHADOW_DIRECTION, "中心到边");
    ChooseData(p, IDC_SHADOW_COLOR2, 0x00FF00);
  });
  PressOk();
  Run(rects[0], rects);
  for (int i = 0; i < 3; ++i) {
    auto* r = static_cast<CRectObj*>(rects[i]);
    // Only the direction and the second colour were chosen, so the types stay 1, 1, 2 and the
    // other two colours keep their per-rectangle values, such as 0x11 and 0x21 for the second one.
    EXPECT_EQ(i == 0 ? 1 : i % 3, r->GetShadowType());
    EXPECT_EQ(4, r->GetShadowDirection());
    EXPECT_EQ(0x10u + i, r->GetShadowColor1());
    EXPECT_EQ(0x00FF00u, r->GetShadowColor2());
    EXPECT_EQ(0x20u + i, r->GetShadowColor3());
  }
}

TEST_F(KindPagesTest, Clock) {
  // One clock: every flag and both colours.
  auto* clock = Add(new CClockObj(CFRect(20, 200, 120, 230)));
  OnPage<CClockSetupDlg>([](CClockSetupDlg* p) {
    // Click toggles the box, so the year flag goes from its initial 1 to 0. The BM_SETCHECK
    // messages below set a state outright and send no click notification, so the page has to pick
    // up those two boxes by their state.
    Click(p, IDC_CLOCK_YEAR);
    ::SendMessage(Ctl(p, IDC_CLOCK_COLONS), BM_SETCHECK, BST_UNCHECKED, 0);
    ::SendMessage(Ctl(p, IDC_CLOCK_UNITS), BM_SETCHECK, BST_CHECKED, 0);
    Click(p, IDC_CLOCK_FORECOLOR);
    Click(p, IDC_CLOCK_SHADOWCOLOR);
  });
  // The answers are consumed in the order of the clicks, so the foreground colour must be queued
  // before the shadow colour.
  compat::modal::QueueAnswer(IDOK, "0,0,255");    // the foreground colour dialog
  compat::modal::QueueAnswer(IDOK, "0,128,0");    // the shadow colour dialog
  PressOk();
  EXPECT_EQ(IDOK, Run(clock));
  EXPECT_EQ(0, clock->GetDispYearFlag());
  EXPECT_EQ(1, clock->GetDispTimeType());
  // The foreground colour is kept in the line style and the shadow colour in the brush style.
  EXPECT_EQ(RGB(0, 0, 255), clock->GetLineStyle().m_color);
  EXPECT_EQ(RGB(0, 128, 0), clock->GetBrushStyle().m_color);

  // Three clocks: only the flags the user changed, never the colours; a box ticked and unticked
  // again counts as unchanged.
  std::vector<CBaseObj*> clocks;
  for (int i = 0; i < 3; ++i) {
    auto* c = Add(new CClockObj(CFRect(20 + 110 * i, 240, 120 + 110 * i, 270)));
    // The week flags are 0, 1, 0 and must come out the same, since that box is not touched.
    c->SetDispWeekFlag(static_cast<unsigned char>(i % 2));
    c->GetLineStyle().m_color = 0x111111;
    clocks.push_back(c);
  }
  OnPage<CClockSetupDlg>([](CClockSetupDlg* p) {
    Click(p, IDC_CLOCK_YEAR);
    Click(p, IDC_CLOCK_DATE);
    Click(p, IDC_CLOCK_DATE);
    Click(p, IDC_CLOCK_FORECOLOR);
  });
  // The click still opens the colour dialog in list mode, so it needs an answer even though the
  // chosen red must not reach the clocks.
  compat::modal::QueueAnswer(IDOK, "255,0,0");
  PressOk();
  Run(clocks[0], clocks);
  for (int i = 0; i < 3; ++i) {
    auto* c = static_cast<CClockObj*>(clocks[i]);
    EXPECT_EQ(0, c->GetDispYearFlag());
    EXPECT_EQ(1, c->GetDispDateFlag());
    EXPECT_EQ(i % 2, c->GetDispWeekFlag());
    EXPECT_EQ(0x111111u, c->GetLineStyle().m_color);
  }
}

TEST_F(KindPagesTest, SpecialLineChecksInOrder) {
  // One row of page input. An arrow type of 0 means no arrow, and that arrow's fields are then not
  // checked; with "静止" the step and spacing are not checked either. The rows probe the limits: a
  // length of 0 or 65536 is refused, an angle of 0 or 65535 passes, a flow step of 0 is refused
  // and a spacing of 65535 passes. When both arrows are wrong, only the front one is reported.
  struct Case {
    const char* what;
    int frontType, rearType;
    const char *frontLength, *frontAngle, *rearLength, *rearAngle, *flow, *step, *space;
    const char* message;  // null: accepted
  } cases[] = {
      {"front length 0", 1, 0, "0", "30", "5", "30", "静止", "1", "1", "前箭头参数不合法"},
      {"front angle -1", 1, 0, "10", "-1", "5", "30", "静止", "1", "1", "前箭头参数不合法"},
      {"front length 65536", 1, 0, "65536", "30", "5", "30", "静止", "1", "1", "前箭头参数不合法"},
      {"front angle 0 accepted", 1, 0, "10", "0", "5", "30", "静止", "1", "1", nullptr},
      {"no front arrow: its fields unchecked", 0, 2, "0", "-5", "7", "65535", "静止", "0", "0", nullptr},
      {"rear length 0", 0, 2, "9", "30", "0", "30", "静止", "1", "1", "后箭头参数不合法"},
      {"front before rear", 1, 2, "0", "30", "0", "30", "静止", "1", "1", "前箭头参数不合法"},
      {"flow step 0", 0, 0, "9", "30", "9", "30", "流动", "0", "4", "流动参数不合法"},
      {"flow spacing 70000", 0, 0, "9", "30", "9", "30", "流动", "3", "70000", "流动参数不合法"},
      {"flow accepted", 0, 0, "9", "30", "9", "30", "流动", "3", "65535", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* line = NewLine(250);
    line->SetFrontArrowType(static_cast<ARROW_TYPE>(c.frontType));
    line->SetRearArrowType(static_cast<ARROW_TYPE>(c.rearType));
    // Taken after the arrow types are set, so that this preparation does not count as a change.
    const Bytes before = Saved();
    // Stays true for accepted rows, where the comparison is not made.
    bool unchanged = true;
    OnPage<CSpecLineAttr>([&](CSpecLineAttr* p) {
      SetText(p, IDC_SPEC_FRONT_LENGTH, c.frontLength);
      SetText(p, IDC_SPEC_FRONT_ANGLE, c.frontAngle);
      SetText(p, IDC_SPEC_REAR_LENGTH, c.rearLength);
      SetText(p, IDC_SPEC_REAR_ANGLE, c.rearAngle);
      Choose(p, IDC_SPEC_FLOW, c.flow);
      SetText(p, IDC_SPEC_STEP, c.step);
      SetText(p, IDC_SPEC_SPACE, c.space);
    });
    PressOk();
    // A refused OK shows a message box and leaves the dialog open. The saved bytes are compared
    // after the box is answered but before Cancel, which proves that the refused OK wrote nothing,
    // rather than that Cancel undid it.
    if (c.message) {
      AnswerBox();
      Do([&](CObjectPropertyDlg&) { unchanged = Saved() == before; });
      PressCancel();
    }
    EXPECT_EQ(c.message ? IDCANCEL : IDOK, Run(line));
    const std::vector<std::string> shown = ShownTexts();
    EXPECT_EQ(c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{}, shown);
    EXPECT_TRUE(unchanged);
    // Takes the line off the canvas so that the next row starts without it.
    CViewWndTestPeer::RemoveObject(*canvas_, line, FALSE);
  }
}

TEST_F(KindPagesTest, SpecialLineWrites) {
  // "静止" writes only the flag of the flow values.
  auto* line = NewLine(250);
  line->SetFlow(1);
  line->SetFlowStep(5);
  line->SetFlowPointSpace(9);
  OnPage<CSpecLineAttr>([](CSpecLineAttr* p) {
    Choose(p, IDC_SPEC_FLOW, "静止");
    // A step of 0 would be refused for a flowing line. With "静止" it is neither checked nor
    // written, so the line keeps 5 and 9.
    SetText(p, IDC_SPEC_STEP, "0");
  });
  PressOk();
  EXPECT_EQ(IDOK, Run(line));
  EXPECT_EQ((std::vector<int>{0, 5, 9}), (std::vector<int>{line->IsFlow(), line->GetFlowStep(), line->GetFlowPointSpace()}));

  // The picker's answer sets the kind, the caption and the fields' state; OK writes it.
  std::string caption;
  bool fields = false;
  OnPage<CSpecLineAttr>([&](CSpecLineAttr* p) {
    Click(p, IDC_SPEC_FRONT_ARROW);
    // Stands in for the picker's answer: the first value is the arrow kind, the second the end of
    // the line, 1 for front and 2 for rear.
    p->SendMessage(WM_APP + 18, 3, 1);
    caption = Text(p, IDC_SPEC_FRONT_ARROW);
    fields = Enabled(p, IDC_SPEC_FRONT_LENGTH) && Enabled(p, IDC_SPEC_FRONT_ANGLE);
    SetText(p, IDC_SPEC_FRONT_LENGTH, "14");
    SetText(p, IDC_SPEC_FRONT_ANGLE, "25");
  });
  PressOk();
  Run(line);
  EXPECT_EQ("实心开口箭头", caption);
  EXPECT_TRUE(fields);
  EXPECT_EQ((std::vector<int>{3, 14, 25}), (std::vector<int>{line->GetFrontArrowType(), line->GetFrontLength(), line->GetFrontDegree()}));
}

TEST_F(KindPagesTest, SpecialLineListMode) {
  auto* a = NewLine(200);
  auto* b = NewLine(220);
  auto* rect = Add(new CRectObj(FRECT{20, 230, 60, 240}));
  auto* c = NewLine(250);
  a->SetRearLength(11);
  b->SetRearLength(22);
  c->SetRearLength(33);
  // With zero step and spacing this line could not flow, so it must take 2 and 6 from the page.
  b->SetFlowPointSpace(0);
  b->SetFlowStep(0);
  // Only the rear kind and the flow turned on: each line keeps its own lengths; a line without a
  // step or spacing gets the page's so its flow can run; the walk stops at the rectangle.
  OnPage<CSpecLineAttr>([](CSpecLineAttr* p) {
    p->SendMessage(WM_APP + 18, 4, 2);  // no picker opened: the rear arrow
    Choose(p, IDC_SPEC_FLOW, "流动");
    SetText(p, IDC_SPEC_STEP, "2");
    SetText(p, IDC_SPEC_SPACE, "6");
  });
  // Set before Run opens the dialog, so the page already shows 2 and 6 and the queued texts merely
  // repeat them. The second line must get them all the same.
  a->SetFlowStep(2);
  a->SetFlowPointSpace(6);
  PressOk();
  // The rectangle sits before the last line, so that line must keep arrow type 0 and no flow.
  EXPECT_EQ(IDOK, Run(a, {a, b, rect, c}));
  EXPECT_EQ((std::vector<int>{4, 4, 0}), (std::vector<int>{a->GetRearArrowType(), b->GetRearArrowType(), c->GetRearArrowType()}));
  EXPECT_EQ((std::vector<int>{11, 22, 33}), (std::vector<int>{a->GetRearLength(), b->GetRearLength(), c->GetRearLength()}));
  EXPECT_EQ((std::vector<int>{1, 2, 6}), (std::vector<int>{b->IsFlow(), b->GetFlowStep(), b->GetFlowPointSpace()}));
  EXPECT_EQ(0, c->IsFlow());

  // A spacing of 0 is refused in list mode too.
  OnPage<CSpecLineAttr>([](CSpecLineAttr* p) { SetText(p, IDC_SPEC_SPACE, "0"); });
  PressOk();
  AnswerBox();
  PressCancel();
  EXPECT_EQ(IDCANCEL, Run(a, {a, b}));
  EXPECT_EQ(std::vector<std::string>{"流动参数不合法"}, ShownTexts());
  EXPECT_EQ(6, a->GetFlowPointSpace());
}

TEST_F(KindPagesTest, TextAlignmentAndFormat) {
  auto* text = NewText(200, "宋体", 14);
  // The alignment is recognised despite the extra 0x100, and OK drops that bit: 0x125 goes in and
  // 0x25 comes out, though the alignment list is only read.
  text->SetFormat(0x25 | 0x100);
  std::string align, font;
  OnPage<CTextEditDlg>([&](CTextEditDlg* p) {
    align = SelectedText(p, IDC_TEXT_ALIGN);
    font = Text(p, IDC_TEXT_FONTNAME);
    Choose(p, IDC_TEXT_STYLE, "四周阴影");
    Choose(p, IDC_TEXT_DIRECTION, "右下");
    SetText(p, IDC_TEXT_WIDTH, "3");
    SetText(p, IDC_TEXT_CONTENT, "进线");
  });
  PressOk();
  Run(text);
  EXPECT_EQ("中对齐", align);
  // The page shows the font as face and named size; a height of 14 reads as "五号".
  EXPECT_EQ("宋体,五号", font);
  EXPECT_EQ(0x25u, text->GetFormat());
  // "四周阴影" is the glow all around the letters, style 3 (the directed shadow is 4).
  EXPECT_EQ((std::vector<unsigned>{3, 2, 3}), (std::vector<unsigned>{text->GetTextStyle(), text->GetTextDir(), text->GetTextShadowWidth()}));
  EXPECT_EQ(CString("进线"), text->GetText());
}

TEST_F(KindPagesTest, TextListMode) {
  auto* a = NewText(200, "宋体", 14);
  auto* b = NewText(230, "黑体", 20);
  a->SetTextDir(0);
  // Only the second text gets style 2, which must still be there at the end.
  b->SetTextStyle(2);
  // A new colour keeps each text's font; a new direction is all that changes besides.
  OnPage<CTextEditDlg>([](CTextEditDlg* p) {
    Click(p, IDC_TEXT_COLOR);
    Choose(p, IDC_TEXT_DIRECTION, "下");
  });
  compat::modal::QueueAnswer(IDOK, "0,0,255");
  PressOk();
  Run(a, {a, b});
  EXPECT_EQ((std::vector<unsigned long>{RGB(0, 0, 255), RGB(0, 0, 255)}), (std::vector<unsigned long>{a->GetTextColor(), b->GetTextColor()}));
  // The page is opened on the first text, with "宋体" at 14. Writing its whole font along with the
  // colour would turn this text's "黑体" at 20 into that.
  EXPECT_STREQ("黑体", b->GetLogFont().lfFaceName);
  EXPECT_EQ(20, b->GetLogFont().lfHeight);
  EXPECT_EQ((std::vector<unsigned>{5, 5}), (std::vector<unsigned>{a->GetTextDir(), b->GetTextDir()}));
  EXPECT_EQ(2u, b->GetTextStyle());
}
