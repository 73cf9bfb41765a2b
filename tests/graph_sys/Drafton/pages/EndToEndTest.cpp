// The whole path as an engineer takes it: a double click on the object through compat's input
// driver, one control of a page set, OK, the display saved and opened afresh, and the value read
// back from the object in the reopened display.
#include <cstring>
#include <filesystem>
#include <fstream>

#include "Drafton/pages/ArcDegreeDlg.h"
#include "Drafton/pages/ClockSetupDlg.h"
#include "Drafton/pages/ShadowDlg.h"
#include "Drafton/pages/SpecLineAttr.h"
#include "Drafton/pages/TextEditDlg.h"
#include "PagesFixture.h"
#include "graph/ClockObj.h"
#include "graph/EllipseArc.h"
#include "graph/RectObj.h"
#include "graph/SpecialLine.h"
#include "graph/TextObj.h"
#include "ViewWndTestPeer.h"

namespace {

// Finds a page by its class, since the set of pages and their order depend on the object. Returns
// null when the dialog has no such page; the setters below use the result directly, so a case must
// pair a page with an object that has it.
template <class Page>
CWnd* PageOf(CObjectPropertyDlg& d) {
  for (int i = 0; i < d.PageCount(); ++i) {
    if (dynamic_cast<Page*>(d.Page(i))) return d.Page(i);
  }
  return nullptr;
}

using Set = std::function<void(CObjectPropertyDlg&)>;
// Like the other factories here, returns a step that runs later, inside the open dialog. Its
// arguments are captured by value because the factory call is long over by then.
template <class Page>
Set Type(int id, std::string text) {
  return [id, text](CObjectPropertyDlg& d) { ::SetWindowText(::GetDlgItem(PageOf<Page>(d)->m_hWnd, id), text.c_str()); };
}
// Sets the state outright instead of toggling it, so the result does not depend on what earlier
// cases left. BM_SETCHECK sends the page no click notification.
template <class Page>
Set Tick(int id, bool on = false) {
  return [id, on](CObjectPropertyDlg& d) {
    ::SendMessage(::GetDlgItem(PageOf<Page>(d)->m_hWnd, id), BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
  };
}
// BM_SETCHECK on one button does not clear its neighbours, so the old choice is unchecked
// explicitly; otherwise both would read as checked at OK.
template <class Page>
Set Radio(int off, int on) {
  return [off, on](CObjectPropertyDlg& d) {
    ::SendMessage(::GetDlgItem(PageOf<Page>(d)->m_hWnd, off), BM_SETCHECK, BST_UNCHECKED, 0);
    ::SendMessage(::GetDlgItem(PageOf<Page>(d)->m_hWnd, on), BM_SETCHECK, BST_CHECKED, 0);
  };
}
// CB_SETCURSEL does not notify the parent, so the CBN_SELCHANGE a user's choice would cause is
// sent by hand. The start index -1 searches the whole list for the exact text; without a match the
// search gives -1 as well, which clears the selection.
template <class Page>
Set Pick(int id, std::string text) {
  return [id, text](CObjectPropertyDlg& d) {
    HWND list = ::GetDlgItem(PageOf<Page>(d)->m_hWnd, id);
    ::SendMessage(list, CB_SETCURSEL, ::SendMessage(list, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str())), 0);
    ::SendMessage(PageOf<Page>(d)->m_hWnd, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
  };
}
// Chooses by the data attached to the entry, for lists where a colour or style number identifies
// it better than a caption.
template <class Page>
Set PickData(int id, DWORD_PTR data) {
  return [id, data](CObjectPropertyDlg& d) {
    HWND list = ::GetDlgItem(PageOf<Page>(d)->m_hWnd, id);
    const int count = static_cast<int>(::SendMessage(list, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      // Without a matching entry the old selection stays, and the page still gets the
      // notification; the case then fails when the value is read back.
      if (static_cast<DWORD_PTR>(::SendMessage(list, CB_GETITEMDATA, i, 0)) == data) ::SendMessage(list, CB_SETCURSEL, i, 0);
    }
    ::SendMessage(PageOf<Page>(d)->m_hWnd, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
  };
}
// Stands in for choosing an arrow shape: the selector says which end is meant, 1 for the front and
// 2 for the rear in the cases below. It is set before the message that carries the new kind, so
// both are in place when the page handles it.
Set Arrow(int which, int kind) {
  return [which, kind](CObjectPropertyDlg& d) {
    auto* page = static_cast<CSpecLineAttr*>(PageOf<CSpecLineAttr>(d));
    page->m_nArrowSelector = which;
    page->SendMessage(WM_APP + 18, kind, which);
  };
}
// Sends only the click notification and leaves a check box's state alone, which is why the picture
// case ticks its box first.
template <class Page>
Set PressOn(int id) {
  return [id](CObjectPropertyDlg& d) {
    CWnd* page = PageOf<Page>(d);
    ::SendMessage(page->m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(page->m_hWnd, id)));
  };
}

}  // namespace

// Takes each control through the full round trip: set on the page, applied to the object, saved to
// a file, loaded into a second graph and checked there.
class EndToEndTest : public PagesTest {};

TEST_F(EndToEndTest, EveryControlSavedAndFoundAgain) {
  // The objects are shared by all the cases of their kind, so edits pile up from case to case and
  // the order of the table matters.
  auto* clock = Add(new CClockObj(CFRect(240, 250, 300, 280)));
  auto* line = static_cast<CSpecialLine*>(FirstOfShape(260));
  // The line starts with values that differ from those the cases write, such as length 8 against
  // 65535, step 2 against 7 and spacing 5 against 12, so finding the new value proves it was
  // written.
  line->SetFrontArrowType(static_cast<ARROW_TYPE>(1));
  line->SetFrontLength(8);
  line->SetFrontDegree(20);
  line->SetFlow(1);
  line->SetFlowStep(2);
  line->SetFlowPointSpace(5);
  CBaseObj* rect = Work(0);
  CBaseObj* arc = FirstOfShape(8);
  CBaseObj* text = FirstOfShape(12);
  CViewWndTestPeer::RecordModifyAttr(*canvas_, "prepare");
  // A 1 x 1 picture outside the picture folder, copied in when chosen.
  std::filesystem::create_directories(root_.Join("bmp"));
  // Kept apart from the bmp folder, so a copy found there later must have been made by the dialog.
  std::filesystem::create_directories(root_.Join("elsewhere"));
  const std::string picture = root_.Join("elsewhere/wall.bmp");
  {
    const unsigned char bmp[58] = {'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0,
                                   0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 0};
    // The stream is a temporary that closes at the end of this statement, so the picture is
    // complete on disk before a dialog opens it. Binary mode keeps the bytes from being translated
    // as text.
    std::ofstream(picture, std::ios::binary).write(reinterpret_cast<const char*>(bmp), sizeof bmp);
  }
  using G = CCommonPage;
  // One control and its proof: set runs in the open dialog, and found runs on the object loaded
  // from the saved file.
  struct Case {
    const char* what;
    CBaseObj* obj;
    Set set;
    std::function<bool(CBaseObj*)> found;
    // Given in the order the dialogs open: a path for the picture, three colour parts such as
    // "10,20,30", or a face name and size for the font. Most cases leave it empty.
    std::vector<std::string> answers = {};  // for dialogs a control opens
  } cases[] = {
      {"名称", rect, Type<G>(IDC_COMMON_NAME, "馈线一"), [](CBaseObj* o) { return std::strcmp(o->GetObjectName(), "馈线一") == 0; }},
      // Half a turn keeps the outline where the next double click finds it.
      {"角度", rect, Type<G>(IDC_COMMON_ANGLE, "180"), [](CBaseObj* o) { return o->GetRotateAngle() == 180; }},
      {"线宽", rect, Type<G>(IDC_COMMON_WIDTH, "5"), [](CBaseObj* o) { return o->GetLineStyle().m_width == 5; }},
      {"X1", rect, Type<G>(IDC_COMMON_X1, "15"), [](CBaseObj* o) { return o->GetObjectRect().left == 15; }},
      {"Y2", rect, Type<G>(IDC_COMMON_Y2, "77"), [](CBaseObj* o) { return o->GetObjectRect().bottom == 77; }},
      {"背景透明", rect, Tick<G>(IDC_COMMON_TRANSPARENT, false), [](CBaseObj* o) { return static_cast<CRectObj*>(o)->GetBrushStyle().m_hollowFlag == 0; }},
      {"线型", rect, PickData<G>(IDC_COMMON_LINESTYLE, 3), [](CBaseObj* o) { return o->GetLineStyle().m_style == 3; }},
      {"颜色", rect, PickData<G>(IDC_COMMON_LINECOLOR, 0x0000FF), [](CBaseObj* o) { return o->GetLineStyle().m_color == 0x0000FFu; }},
      {"背景色", rect, PickData<G>(IDC_COMMON_BACKCOLOR, 0x00FFFF), [](CBaseObj* o) { return static_cast<CRectObj*>(o)->GetBrushStyle().m_color == 0x00FFFFu; }},
      {"背景样式", rect, PickData<G>(IDC_COMMON_HATCH, 5), [](CBaseObj* o) { return static_cast<CRectObj*>(o)->GetBrushStyle().m_style == 5; }},
      // Stored fills belong to objects with their own style: before the style follows the layer.
      {"背景位图", rect, [](CObjectPropertyDlg& d) {
         // The order counts: the box is checked, the page is told about it, and only then is the
         // browse button pressed, which takes the queued path.
         Tick<G>(IDC_COMMON_PICTURE, true)(d);
         PressOn<G>(IDC_COMMON_PICTURE)(d);
         PressOn<G>(IDC_COMMON_BROWSE)(d);
       }, [this](CBaseObj* o) {
         const CBrushStyle& fill = static_cast<CRectObj*>(o)->GetBrushStyle();
         // The object has to store the bare file name, not the path it was chosen from, and the
         // file itself must have arrived in the bmp folder.
         return fill.m_backImageFlag == 1 && std::strcmp(fill.GetBackImageName(), "wall.bmp") == 0 &&
                std::filesystem::exists(root_.Join("bmp/wall.bmp"));
       }, {picture}},
      {"属性随层", rect, Tick<G>(IDC_COMMON_FOLLOW, true), [](CBaseObj* o) { return o->IsSelfDispMode() == 0; }},
      {"锁定", rect, Tick<G>(IDC_COMMON_LOCK, true), [](CBaseObj* o) { return o->IsLock() != 0; }},
      {"渐变类型", rect, Pick<CShadowDlg>(IDC_SHADOW_TYPE, "三色渐变"), [](CBaseObj* o) { return static_cast<CRectObj*>(o)->GetShadowType() == 2; }},
      {"渐变颜色1", rect, PickData<CShadowDlg>(IDC_SHADOW_COLOR1, 0x00FF00), [](CBaseObj* o) { return static_cast<CRectObj*>(o)->GetShadowColor1() == 0x00FF00u; }},
      {"渐变颜色2", rect, PickData<CShadowDlg>(IDC_SHADOW_COLOR2, 0xFF00FF), [](CBaseObj* o) { return static_cast<CRectObj*>(o)->GetShadowColor2() == 0xFF00FFu; }},
      {"渐变颜色3", rect, PickData<CShadowDlg>(IDC_SHADOW_COLOR3, 0x808080), [](CBaseObj* o) { return static_cast<CRectObj*>(o)->GetShadowColor3() == 0x808080u; }},
      {"渐变方向", rect, Pick<CShadowDlg>(IDC_SHADOW_DIRECTION, "右上到左下"), [](CBaseObj* o) { return static_cast<CRectObj*>(o)->GetShadowDirection() == 3; }},
      {"有效", rect, Tick<G>(IDC_COMMON_ENABLED, false), [](CBaseObj* o) { return (o->GetStyle() & 2) == 0; }},
      {"可见性", rect, Tick<G>(IDC_COMMON_VISIBLE, false), [](CBaseObj* o) { return o->IsObjectVisible() == 0; }},
      {"起始角度", arc, Type<CArcDegreeDlg>(IDC_ARC_START, "-30"), [](CBaseObj* o) { return static_cast<CEllipseArc*>(o)->GetStartDegree() == -30; }},
      {"终止角度", arc, Type<CArcDegreeDlg>(IDC_ARC_END, "300"), [](CBaseObj* o) { return static_cast<CEllipseArc*>(o)->GetEndDegree() == 300; }},
      {"显示年", clock, Tick<CClockSetupDlg>(IDC_CLOCK_YEAR, false), [](CBaseObj* o) { return static_cast<CClockObj*>(o)->GetDispYearFlag() == 0; }},
      {"显示日期", clock, Tick<CClockSetupDlg>(IDC_CLOCK_DATE, false), [](CBaseObj* o) { return static_cast<CClockObj*>(o)->GetDispDateFlag() == 0; }},
      {"显示星期", clock, Tick<CClockSetupDlg>(IDC_CLOCK_WEEK, false), [](CBaseObj* o) { return static_cast<CClockObj*>(o)->GetDispWeekFlag() == 0; }},
      {"显示时间", clock, Tick<CClockSetupDlg>(IDC_CLOCK_TIME, false), [](CBaseObj* o) { return static_cast<CClockObj*>(o)->GetDispTimeFlag() == 0; }},
      {"立体字显示", clock, Tick<CClockSetupDlg>(IDC_CLOCK_3D, false), [](CBaseObj* o) { return static_cast<CClockObj*>(o)->Get3DTextFlag() == 0; }},
      {"00时00分00秒", clock, Radio<CClockSetupDlg>(IDC_CLOCK_COLONS, IDC_CLOCK_UNITS), [](CBaseObj* o) { return static_cast<CClockObj*>(o)->GetDispTimeType() == 1; }},
      {"横向", clock, Radio<CClockSetupDlg>(IDC_CLOCK_VERTICAL, IDC_CLOCK_HORIZONTAL), [](CBaseObj* o) { return static_cast<CClockObj*>(o)->GetIsHorizental() == 1; }},
      {"前景颜色", clock, PressOn<CClockSetupDlg>(IDC_CLOCK_FORECOLOR), [](CBaseObj* o) { return o->GetLineStyle().m_color == RGB(10, 20, 30); }, {"10,20,30"}},
      {"阴影颜色", clock, PressOn<CClockSetupDlg>(IDC_CLOCK_SHADOWCOLOR), [](CBaseObj* o) { return static_cast<CRectObj*>(o)->GetBrushStyle().m_color == RGB(40, 50, 60); }, {"40,50,60"}},
      {"前箭头类型", line, Arrow(1, 4), [](CBaseObj* o) { return static_cast<CSpecialLine*>(o)->GetFrontArrowType() == 4; }},
      {"前箭头长度", line, Type<CSpecLineAttr>(IDC_SPEC_FRONT_LENGTH, "65535"), [](CBaseObj* o) { return static_cast<CSpecialLine*>(o)->GetFrontLength() == 65535; }},
      {"前箭头角度", line, Type<CSpecLineAttr>(IDC_SPEC_FRONT_ANGLE, "45"), [](CBaseObj* o) { return static_cast<CSpecialLine*>(o)->GetFrontDegree() == 45; }},
      {"后箭头", line, [](CObjectPropertyDlg& d) {
         // Three controls in one case: kind, length and angle of the rear arrow go through a
         // single OK and are checked together after loading.
         Arrow(2, 5)(d);
         Type<CSpecLineAttr>(IDC_SPEC_REAR_LENGTH, "9")(d);
         Type<CSpecLineAttr>(IDC_SPEC_REAR_ANGLE, "35")(d);
       }, [](CBaseObj* o) {
         auto* l = static_cast<CSpecialLine*>(o);
         return l->GetRearArrowType() == 5 && l->GetRearLength() == 9 && l->GetRearDegree() == 35;
       }},
      {"流动步长", line, Type<CSpecLineAttr>(IDC_SPEC_STEP, "7"), [](CBaseObj* o) { return static_cast<CSpecialLine*>(o)->GetFlowStep() == 7; }},
      {"流动间距", line, Type<CSpecLineAttr>(IDC_SPEC_SPACE, "12"), [](CBaseObj* o) { return static_cast<CSpecialLine*>(o)->GetFlowPointSpace() == 12; }},
      {"流动颜色", line, PickData<CSpecLineAttr>(IDC_SPEC_COLOR, 0xFF00FF), [](CBaseObj* o) { return static_cast<CSpecialLine*>(o)->GetFlowColor() == 0xFF00FFu; }},
      {"流动标志", line, Pick<CSpecLineAttr>(IDC_SPEC_FLOW, "静止"), [](CBaseObj* o) { return static_cast<CSpecialLine*>(o)->IsFlow() == 0; }},
      {"文本内容", text, Type<CTextEditDlg>(IDC_TEXT_CONTENT, "二号进线"), [](CBaseObj* o) { return static_cast<CTextObj*>(o)->GetText() == CString("二号进线"); }},
      {"文本格式", text, Pick<CTextEditDlg>(IDC_TEXT_ALIGN, "右对齐"), [](CBaseObj* o) { return static_cast<CTextObj*>(o)->GetFormat() == 0x26; }},
      {"文本式样", text, Pick<CTextEditDlg>(IDC_TEXT_STYLE, "凹体"), [](CBaseObj* o) { return static_cast<CTextObj*>(o)->GetTextStyle() == 2; }},
      {"阴影方向", text, Pick<CTextEditDlg>(IDC_TEXT_DIRECTION, "左"), [](CBaseObj* o) { return static_cast<CTextObj*>(o)->GetTextDir() == 6; }},
      {"阴影单双", text, Pick<CTextEditDlg>(IDC_TEXT_KIND, "双向"), [](CBaseObj* o) { return static_cast<CTextObj*>(o)->GetTextSorD() == 1; }},
      {"阴影宽度", text, Type<CTextEditDlg>(IDC_TEXT_WIDTH, "7"), [](CBaseObj* o) { return static_cast<CTextObj*>(o)->GetTextShadowWidth() == 7; }},
      {"颜色", text, PressOn<CTextEditDlg>(IDC_TEXT_COLOR), [](CBaseObj* o) { return static_cast<CTextObj*>(o)->GetTextColor() == RGB(0, 0, 200); }, {"0,0,200"}},
      {"字体", text, PressOn<CTextEditDlg>(IDC_TEXT_FONT), [](CBaseObj* o) { return std::strcmp(static_cast<CTextObj*>(o)->GetLogFont().lfFaceName, "黑体") == 0; }, {"黑体,12"}},
  };
  // Hiding the rectangle is the last of its cases, so no later case has to hit a hidden outline
  // with the mouse.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Shape and id together identify the object again in the reopened graph, where the pointer
    // held by the case is of no use.
    const int shape = c.obj->GetObjectShape();
    const unsigned id = c.obj->GetObjectID();
    // The step, the answers for nested dialogs and the OK are all queued before the double click,
    // because the dialog runs modally inside it and no test code gets a turn until it closes.
    Do(c.set);
    for (const std::string& answer : c.answers) compat::modal::QueueAnswer(IDOK, answer);
    PressOk();
    if (shape == 8 || shape == 260) {
      // An arc or a line is not found at its box's side: selected as a click would, then the
      // double click's message.
      CViewWndTestPeer::SelectSingleObject(*canvas_, c.obj);
      // The point (5, 5) is not aimed at the object; the selection made just before decides which
      // one the dialog opens for.
      canvas_->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(5, 5));
      Pump();
    } else {
      // The outline's left side, whatever the pen width adds to the object's extent.
      CFRect r = c.obj->GetObjectRect();
      // Puts the sides in order on a local copy, so r.left is the outline's left side even if the
      // object stores its corners the other way round.
      r.NormalizeRect();
      // The rectangle is read afresh for each case, so the point follows earlier edits: once X1
      // has become 15, the next click lands at 15. The height is halfway between top and bottom,
      // and ClientOf turns the result into window coordinates for the mouse.
      const CPoint edge = ClientOf(CFPoint(r.left, (r.top + r.bottom) / 2));
      Click(edge);
      DoubleClick(edge);
    }
    // Anything still queued means a step or a nested dialog never ran.
    EXPECT_EQ(0u, compat::modal::PendingAnswers()) << "the dialog did not open on the double click";
    // Drops what a failed case left over, so that it is not played into the next case's dialog.
    compat::modal::ClearAnswers();
    const std::string path = root_.Join("e2e.svm");
    // A failed save or load ends the whole test, since a check on a file from an earlier case
    // would say nothing; each case overwrites the same path.
    ASSERT_EQ(1, graph_->SavePic(path.c_str()));
    // A graph of its own, so the value checked can only come from the file and not from the
    // objects still in memory.
    CVGGraph reopened;
    ASSERT_EQ(1, reopened.OpenPic(path.c_str()));
    CBaseObj* found = FindObjectById(reopened, shape, id);
    ASSERT_NE(found, nullptr);
    // Checks the loaded object rather than c.obj, which would pass even if the value had never
    // been saved.
    EXPECT_TRUE(c.found(found));
  }
}
