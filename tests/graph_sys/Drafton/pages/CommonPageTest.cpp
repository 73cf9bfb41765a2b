// The general page: what it shows and writes for one object, what a list gets (only the parts the
// user changed), the name checks, the controls each kind disables, the editor defaults an apply
// sets, and the keys a page swallows.
#include <cstring>

#include "Drafton/EditorDefaults.h"
#include "PagesFixture.h"
#include "compat/wnd/input_driver.h"
#include "graph/ClockObj.h"

// Drives the general page through the real property dialog. A test builds objects on the sample
// display and queues steps with Edit and Do, button presses and message box answers. Only then
// does it call Run, which opens the dialog and plays the steps in that order. Results read inside
// a step reach the test through captured references, so they mean something only after Run has
// returned. The tests then compare the objects, the editor defaults and the texts of the boxes
// shown.
class CommonPageTest : public PagesTest {
 protected:
  static CCommonPage* Common(CObjectPropertyDlg& d) { return Find<CCommonPage>(d); }
  // The callback is copied into the queued step, but locals it captures by reference have to live
  // until Run returns.
  static void Edit(std::function<void(CCommonPage*)> edit) {
    Do([edit](CObjectPropertyDlg& d) { edit(Common(d)); });
  }
  // Always 30 wide and 20 high, so NewRect(50, 200) covers 50 to 80 and 200 to 220; expected
  // coordinates further down rest on these sizes.
  CRectObj* NewRect(double x, double y) { return Add(new CRectObj(FRECT{x, y, x + 30, y + 20})); }
};

TEST_F(CommonPageTest, RectangleShownAsWholeNumbersAndWrittenBackSo) {
  auto* rect = NewRect(0, 0);
  // The fractions tell cutting from rounding: 110.9 has to show as 110, where rounding would give
  // 111.
  rect->SetObjectRect(CFRect(10.6, 20.4, 110.9, 80.2));
  std::vector<std::string> shown;
  Edit([&](CCommonPage* p) {
    for (int id : {IDC_COMMON_X1, IDC_COMMON_Y1, IDC_COMMON_X2, IDC_COMMON_Y2}) shown.push_back(Text(p, id));
  });
  // No field was edited, yet OK still writes the four shown texts back, so the right side goes
  // from 110.9 to 110.
  PressOk();
  EXPECT_EQ(IDOK, Run(rect));
  EXPECT_EQ((std::vector<std::string>{"10", "20", "110", "80"}), shown);
  const CFRect r = rect->GetObjectRect();
  EXPECT_EQ((std::vector<double>{10, 20, 110, 80}), (std::vector<double>{r.left, r.top, r.right, r.bottom}));
}

TEST_F(CommonPageTest, SingleObjectGetsEverything) {
  auto* rect = NewRect(50, 200);
  // Copies rather than references, taken before the dialog runs, so that a change to the global
  // defaults would show in the comparison at the end.
  const CLineStyle defaultPen = g_EditorDefaults.m_LineStyle;
  const CBrushStyle defaultFill = g_EditorDefaults.m_BrushStyle;
  Edit([](CCommonPage* p) {
    SetText(p, IDC_COMMON_NAME, "进线柜");
    SetText(p, IDC_COMMON_ANGLE, "90");
    Click(p, IDC_COMMON_LOCK);
    Click(p, IDC_COMMON_FOLLOW);
    SetText(p, IDC_COMMON_WIDTH, "3");
    ChooseData(p, IDC_COMMON_LINESTYLE, 2);  // "点线"
    // Colours are COLORREF values with blue in the high byte: 0x00FF00 is green, and 0xFF0000 in
    // the next choice is blue.
    ChooseData(p, IDC_COMMON_LINECOLOR, 0x00FF00);
    ChooseData(p, IDC_COMMON_BACKCOLOR, 0xFF0000);
    ChooseData(p, IDC_COMMON_HATCH, 2);
    // A click toggles the box. A new rectangle starts out transparent, so a single click has to
    // leave the hollow flag at 0.
    Click(p, IDC_COMMON_TRANSPARENT);
    // A typed fraction survives: the right side goes from 80 to 95.5, although the page shows
    // stored coordinates as whole numbers.
    SetText(p, IDC_COMMON_X2, "95.5");
  });
  PressOk();
  EXPECT_EQ(IDOK, Run(rect));
  EXPECT_STREQ("进线柜", rect->GetObjectName());
  EXPECT_EQ(90, rect->GetRotateAngle());
  EXPECT_TRUE(rect->IsLock());
  EXPECT_EQ(0, rect->IsSelfDispMode()) << "属性随层 ticked: the style follows the layer";
  const CLineStyle& pen = rect->GetLineStyle();
  EXPECT_EQ((std::vector<long>{3, 2, 0x00FF00}), (std::vector<long>{pen.m_width, pen.m_style, static_cast<long>(pen.m_color)}));
  const CBrushStyle& fill = rect->GetBrushStyle();
  EXPECT_EQ(0xFF0000u, fill.m_color);
  EXPECT_EQ(2, fill.m_style);
  EXPECT_EQ(0, fill.m_hollowFlag) << "transparency was unticked";
  EXPECT_DOUBLE_EQ(95.5, rect->GetObjectRect().right);
  // The defaults for new objects are not the page's to set.
  EXPECT_EQ(defaultPen.m_style, g_EditorDefaults.m_LineStyle.m_style);
  EXPECT_EQ(defaultPen.m_color, g_EditorDefaults.m_LineStyle.m_color);
  EXPECT_EQ(defaultFill.m_color, g_EditorDefaults.m_BrushStyle.m_color);
}

// A style without an entry in its list opens with nothing selected and stays the object's.
TEST_F(CommonPageTest, StyleWithoutAnEntryIsKept) {
  auto* rect = NewRect(50, 200);
  rect->GetLineStyle().m_style = 7;
  rect->GetBrushStyle().m_style = 9;
  // Both start at 0, a valid index, so the -1 expected later can only have come from the page.
  int penSelection = 0, hatchSelection = 0;
  Edit([&](CCommonPage* p) {
    penSelection = SelectedIndex(p, IDC_COMMON_LINESTYLE);
    hatchSelection = SelectedIndex(p, IDC_COMMON_HATCH);
  });
  // OK with nothing selected must not turn the empty selection into a style: 7 and 9 have to come
  // through unchanged.
  PressOk();
  Run(rect);
  EXPECT_EQ(-1, penSelection);
  EXPECT_EQ(-1, hatchSelection);
  EXPECT_EQ(7, rect->GetLineStyle().m_style);
  EXPECT_EQ(9, rect->GetBrushStyle().m_style);
}

TEST_F(CommonPageTest, ListModeWritesOnlyWhatChanged) {
  // The two objects differ in position, pen and visibility, so a value copied from one to the
  // other by mistake is noticed.
  struct Objects {
    CRectObj* a;
    CRectObj* b;
  };
  struct Case {
    const char* what;
    std::function<void(CCommonPage*)> edit;
    std::function<void(const Objects&)> check;
  } cases[] = {
      {"lock only",
       [](CCommonPage* p) { Click(p, IDC_COMMON_LOCK); },
       [](const Objects& o) {
         for (CRectObj* r : {o.a, o.b}) EXPECT_TRUE(r->IsLock());
         EXPECT_FALSE(o.b->IsObjectVisible()) << "the second stays hidden";
         EXPECT_EQ(4, o.b->GetLineStyle().m_width);
         // The second rectangle keeps its own left side of 300; taking the first one's coordinates
         // would make it 100.
         EXPECT_DOUBLE_EQ(300, o.b->GetObjectRect().left);
       }},
      {"X1: the same rectangle for all",
       [](CCommonPage* p) { SetText(p, IDC_COMMON_X1, "5"); },
       [](const Objects& o) {
         const CFRect a = o.a->GetObjectRect(), b = o.b->GetObjectRect();
         // Changing one coordinate writes all four. The first rectangle was 100, 200, 130, 220, so
         // typing 5 gives 5, 200, 130, 220, and the second leaves 300, 250 for the same place.
         EXPECT_EQ((std::vector<double>{5, 200, 130, 220}), (std::vector<double>{a.left, a.top, a.right, a.bottom}));
         EXPECT_EQ((std::vector<double>{b.left, b.top, b.right, b.bottom}), (std::vector<double>{a.left, a.top, a.right, a.bottom}));
       }},
      {"border colour: each keeps its width and style",
       [](CCommonPage* p) { ChooseData(p, IDC_COMMON_LINECOLOR, 0xFF0000); },
       [](const Objects& o) {
         EXPECT_EQ((std::vector<long>{0xFF0000, 1, 0}), (std::vector<long>{static_cast<long>(o.a->GetLineStyle().m_color), o.a->GetLineStyle().m_width, o.a->GetLineStyle().m_style}));
         // Read as colour, width, style: only the colour is new, while 4 and 3 are the second
         // object's own pen from the setup below.
         EXPECT_EQ((std::vector<long>{0xFF0000, 4, 3}), (std::vector<long>{static_cast<long>(o.b->GetLineStyle().m_color), o.b->GetLineStyle().m_width, o.b->GetLineStyle().m_style}));
         EXPECT_FALSE(o.b->IsObjectVisible());
       }},
      {"fill colour: each keeps its hatch and transparency",
       [](CCommonPage* p) { ChooseData(p, IDC_COMMON_BACKCOLOR, 0x00FFFF); },
       [](const Objects& o) {
         EXPECT_EQ(0x00FFFFu, o.b->GetBrushStyle().m_color);
         EXPECT_EQ(4, o.b->GetBrushStyle().m_style);
         EXPECT_EQ(0, o.b->GetBrushStyle().m_hollowFlag);
       }},
  };
  // Each case gets two fresh rectangles, so an edit made by one case cannot satisfy the check of
  // the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Objects o{NewRect(100, 200), NewRect(300, 250)};
    o.a->SetLineStyle(CLineStyle(0, 0x000000, 1));
    // The arguments are style, colour, width, as the border case confirms by finding width 4 and
    // style 3.
    o.b->SetLineStyle(CLineStyle(3, 0x808080, 4));
    o.b->SetObjectVisible(0);
    CBrushStyle hatched(0x0000FF, 4);
    hatched.m_hollowFlag = 0;
    o.b->SetBrushStyle(hatched);
    bool buttonsOff = false;
    Edit([&](CCommonPage* p) {
      // The state is read before the case's edit, so it shows how the page opens for a list:
      // script and hotlink are both off.
      buttonsOff = !Enabled(p, IDC_COMMON_SCRIPT) && !Enabled(p, IDC_COMMON_HOTLINK);
      c.edit(p);
    });
    PressOk();
    // The page starts from the first object's values; the X1 case depends on that for the three
    // coordinates it leaves alone.
    EXPECT_EQ(IDOK, Run(o.a, {o.a, o.b}));
    EXPECT_TRUE(buttonsOff);
    c.check(o);
  }
}

TEST_F(CommonPageTest, NameChecks) {
  auto* rect = NewRect(50, 200);
  auto* other = NewRect(90, 200);
  other->SetObjectName("1号变压器");
  struct Case {
    std::string name;
    std::vector<std::string> warnings;  // when the field loses the focus
    // Set when OK itself turns the name down, as opposed to a warning that still lets the name
    // through.
    bool refusedAtOk;
  } cases[] = {
      {"2号变压器", {}, false},
      {"1号变压器", {"对象重名，请重新命名!"}, false},
      {"", {"对象重名，请重新命名!"}, false},  // an unnamed sample object has the same empty name
      {std::string(33, 'a'), {"命名太长，请重新命名!"}, false},
      {std::string(63, 'b'), {"命名太长，请重新命名!"}, false},
      {std::string(64, 'c'), {"命名太长，请重新命名!"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts from the same unique, non-empty name, so a name that was not written shows
    // up as this one.
    rect->SetObjectName("旧名");
    // The check runs when the name field loses the focus, so the step enters the field, types, and
    // moves on to X1.
    Edit([&](CCommonPage* p) {
      ::SetFocus(Ctl(p, IDC_COMMON_NAME));
      SetText(p, IDC_COMMON_NAME, c.name);
      ::SetFocus(Ctl(p, IDC_COMMON_X1));
    });
    // One answer per expected warning, queued ahead of OK because these boxes appear while the
    // focus is moving.
    for (size_t i = 0; i < c.warnings.size(); ++i) AnswerBox();
    // Lengths 33 and 63 only warn and are stored whole, while 64 is refused at OK. That case sees
    // the same text twice, once on leaving the field and once at OK, then needs a shorter name and
    // a second OK.
    if (c.refusedAtOk) {
      PressOk();
      AnswerBox();
      Edit([](CCommonPage* p) { SetText(p, IDC_COMMON_NAME, "短名"); });
    }
    PressOk();
    EXPECT_EQ(IDOK, Run(rect));
    std::vector<std::string> expected = c.warnings;
    if (c.refusedAtOk) expected.push_back("命名太长，请重新命名!");
    EXPECT_EQ(expected, ShownTexts());
    EXPECT_EQ(c.refusedAtOk ? std::string("短名") : c.name, std::string(rect->GetObjectName()));
  }
}

// A changed coordinate is read whole: text that is no decimal number is refused at OK with the
// dialog left open on it, and nothing is written until it reads.
TEST_F(CommonPageTest, ACoordinateThatIsNoNumberIsRefused) {
  auto* rect = NewRect(50, 200);
  // A lenient parser would take some of these: strtod stops before "mm", reads "0x10" as
  // hexadecimal and accepts "nan", while "1e400" is beyond the range of a double.
  for (const char* typed : {"95.5mm", "0x10", "nan", "", "1e400"}) {
    SCOPED_TRACE(typed);
    Edit([typed](CCommonPage* p) { SetText(p, IDC_COMMON_X2, typed); });
    PressOk();
    AnswerBox();
    // Surrounding blanks and an exponent are allowed: " 9.5e1 " reads as 95, and the second OK
    // closes the dialog.
    Edit([](CCommonPage* p) { SetText(p, IDC_COMMON_X2, " 9.5e1 "); });
    PressOk();
    EXPECT_EQ(IDOK, Run(rect));
    EXPECT_EQ(std::vector<std::string>{"坐标必须是数值!"}, ShownTexts());
    EXPECT_DOUBLE_EQ(95, rect->GetObjectRect().right);
    // Puts the right side back to 80, so the 95 expected in the next round has to be written
    // again.
    rect->SetObjectRect(CFRect(50, 200, 80, 220));
  }
}

TEST_F(CommonPageTest, ControlsDisabledByKind) {
  // The controls examined for every kind. The picture file field is in no list of disabled
  // controls below, so it has to stay enabled throughout, whereas the browse button is off for
  // each kind.
  const int all[] = {IDC_COMMON_ANGLE,       IDC_COMMON_BACKCOLOR, IDC_COMMON_HATCH,        IDC_COMMON_TRANSPARENT,
                     IDC_COMMON_PICTURE,     IDC_COMMON_FOLLOW,    IDC_COMMON_LINESTYLE,    IDC_COMMON_WIDTH,
                     IDC_COMMON_LINECOLOR,   IDC_COMMON_BROWSE,    IDC_COMMON_PICTURE_FILE};
  auto* clock = Add(new CClockObj(CFRect(300, 200, 380, 230)));
  struct Case {
    CBaseObj* obj;
    std::vector<int> disabled;
  } cases[] = {
      {FirstOfShape(4), {IDC_COMMON_BROWSE}},
      {FirstOfShape(2), {IDC_COMMON_ANGLE, IDC_COMMON_BACKCOLOR, IDC_COMMON_HATCH, IDC_COMMON_TRANSPARENT, IDC_COMMON_PICTURE, IDC_COMMON_BROWSE}},
      {FirstOfShape(12), {IDC_COMMON_PICTURE, IDC_COMMON_BROWSE}},
      {clock, {IDC_COMMON_ANGLE, IDC_COMMON_HATCH, IDC_COMMON_TRANSPARENT, IDC_COMMON_PICTURE, IDC_COMMON_BROWSE}},
      {FirstOfShape(257), {IDC_COMMON_BACKCOLOR, IDC_COMMON_HATCH, IDC_COMMON_TRANSPARENT, IDC_COMMON_PICTURE, IDC_COMMON_FOLLOW,
                           IDC_COMMON_LINESTYLE, IDC_COMMON_WIDTH, IDC_COMMON_LINECOLOR, IDC_COMMON_BROWSE}},
      {FirstOfShape(260), {IDC_COMMON_ANGLE, IDC_COMMON_BACKCOLOR, IDC_COMMON_HATCH, IDC_COMMON_TRANSPARENT, IDC_COMMON_PICTURE, IDC_COMMON_BROWSE}},
  };
  for (const Case& c : cases) {
    // Ends the test before any step is queued if the sample display holds no object of that shape.
    ASSERT_NE(c.obj, nullptr);
    SCOPED_TRACE(c.obj->GetObjectShape());
    std::vector<int> disabled;
    Edit([&](CCommonPage* p) {
      for (int id : all) {
        if (!Enabled(p, id)) disabled.push_back(id);
      }
    });
    PressCancel();
    Run(c.obj);
    // Rebuilds the case's list in the order of all, the order in which the step collected its ids,
    // so the table may name them in any order. An id missing from all would drop out unnoticed.
    std::vector<int> expected;
    for (int id : all) {
      for (int d : c.disabled) {
        if (d == id) expected.push_back(id);
      }
    }
    EXPECT_EQ(expected, disabled);
  }
}

TEST_F(CommonPageTest, DefaultsStayAndKindsWhoseFillIsNotWritten) {
  // An unchanged OK on a line leaves the default fill as it was.
  g_EditorDefaults.m_BrushStyle = CBrushStyle(0x123456, 3);
  g_EditorDefaults.m_BrushStyle.m_hollowFlag = 0;
  PressOk();
  Run(FirstOfShape(2));
  const CBrushStyle& fill = g_EditorDefaults.m_BrushStyle;
  // Compared as colour, hatch, picture flag, hollow flag.
  EXPECT_EQ((std::vector<long>{0x123456, 3, 0, 0}),
            (std::vector<long>{static_cast<long>(fill.m_color), fill.m_style, fill.m_backImageFlag, fill.m_hollowFlag}));

  // A clock keeps its fill, and a fill chosen on the page does not become the default.
  auto* clock = Add(new CClockObj(CFRect(300, 200, 380, 230)));
  CBrushStyle clockFill(0x00FF00, -1);
  clockFill.m_hollowFlag = 0;
  clock->SetBrushStyle(clockFill);
  DWORD_PTR shown = 0;
  Edit([&](CCommonPage* p) {
    // Read before the new choice, to prove the page opened with the clock's own green.
    shown = SelectedData(p, IDC_COMMON_BACKCOLOR);
    ChooseData(p, IDC_COMMON_BACKCOLOR, 0x0000FF);
  });
  PressOk();
  Run(clock);
  EXPECT_EQ(0x00FF00u, shown);
  EXPECT_EQ(0x00FF00u, clock->GetBrushStyle().m_color);
  EXPECT_EQ(0x123456u, g_EditorDefaults.m_BrushStyle.m_color);
}

// Enter and Escape typed inside a page neither close nor apply anything.
TEST_F(CommonPageTest, EnterAndEscapeSwallowed) {
  // The angle starts at 0, so an Enter that applied the page would leave 45 behind.
  auto* rect = NewRect(50, 200);
  bool open = false;
  Edit([](CCommonPage* p) {
    ::SetFocus(Ctl(p, IDC_COMMON_ANGLE));
    SetText(p, IDC_COMMON_ANGLE, "45");
    compat::input::PressKey(VK_RETURN);
    compat::input::PressKey(VK_ESCAPE);
  });
  // A separate step after the key presses; it finds the window still visible only if neither key
  // closed the dialog.
  Do([&](CObjectPropertyDlg& d) { open = ::IsWindowVisible(d.m_hWnd) != FALSE; });
  PressCancel();
  EXPECT_EQ(IDCANCEL, Run(rect));
  EXPECT_TRUE(open);
  EXPECT_EQ(0, rect->GetRotateAngle());
}
