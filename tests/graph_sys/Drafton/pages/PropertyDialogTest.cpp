// The property dialog: the tabs of each kind, the tab sheet's limits, the check-then-write OK, the
// project's modified mark, the selection after the dialog, and the relay of the track edge page's
// requests to the canvas.
#include <cstring>

#include "Drafton/ObjectLinkDialogs.h"
#include "Drafton/TrackEdgeQuery.h"
#include "Drafton/pages/SpecLineAttr.h"
#include "Drafton/pages/TextEditDlg.h"
#include "PagesFixture.h"
#include "graph/AtsEdge.h"
#include "graph/ButtonObj.h"
#include "graph/SpecialLine.h"
#include "graph/ClockObj.h"
#include "graph/PlugObj.h"
#include "ViewWndTestPeer.h"

namespace {

// Asks the live tab control for each caption instead of trusting the sheet's own records.
// TCIF_TEXT makes GetItem write into the buffer, and cchTextMax tells it how many characters fit.
std::vector<std::string> Titles(CObjectPropertyDlg& d) {
  std::vector<std::string> out;
  for (int i = 0; i < d.m_TabSheet.GetItemCount(); ++i) {
    char text[64] = {};
    TCITEM item = {};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    d.m_TabSheet.GetItem(i, &item);
    out.push_back(text);
  }
  return out;
}

// True only while the page and its parent windows are visible, so it has to be asked from inside
// Do, with the dialog still up.
bool IsShown(CWnd* page) { return ::IsWindowVisible(page->m_hWnd) != FALSE; }

}  // namespace

class PropertyDialogTest : public PagesTest {};

TEST_F(PropertyDialogTest, TabsOfEachKindWithTheGeneralPageLast) {
  auto* clock = Add(new CClockObj(CFRect(300, 200, 380, 230)));
  // A kind with two pages: the button's, in the order they were registered.
  auto* button = Add(new CButtonObj(CFRect(10, 240, 60, 260)));
  struct Case {
    CBaseObj* obj;
    std::vector<std::string> titles;
  } cases[] = {
      {FirstOfShape(3), {"渐变颜色", "基本属性"}},  {FirstOfShape(4), {"渐变颜色", "基本属性"}},
      {FirstOfShape(6), {"渐变颜色", "基本属性"}},  {FirstOfShape(8), {"圆弧角度", "基本属性"}},
      {FirstOfShape(11), {"圆弧角度", "基本属性"}}, {FirstOfShape(12), {"文本设置", "基本属性"}},
      {clock, {"时钟设置", "基本属性"}},            {FirstOfShape(260), {"标示线设置", "基本属性"}},
      {button, {"按钮属性", "按钮扩展", "基本属性"}}, {FirstOfShape(2), {"基本属性"}},
      {FirstOfShape(5), {"基本属性"}},              {FirstOfShape(257), {"基本属性"}},
      {FirstOfShape(258), {"点对象设置", "基本属性"}}, {FirstOfShape(19), {"基本属性"}},
  };
  for (const Case& c : cases) {
    ASSERT_NE(c.obj, nullptr);
    SCOPED_TRACE(c.obj->GetObjectShape());
    std::vector<std::string> titles;
    bool firstShownOnly = false;
    // Run returns only once the dialog has closed, so what happens inside the dialog is queued
    // first, in the order it will take place. The captured locals outlive the queue because Run is
    // called in the same pass.
    Do([&](CObjectPropertyDlg& d) {
      titles = Titles(d);
      // A dialog without pages gives false here, so an empty tab sheet cannot pass as "only the
      // first page shown".
      firstShownOnly = d.PageCount() > 0 && IsShown(d.Page(0));
      for (int i = 1; i < d.PageCount(); ++i) firstShownOnly = firstShownOnly && !IsShown(d.Page(i));
    });
    PressCancel();
    EXPECT_EQ(IDCANCEL, Run(c.obj));
    EXPECT_EQ(c.titles, titles);
    EXPECT_TRUE(firstShownOnly);
  }
}

TEST_F(PropertyDialogTest, TabSheetLimits) {
  CTabSheet sheet;
  CDialog page;
  // The sheet has no window here, and one page object can fill it because only the count matters.
  // AddPage answers 1 up to kMaxPages, then 0 with the count unchanged.
  for (int i = 0; i < CTabSheet::kMaxPages; ++i) EXPECT_EQ(1, sheet.AddPage("页", &page, IDD_ARC_PAGE));
  EXPECT_EQ(0, sheet.AddPage("第十七页", &page, IDD_ARC_PAGE));
  EXPECT_EQ(CTabSheet::kMaxPages, sheet.GetPageCount());
  // Just below the range, just past its end and far past it: each is refused with -1.
  for (int index : {-1, CTabSheet::kMaxPages, 100}) EXPECT_EQ(-1, sheet.SetCurSel(index)) << index;

  // -2 is neither a page index nor the refusal value -1, so a queued step that never ran shows up
  // in the checks.
  int before = -2, again = -2;
  bool secondShown = false, firstHidden = false;
  Do([&](CObjectPropertyDlg& d) {
    before = d.m_TabSheet.SetCurSel(1);
    // SetCurSel returns the page that was in front before the call. The first call therefore gives
    // 0, and the second, choosing the same page again, gives 1.
    again = d.m_TabSheet.SetCurSel(1);
    secondShown = IsShown(d.Page(1));
    firstHidden = !IsShown(d.Page(0));
  });
  PressCancel();
  Run(FirstOfShape(4));
  EXPECT_EQ(0, before);
  EXPECT_EQ(1, again);
  EXPECT_TRUE(secondShown);
  EXPECT_TRUE(firstHidden);
}

TEST_F(PropertyDialogTest, MixedKindsAndPlugInsOpenNoDialog) {
  auto* plug = Add(new CPlugObj(FRECT{300, 240, 340, 270}));
  host_.modified = 0;
  // The plug-in pair also differs in kind, so getting the plug-in message shows that this check
  // comes before the comparison of kinds.
  struct Case {
    std::vector<CBaseObj*> selection;
    const char* message;
  } cases[] = {
      {{FirstOfShape(4), FirstOfShape(6)}, "所选对象类型不一致!"},
      {{plug, FirstOfShape(4)}, "插件不能一起修改!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // Adds to the selection without clearing it. The second case relies on the refusal having
    // emptied the selection, which is checked below.
    for (CBaseObj* obj : c.selection) CViewWndTestPeer::AddToSelection(*canvas_, obj);
    AnswerBox();
    canvas_->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(5, 5));
    Pump();
    EXPECT_EQ(std::vector<std::string>{c.message}, ShownTexts());
    EXPECT_TRUE(Selected().empty());
    // Zero means the message box took the queued answer.
    EXPECT_EQ(0u, compat::modal::PendingAnswers());
    EXPECT_EQ(0, host_.modified);
  }
}

// After the dialog nothing is selected; OK marks the project modified and Cancel does not.
TEST_F(PropertyDialogTest, SelectionAndModifiedMark) {
  auto* rect = FirstOfShape(4);
  for (bool ok : {true, false}) {
    SCOPED_TRACE(ok);
    host_.modified = 0;
    CViewWndTestPeer::SelectSingleObject(*canvas_, rect);
    // Queued before the double click, because the canvas runs the modal dialog inside its message
    // handler and SendMessage does not return until it closes.
    ok ? PressOk() : PressCancel();
    canvas_->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(5, 5));
    Pump();
    EXPECT_EQ(0u, compat::modal::PendingAnswers());
    EXPECT_TRUE(Selected().empty());
    // Reduced to marked or unmarked; how often the host was told is left open.
    EXPECT_EQ(ok ? 1 : 0, host_.modified > 0 ? 1 : 0);
  }
}

// The general page's two buttons act at once: Cancel afterwards still leaves the project marked
// when the object changed, and unmarked when the editor was cancelled.
TEST_F(PropertyDialogTest, ButtonsThatActAtOnceMarkTheProject) {
  CObjectLinkDialogs editors;
  // Changes the event script and returns IDOK, so the script button counts as a change made at
  // once. The hot link callback reports no change and cancels.
  editors.objectScripts = [](CString* eventScript, CString*, CString*) {
    *eventScript = "x = 1";
    return IDOK;
  };
  editors.hotLink = [](CBaseObj*, CVGGraph*, int* modified) {
    *modified = 0;
    return IDCANCEL;
  };
  SetObjectLinkDialogs(editors);
  auto* rect = FirstOfShape(4);
  for (int button : {IDC_COMMON_HOTLINK, IDC_COMMON_SCRIPT}) {
    SCOPED_TRACE(button);
    host_.modified = 0;
    Do([button](CObjectPropertyDlg& d) { Click(Find<CCommonPage>(d), button); });
    PressCancel();
    EXPECT_EQ(IDCANCEL, Run(rect));
    EXPECT_EQ(button == IDC_COMMON_SCRIPT ? 1 : 0, host_.modified > 0 ? 1 : 0);
  }
  // The callbacks are installed outside the fixture and would reach later tests. The checks above
  // are EXPECTs, which carry on after a failure, so this line is still reached.
  SetObjectLinkDialogs(CObjectLinkDialogs());
}

// OK with a refused value: its message, its page in front with the focus on the field, the
// dialog open and nothing of any page written; once corrected, every page is written.
TEST_F(PropertyDialogTest, RefusedValueKeepsTheDialogOpenWithNothingWritten) {
  auto* line = static_cast<CSpecialLine*>(FirstOfShape(260));
  auto* text = static_cast<CTextObj*>(FirstOfShape(12));
  line->SetFrontArrowType(static_cast<ARROW_TYPE>(1));
  // Set before the loop takes its snapshots: the stored 8 differs from both the refused 0 and the
  // accepted 12, so either one being written would show.
  line->SetFrontLength(8);
  struct Case {
    const char* what;
    CBaseObj* obj;
    int field;
    // A function rather than a pointer, since the page exists only while its dialog is open and
    // must be looked up anew in each queued step.
    std::function<CObjectPage*(CObjectPropertyDlg&)> page;
    std::string bad, good;
    // Always on a different page from the refused field. In the angle case it is on page 0, ahead
    // of the general page, so writing each page right after checking it would already have stored
    // the shadow type.
    std::function<void(CObjectPropertyDlg&)> otherEdit;  // a change on the other page, held back
    std::function<bool()> written;
    const char* message;  // null: the data exchange's own message
  } cases[] = {
      {"angle 400", FirstOfShape(4), IDC_COMMON_ANGLE, [](CObjectPropertyDlg& d) -> CObjectPage* { return Find<CCommonPage>(d); },
       "400", "40", [](CObjectPropertyDlg& d) { Choose(d.Page(0), IDC_SHADOW_TYPE, "两色渐变"); },
       [this] { return FirstOfShape(4)->GetRotateAngle() == 40 && static_cast<CRectObj*>(FirstOfShape(4))->GetShadowType() == 1; },
       nullptr},
      {"front length 0", line, IDC_SPEC_FRONT_LENGTH, [](CObjectPropertyDlg& d) -> CObjectPage* { return Find<CSpecLineAttr>(d); },
       "0", "12", [](CObjectPropertyDlg& d) { Click(Find<CCommonPage>(d), IDC_COMMON_LOCK); },
       [line] { return line->GetFrontLength() == 12 && line->IsLock(); }, "前箭头参数不合法"},
      {"shadow width 15", text, IDC_TEXT_WIDTH, [](CObjectPropertyDlg& d) -> CObjectPage* { return Find<CTextEditDlg>(d); },
       "15", "6", [](CObjectPropertyDlg& d) { SetText(Find<CCommonPage>(d), IDC_COMMON_NAME, "母线"); },
       [text] { return text->GetTextShadowWidth() == 6 && std::strcmp(text->GetObjectName(), "母线") == 0; }, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The saved form of the display, compared byte for byte after the refused OK, so a write by
    // either page would be noticed.
    const Bytes before = Saved();
    host_.modified = 0;
    bool open = false, inFront = false, focused = false, unchanged = false;
    Do([&](CObjectPropertyDlg& d) {
      c.otherEdit(d);
      SetText(c.page(d), c.field, c.bad);
    });
    // The queue runs as bad value, OK, message box answered, look and correct, OK. The second Do
    // can only run because the refused OK left the dialog open.
    PressOk();
    AnswerBox();
    Do([&](CObjectPropertyDlg& d) {
      open = ::IsWindow(d.m_hWnd) != FALSE;
      // Both halves are needed: the tab index shows which tab is selected, the visibility shows
      // that its page really came up with it.
      inFront = d.m_TabSheet.GetCurPage() == IndexOf(d, c.page(d)) && IsShown(c.page(d));
      focused = ::GetFocus() == Ctl(c.page(d), c.field);
      unchanged = Saved() == before;
      SetText(c.page(d), c.field, c.good);
    });
    PressOk();
    EXPECT_EQ(IDOK, Run(c.obj));
    EXPECT_TRUE(open);
    EXPECT_TRUE(inFront);
    EXPECT_TRUE(focused);
    EXPECT_TRUE(unchanged);
    const std::vector<std::string> shown = ShownTexts();
    // One text in total, so the second OK raised no message. It is an ASSERT because shown[0] is
    // read next.
    ASSERT_EQ(1u, shown.size());
    if (c.message) {
      EXPECT_EQ(c.message, shown[0]);
    }
    // Covers the corrected field and the held-back edit on the other page together.
    EXPECT_TRUE(c.written());
    EXPECT_EQ(1, host_.modified);
  }
}

// The track edge page's request 0 marks the edge's linked objects with an "X" and, for an edge with
// exactly two links whose nodes were both found, draws one arrow between them.
TEST_F(PropertyDialogTest, TrackEdgeRelay) {
  // The node centres are (45,255), (205,255) and (305,255). The midpoint of the first two is
  // (125,255), where the arrow is looked for.
  auto* left = Add(new CAtsNode(CFRect(40, 250, 50, 260)));
  auto* right = Add(new CAtsNode(CFRect(200, 250, 210, 260)));
  auto* third = Add(new CAtsNode(CFRect(300, 250, 310, 260)));
  auto entry = [](WORD point, CBaseObj* obj, UINT id) {
    return STRUCT_LINKINFO{point, static_cast<WORD>(obj->GetFeatureType()), id};
  };
  // "A node missing" has two links, but id 9999 belongs to no node: one mark and no arrow. Three
  // links give three marks and again no arrow, so the arrow needs exactly two links and both
  // nodes.
  struct Case {
    const char* what;
    std::vector<STRUCT_LINKINFO> links;
    int marks;
    bool arrow;
  } cases[] = {
      {"two nodes", {entry(0, left, left->GetObjectID()), entry(1, right, right->GetObjectID())}, 2, true},
      {"one link", {entry(0, left, left->GetObjectID())}, 1, false},
      {"three links",
       {entry(0, left, left->GetObjectID()), entry(1, right, right->GetObjectID()), entry(2, third, third->GetObjectID())},
       3, false},
      {"a node missing", {entry(0, left, left->GetObjectID()), entry(1, right, 9999)}, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* edge = Add(new CAtsEdge(CFRect(45, 280, 205, 282)));
    for (STRUCT_LINKINFO link : c.links) edge->Link()->Add(link);
    // Paints the display with the new edge before the dialog opens, so that the red counted later
    // comes from this case's request.
    canvas_->RedrawAll();
    Pump();
    // Red pixels round each node's centre and round the midpoint between the two first nodes.
    auto redNear = [this](CFPoint at, int radius) {
      // The centre is converted from drawing to client coordinates, and the radius is in pixels.
      const CPoint p = ClientOf(at);
      compat::PixelSurface shot = Shot();
      int red = 0;
      for (int y = p.y - radius; y <= p.y + radius; ++y) {
        for (int x = p.x - radius; x <= p.x + radius; ++x) {
          // Positions outside the picture are skipped. The mask drops the top byte, and red is the
          // high byte of the remaining three, the reverse of a COLORREF, where red is the low
          // byte.
          if (x >= 0 && y >= 0 && x < kWidth && y < kHeight && (shot.GetPixel(x, y) & 0xFFFFFF) == 0xFF0000) ++red;
        }
      }
      return red;
    };
    int marks = 0, arrowRed = 0;
    LRESULT answer = -1;
    Do([&](CObjectPropertyDlg& d) {
      answer = d.SendMessage(WM_TRACK_EDGE_QUERY, kTrackMarkObject, 1);
      for (CBaseObj* node : {static_cast<CBaseObj*>(left), static_cast<CBaseObj*>(right), static_cast<CBaseObj*>(third)}) {
        // Adds one per node with red nearby, however many pixels there are, so the sum compares
        // directly with the expected number of marks.
        marks += redNear(node->GetObjectRect().CenterPoint(), 6) > 0;
      }
      arrowRed = redNear(CFPoint(125, 255), 10);
    });
    PressCancel();
    Run(edge);
    EXPECT_EQ(0, answer);
    EXPECT_EQ(c.marks, marks);
    EXPECT_EQ(c.arrow, arrowRed > 0);
    // The nodes are shared by the cases, the edge is not: without its removal the next case would
    // run with two edges.
    CViewWndTestPeer::RemoveObject(*canvas_, edge, FALSE);
  }
}
