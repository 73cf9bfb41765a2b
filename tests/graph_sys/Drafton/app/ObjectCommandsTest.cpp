// The object commands of the context menus, one row per (command, selection): chosen from the
// popup of the clicked object's kind, their real dialogs answered from the modal queue. The
// objects the command serves change as it says, every other object stays byte for byte; the step
// carries the command's undo name and the undo key gives every object back; Cancel changes
// nothing and records nothing; a command whose rule the selection breaks cannot be chosen.
#include <algorithm>
#include <functional>
#include <map>

#include "Drafton/ObjectImage.h"
#include "LinksFixture.h"
#include "ObjectCommandsFixture.h"
#include "canvas_ids.h"
#include "compat/cdlg/font_dialog.h"
#include "compat/wnd/messages.h"
#include "controls_ids.h"
#include "graph/AtsObj.h"
#include "graph/BarObj.h"
#include "graph/ClockObj.h"
#include "graph/CurverObj.h"
#include "graph/DevPowerLine.h"
#include "graph/GridObj.h"
#include "graph/ImageObj.h"
#include "graph/LinkLine.h"
#include "graph/LinkNode.h"
#include "graph/ObjContainer.h"
#include "graph/PieGrp.h"
#include "graph/PointDevice.h"
#include "graph/PolyLine.h"
#include "graph/RectObj.h"
#include "graph/StatusObj.h"
#include "graph/TermObj.h"
#include "graph/TextObj.h"
#include "instrument_pages_ids.h"
#include "live_object_pages_ids.h"
#include "pages_ids.h"
#include "picture_files.h"
#include "scripting_ids.h"
#include "ViewWndTestPeer.h"

namespace editortest {
namespace object_commands_test {

// A control of the modal window or of one of its pages.
HWND Control(HWND root, int id) {
  // GetDlgItem looks only at direct children, so a control on a property page is missed here and
  // found by the recursion below. A control placed directly on the window wins over one with the
  // same id on a page.
  if (HWND direct = ::GetDlgItem(root, id)) return direct;
  // Depth first, in the order the system lists siblings: when two pages carry the same id, the
  // page listed earlier supplies the control.
  for (HWND child = ::GetWindow(root, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (HWND found = Control(child, id)) return found;
  }
  // Null means the id exists nowhere below root. Inner calls also return it for a branch without
  // the control, and the search goes on with the next sibling.
  return nullptr;
}

using Step = std::function<void(HWND)>;
// One entry of the modal queue: an action on the dialog, or a common dialog's answer.
struct Modal {
  // Leaves result at IDCANCEL and text empty. Choose() looks at action first, so neither is used
  // for such an entry.
  explicit Modal(Step act) : action(std::move(act)) {}
  // Leaves action empty, and that emptiness is how Choose() recognises a common dialog's answer.
  Modal(int answer, std::string answerText) : result(answer), text(std::move(answerText)) {}
  Step action;
  int result = IDCANCEL;
  std::string text;
};

// The step keeps the pointer, not a copy of the characters, and runs only when the dialog is open.
// The text must live until then; string literals do, a temporary string's c_str() would not.
Step SetText(int id, const char* text) {
  return [id, text](HWND modal) { ::SetWindowText(Control(modal, id), text); };
}
// CB_SETCURSEL changes the selection without notifying anyone, so the step sends CBN_SELCHANGE
// itself. It goes to the combo's real parent, which may be a page and not the modal window. The
// index counts from 0: PickItem(id, 1) takes the second entry.
Step PickItem(int id, int index) {
  return [id, index](HWND modal) {
    HWND combo = Control(modal, id);
    ::SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    ::SendMessage(::GetParent(combo), WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
  };
}
// Sends only the click notification, so the button's own check state stays as it was; Press() goes
// through the button itself. With IDOK among the steps it tries to confirm the dialog while later
// steps can still follow.
Step ClickOn(int id) {
  return [id](HWND modal) {
    HWND button = Control(modal, id);
    ::SendMessage(::GetParent(button), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
  };
}
// BM_CLICK makes the button act as if clicked: an automatic radio button or check box updates its
// mark, and its parent then gets BN_CLICKED.
Step Press(int id) {
  return [id](HWND modal) { ::SendMessage(Control(modal, id), BM_CLICK, 0, 0); };
}
// Flips the box relative to its present state, so a row using it depends on the object's starting
// value: the clock row expects the year flag to end at 0, the pie row expects the ratio flag to
// end nonzero.
Step Toggle(int id) {
  return [id](HWND modal) {
    HWND box = Control(modal, id);
    // The new mark is set before the notification goes out, so a handler that reads the box sees
    // the flipped state. Anything but BST_CHECKED, the indeterminate state included, becomes
    // checked.
    const LRESULT on = ::SendMessage(box, BM_GETCHECK, 0, 0);
    ::SendMessage(box, BM_SETCHECK, on == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
    ::SendMessage(::GetParent(box), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(box));
  };
}
// One action doing the steps, then the button that ends the dialog.
std::vector<Modal> Dialog(std::vector<Step> steps, int button) {
  // The ending button becomes the last step and is sent to the dialog itself, not looked up as a
  // control. With no other steps, as in Dialog({}, IDCANCEL), the dialog is just closed.
  steps.push_back([button](HWND modal) { ::SendMessage(modal, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0); });
  // The lambda copies steps because the parameter is gone when the queue runs it. Everything is
  // wrapped in a single Modal, so one dialog uses up one queue entry however many steps it takes.
  return {Modal{[steps](HWND modal) {
    for (const Step& s : steps) s(modal);
  }}};
}
// A common dialog's answer ("face,points", "R,G,B", a file's path).
std::vector<Modal> Answer(int result, std::string text) { return {Modal(result, std::move(text))}; }

// A face the font dialog lists: the first the enumeration offers.
std::string ListedFace() {
  // Stays empty if the enumeration offers no font, because the callback then never runs.
  std::string face;
  HDC dc = ::CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  LOGFONTA all{};
  // The zeroed structure leaves the face name empty, which together with DEFAULT_CHARSET asks for
  // families of any name and character set.
  all.lfCharSet = DEFAULT_CHARSET;
  ::EnumFontFamiliesEx(
      dc, &all,
      [](const LOGFONTA* font, const TEXTMETRICA*, DWORD, LPARAM param) -> int {
        *reinterpret_cast<std::string*>(param) = font->lfFaceName;
        // Zero stops the enumeration, so the first face is kept and not overwritten by later ones.
        // The callback cannot capture, hence the string's address travelling through the LPARAM.
        return 0;
      },
      reinterpret_cast<LPARAM>(&face), 0);
  ::DeleteDC(dc);
  return face;
}

// The values index objects_, and they also equal the positions in the display because BuildScene()
// adds the objects in this same order. Object(kLinkLine) relies on that, so a new kind must go
// into the same place in both; kCount stays last as the size.
enum Obj {
  kRectA, kRectB, kPolyline, kTextA, kTextB, kPicture, kClock, kStatus, kTableA, kTableB, kAtsA, kAtsB, kTerminal,
  kNode, kLinkLine, kPie, kCurve, kBar, kCount
};

// The scene's objects stand apart, so a right click at the point Hit() picks meets the intended
// one. Only the node and the link line touch, at (290, 40), while the line is clicked at (335,
// 40).
class ObjectCommandsTableTest : public ObjectCommandsTest {
 protected:
  void BuildScene() {
    // Sizes the vector first, so that the assignments by enum value below stay within it.
    objects_.assign(kCount, nullptr);
    objects_[kRectA] = Add(new CRectObj(FRECT{100, 200, 160, 240}));
    objects_[kRectB] = Add(new CRectObj(FRECT{180, 200, 240, 240}));
    auto* polyline = new CPolyLine();
    // The last vertex differs from the first in both coordinates, which lets the reverse row
    // recognise the new first point, (80, 60).
    std::vector<FPOINT> pts = {{20, 20}, {80, 20}, {80, 60}};
    polyline->SetLineData(pts.data(), 3);
    objects_[kPolyline] = Add(polyline);
    for (Obj t : {kTextA, kTextB}) {
      auto* text = new CTextObj(CFRect(t == kTextA ? 20 : 100, 260, t == kTextA ? 80 : 160, 280));
      // Two different texts, neither of them the one the edit row enters, so a change shows on
      // both objects and undo has to give back two distinct values.
      text->SetText(t == kTextA ? "甲" : "乙");
      objects_[t] = Add(text);
    }
    objects_[kPicture] = Add(new CImageObj(CFRect(180, 100, 220, 140)));
    objects_[kClock] = Add(new CClockObj(CFRect(240, 100, 300, 140)));
    objects_[kStatus] = Add(new CStatusObj(CFRect(320, 100, 350, 130)), 253);
    objects_[kTableA] = Add(new CGridObj(FRECT{20, 100, 80, 160}));
    objects_[kTableB] = Add(new CGridObj(FRECT{100, 100, 160, 160}));
    objects_[kAtsA] = Add(new CAtsObj(CFRect(260, 200, 300, 240)));
    objects_[kAtsB] = Add(new CAtsObj(CFRect(320, 200, 360, 240)));
    objects_[kTerminal] = Add(new CTermObj(CFRect(200, 20, 240, 40)));
    // The node's box is centred on (290, 40), exactly the first end of the link line added next.
    objects_[kNode] = Add(new CLinkNode(CFRect(287, 37, 293, 43)), 51);
    auto* line = new CLinkLine();
    std::vector<FPOINT> ends = {{290, 40}, {380, 40}};
    line->SetLineData(ends.data(), 2);
    objects_[kLinkLine] = Add(line, 52);
    // Old records are dropped so that the two added below are the only ones and sit in the order
    // of the line's ends: record 0 names the node, record 1 is the free end. The reverse row
    // checks these positions.
    line->Link()->RemoveAll();
    Connect(line, 0, objects_[kNode]);
    STRUCT_LINKINFO unlinked{0xFFFF, 0xFFFF, 0xFFFFFFFF};
    line->Link()->Add(unlinked);
    // A connection is recorded on both partners. The CheckLinks() call at the end confirms that
    // the scene starts out consistent, so a later complaint comes from a command.
    Connect(objects_[kNode], 0, line);
    objects_[kPie] = Add(new CPieGrp(CFRect(20, 170, 60, 210)));
    objects_[kCurve] = Add(new CCurverObj(CFRect(20, 220, 80, 250)));
    objects_[kBar] = Add(new CBarObj(CFRect(360, 60, 380, 90)));
    ASSERT_EQ("", CheckLinks(canvas_->GetWndMap()));
  }

  // Images come in enum order, so equal indices in two snapshots mean the same object. The
  // pointers in objects_ must still be valid, so a command that replaces an object does not fit
  // the table and has its own test.
  std::vector<CObjectImage> Images() {
    std::vector<CObjectImage> out;
    for (CBaseObj* obj : objects_) out.emplace_back(obj);
    return out;
  }

  // A point of the object where a right click finds it: a line's first segment, another kind's middle.
  CPoint Hit(CBaseObj* obj) {
    // The middle of a line's box can lie off the line. For the polyline (20,20), (80,20), (80,60)
    // the box centre is (50, 40), on no segment, while the middle of the first segment, (50, 20),
    // is on the stroke.
    if (auto* line = dynamic_cast<CBaseLine*>(obj)) {
      const CFPoint a = line->GetPointPos(0), b = line->GetPointPos(1);
      return Client(CFPoint((a.x + b.x) / 2, (a.y + b.y) / 2));
    }
    CFRect box = obj->GetObjectRect();
    box.NormalizeRect();
    return Client(box.CenterPoint());
  }

  // Chooses the command from the popup of clicked's kind, with steps for the dialog it opens.
  void Choose(UINT command, CBaseObj* clicked, const std::vector<Modal>& dialog) {
    // The popup opens before any dialog, so its answer goes in first and the dialog entries follow
    // in the order they will be needed. This overload hides the fixture's Choose(UINT, CPoint)
    // inside the class.
    compat::modal::QueueAnswer(static_cast<int>(command));
    for (const Modal& m : dialog) {
      if (m.action) compat::modal::QueueAction(m.action);
      else compat::modal::QueueAnswer(m.result, m.text);
    }
    compat::input::Reset();
    Run(Line("rclick", Hit(clicked)));
    // Drops what the command did not use. When a command cannot be chosen, its answers must not
    // reach the popup or dialog of the next row.
    compat::modal::ClearAnswers();
  }

  std::vector<CBaseObj*> objects_;
};

// A row runs an OK pass and, if cancel is filled, a cancel pass. Rows about a refused entry put
// the closing IDCANCEL into ok and leave cancel empty, since the refusal itself is what they test.
struct Row {
  const char* what;
  UINT command;
  std::vector<Obj> selection;  // the first is the one right-clicked
  std::vector<Modal> ok;       // the dialog answered with OK (empty: the command has none)
  // Exact in both directions: a selected object missing here must stay identical, as the polyline
  // does in the rotation row.
  std::vector<Obj> changed;
  // Must be false in the starting scene, because the test also requires it to be false again after
  // undo.
  std::function<bool(CBaseObj*)> check;  // holds for every changed object
  const char* undo;            // "" when nothing may be recorded
  std::vector<Modal> cancel;   // the dialog cancelled (empty: no dialog)
  const char* message = "";    // the message box the OK pass shows
};

TEST_F(ObjectCommandsTableTest, EachCommandChangesWhatItServesAndNamesItsStep) {
  StartWithEmptyWindow();
  BuildScene();
  // The dialog answers with this full path, while the row expects the object to hold only
  // "pic.bmp".
  const std::string picture = Root() + "/bmp/pic.bmp";
  root_->WriteFile("bmp/pic.bmp", picture_test::Bmp(2, 2, picture_test::Pixels(4, 0x404040)));
  // An unchecked cast, so use it only in rows whose changed objects are all texts.
  const auto text = [](CBaseObj* o) { return static_cast<CTextObj*>(o); };
  // Goes into the "face,20" answers. The height of -27 those rows expect fits 20 points at 96 dots
  // per inch: 20 * 96 / 72 = 26.67, rounded, and negative because it measures the character
  // height.
  const std::string face = ListedFace();
  // Rows share one scene and each must leave it as found, through undo or by changing nothing, so
  // they can be reordered. The rotation row enters 390 and expects 390 - 360 = 30.
  const std::vector<Row> rows = {
      {"hide", ID_OBJ_HIDE, {kRectA, kTextA}, {}, {kRectA, kTextA},
       [](CBaseObj* o) { return o->IsObjectVisible() == 0; }, "不可见", {}},
      {"border", ID_OBJ_BORDER, {kRectA, kPolyline}, Dialog({SetText(IDC_LINE_WIDTH, "5")}, IDOK), {kRectA, kPolyline},
       [](CBaseObj* o) { return o->GetLineStyle().m_width == 5 && o->GetDispMode() == 1; }, "边框属性",
       Dialog({SetText(IDC_LINE_WIDTH, "5")}, IDCANCEL)},
      {"rotation, folded, lines kept straight", ID_OBJ_ROTATE, {kRectA, kPolyline},
       Dialog({SetText(IDC_ROTATE_ANGLE, "390")}, IDOK), {kRectA}, [](CBaseObj* o) { return o->GetRotateAngle() == 30; },
       "旋转角度", Dialog({SetText(IDC_ROTATE_ANGLE, "390")}, IDCANCEL)},
      {"size, left and bottom kept", ID_OBJ_SIZE, {kRectA},
       Dialog({SetText(IDC_SIZE_VALUE1, "50"), SetText(IDC_SIZE_VALUE2, "30")}, IDOK), {kRectA},
       [](CBaseObj* o) {
         // The rectangle starts as 100..160 by 200..240. With left and bottom fixed, a size of 50
         // by 30 gives 100..150 by 210..240, so the top edge and the right edge move.
         CFRect r = o->GetObjectRect();
         r.NormalizeRect();
         return r.left == 100 && r.bottom == 240 && r.Width() == 50 && r.Height() == 30;
       },
       "尺寸设置", Dialog({}, IDCANCEL)},
      {"size needs exactly one object", ID_OBJ_SIZE, {kRectA, kRectB}, {}, {}, nullptr, "", {}},
      {"background of the filled kinds only", ID_OBJ_BACKGROUND, {kRectA, kTextA, kPolyline},
       Dialog({PickItem(IDC_BRUSH_STYLE, 1)}, IDOK), {kRectA, kTextA},
       [](CBaseObj* o) {
         // Item 1 of the list is expected to be stored as style 3 with the hollow flag off: the
         // position in the list is not the stored value.
         CBrushStyle fill;
         o->GetBrushStyle(fill);
         return fill.m_style == 3 && fill.m_hollowFlag == 0;
       },
       "背景样式", Dialog({PickItem(IDC_BRUSH_STYLE, 1)}, IDCANCEL)},
      {"gradient of rectangles", ID_OBJ_GRADIENT, {kRectA, kRectB, kPolyline}, Dialog({PickItem(IDC_SHADOW_TYPE, 1)}, IDOK),
       {kRectA, kRectB}, [](CBaseObj* o) { return static_cast<CRectObj*>(o)->GetShadowType() == 1; }, "背景样式",
       Dialog({PickItem(IDC_SHADOW_TYPE, 1)}, IDCANCEL)},
      {"text of every selected text", ID_OBJ_TEXT_EDIT, {kTextA, kTextB, kRectA},
       Dialog({SetText(IDC_TEXT_CONTENT, "丙")}, IDOK), {kTextA, kTextB},
       [text](CBaseObj* o) { return text(o)->GetText() == "丙"; }, "文本内容",
       Dialog({SetText(IDC_TEXT_CONTENT, "丙")}, IDCANCEL)},
      {"font", ID_OBJ_TEXT_FONT, {kTextA, kRectA}, Answer(IDOK, face + ",20"), {kTextA},
       [text](CBaseObj* o) { return text(o)->GetLogFont().lfHeight == -27; }, "文本字体", Answer(IDCANCEL, "")},
      {"text colour", ID_OBJ_TEXT_COLOR, {kTextB, kTextA}, Answer(IDOK, "255,0,0"), {kTextA, kTextB},
       [text](CBaseObj* o) { return text(o)->GetTextColor() == RGB(255, 0, 0); }, "文本颜色", Answer(IDCANCEL, "")},
      {"picture file", ID_OBJ_PICTURE_FILE, {kPicture}, Answer(IDOK, picture), {kPicture},
       [](CBaseObj* o) { return static_cast<CImageObj*>(o)->GetImageFile() == "pic.bmp"; }, "BMP文件",
       Answer(IDCANCEL, "")},
      {"picture size", ID_OBJ_PICTURE_SIZE, {kPicture},
       Dialog({ClickOn(IDC_SIZE_SECOND_MODE), SetText(IDC_SIZE_VALUE1, "30"), SetText(IDC_SIZE_VALUE2, "20")}, IDOK),
       {kPicture},
       [](CBaseObj* o) {
         // The picture starts at 40 by 40, so 30 by 20 changes the proportions as well as the
         // size. Where the corners end up is not checked.
         CFRect r = o->GetObjectRect();
         r.NormalizeRect();
         return r.Width() == 30 && r.Height() == 20;
       },
       "图像大小设置", Dialog({}, IDCANCEL)},
      {"picture aspect unlocked (new pictures are locked)", ID_OBJ_PICTURE_UNLOCK, {kPicture, kRectA}, {}, {kPicture},
       [](CBaseObj* o) { return static_cast<CImageObj*>(o)->IsLockWH() == 0; }, "位图解锁高宽", {}},
      {"clock display", ID_OBJ_CLOCK_SETUP, {kClock}, Dialog({Toggle(IDC_CLOCK_YEAR)}, IDOK), {kClock},
       [](CBaseObj* o) { return static_cast<CClockObj*>(o)->GetDispYearFlag() == 0; }, "时钟外观",
       Dialog({Toggle(IDC_CLOCK_YEAR)}, IDCANCEL)},
      {"clock foreground", ID_OBJ_CLOCK_FORE, {kClock}, Answer(IDOK, "0,0,255"), {kClock},
       [](CBaseObj* o) { return o->GetLineStyle().m_color == RGB(0, 0, 255); }, "时钟前景色", Answer(IDCANCEL, "")},
      {"clock shadow", ID_OBJ_CLOCK_SHADOW, {kClock}, Answer(IDOK, "0,128,0"), {kClock},
       [](CBaseObj* o) {
         // The clock keeps this colour in its brush style, while the foreground row above reads
         // the line style.
         CBrushStyle fill;
         o->GetBrushStyle(fill);
         return fill.m_color == RGB(0, 128, 0);
       },
       "时钟背景色", Answer(IDCANCEL, "")},
      {"symbol aspect unlocked, others kept", ID_OBJ_POINT_UNLOCK, {kStatus, kRectA}, {}, {kStatus},
       [](CBaseObj* o) { return static_cast<CPointObj*>(o)->GetLockHWFlag() == 0; }, "点对象解锁高宽", {}},
      {"state editor has nothing to edit", ID_OBJ_POINT_STATE, {kStatus}, {}, {}, nullptr, "", {}},
      {"pie ratio", ID_OBJ_PIE, {kPie}, Dialog({Toggle(IDC_PIE_RATIO)}, IDOK), {kPie},
       [](CBaseObj* o) { return static_cast<CPieGrp*>(o)->GetDispRatio() != 0; }, "饼图属性",
       Dialog({Toggle(IDC_PIE_RATIO)}, IDCANCEL)},
      {"curve range", ID_OBJ_CURVE, {kCurve}, Dialog({SetText(IDC_CURVE_MAX, "500")}, IDOK), {kCurve},
       [](CBaseObj* o) { return static_cast<CCurverObj*>(o)->GetCurMaxValue() == 500.0f; }, "曲线属性",
       Dialog({SetText(IDC_CURVE_MAX, "500")}, IDCANCEL)},
      {"bar range", ID_OBJ_BAR, {kBar}, Dialog({SetText(IDC_BAR_MAX, "500")}, IDOK), {kBar},
       [](CBaseObj* o) { return static_cast<CBarObj*>(o)->GetBarMaxValue() == 500.0f; }, "棒图属性",
       Dialog({SetText(IDC_BAR_MAX, "500")}, IDCANCEL)},
      {"reverse lines, link records with them", ID_OBJ_REVERSE, {kPolyline, kLinkLine, kRectA}, {}, {kPolyline, kLinkLine},
       [](CBaseObj* o) {
         // Serves two kinds of line. The polyline's old last vertex, (80, 60), must come first.
         // The link line's joined end at x = 290 moves to index 1 and its record with it, leaving
         // the free end's 0xFFFF in record 0.
         auto* line = static_cast<CBaseLine*>(o);
         if (o->GetObjectShape() == 2) return line->GetPointPos(0).x == 80 && line->GetPointPos(0).y == 60;
         return line->GetPointPos(1).x == 290 && o->Link()->GetAt(1).nPointIndex == 1 &&
                o->Link()->GetAt(0).nPointIndex == 0xFFFF;
       },
       "顶点倒序", {}},
      {"terminal font", ID_OBJ_TERMINAL_FONT, {kTerminal}, Answer(IDOK, face + ",20"), {kTerminal},
       [](CBaseObj* o) { return static_cast<CTermObj*>(o)->GetFont().lfHeight == -27; }, "端子量测子体",
       Answer(IDCANCEL, "")},
      {"tables: counts for both", ID_OBJ_GRID, {kTableA, kTableB}, Dialog({SetText(IDC_GRID_ROWS, "4")}, IDOK),
       {kTableA, kTableB}, [](CBaseObj* o) { return static_cast<CGridObj*>(o)->GetRowNum() == 4; }, "网格属性设置",
       Dialog({SetText(IDC_GRID_ROWS, "4")}, IDCANCEL)},
      {"train overview: the first only", ID_OBJ_ATS, {kAtsA, kAtsB}, Dialog({SetText(IDC_ATS_LENGTH, "9")}, IDOK),
       {kAtsA}, [](CBaseObj* o) { return static_cast<CAtsObj*>(o)->GetAtsInfo().nWidth == 9; }, "Ats属性设置",
       Dialog({SetText(IDC_ATS_LENGTH, "9")}, IDCANCEL)},
      {"event script", ID_OBJ_SCRIPT_LINK, {kRectA},
       {Modal{[](HWND modal) {
         ::SetWindowText(Control(modal, IDC_SCRIPT_BOX), "x = 1");
         ::SendMessage(modal, WM_COMMAND, ID_SCRIPT_SAVE, 0);
         ::SendMessage(modal, WM_COMMAND, ID_SCRIPT_EXIT, 0);
       }}},
       {kRectA}, [](CBaseObj* o) { return o->GetScriptLen() == 8; }, "脚本链接", Dialog({}, IDCANCEL)},
      {"hot link cancelled", ID_OBJ_HOT_LINK, {kRectA}, {}, {}, nullptr, "", Dialog({}, IDCANCEL)},
      {"data link cancelled", ID_OBJ_DATA_LINK, {kStatus}, {}, {}, nullptr, "", Dialog({}, IDCANCEL)},
      {"add vertex needs one line", ID_OBJ_ADD_VERTEX, {kPolyline, kRectA}, {}, {}, nullptr, "", {}},
      {"arc angles stay empty", ID_OBJ_ARC_ANGLES, {kPie}, {}, {}, nullptr, "", {}},
      {"tables: no rows refused, the dialog stays open", ID_OBJ_GRID, {kTableA},
       Dialog({SetText(IDC_GRID_ROWS, "0"), ClickOn(IDOK)}, IDCANCEL), {}, nullptr, "", {}, "行数和列数不能小于 1 。"},
      {"rotation: not a number refused", ID_OBJ_ROTATE, {kRectA},
       Dialog({SetText(IDC_ROTATE_ANGLE, "三十"), ClickOn(IDOK)}, IDCANCEL), {}, nullptr, "", {}, "请输入一个整数。"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::vector<CBaseObj*> selection;
    for (Obj o : row.selection) selection.push_back(objects_[o]);
    // The cancel pass comes second, after the OK pass has been undone, so it starts from the same
    // scene.
    for (int pass = 0; pass < (row.cancel.empty() ? 1 : 2); ++pass) {
      const bool cancel = pass == 1;
      SCOPED_TRACE(cancel ? "cancel" : "ok");
      // The selection is rebuilt for each pass, since the command and the undo before it may have
      // altered it.
      canvas_->DeselectAll();
      for (CBaseObj* obj : selection) CViewWndTestPeer::AddToSelection(*canvas_, obj);
      canvas_->RedrawAll();
      // Taken after selecting, so that selecting cannot itself count as a change made by the
      // command.
      const std::vector<CObjectImage> before = Images();
      Boxes();
      // Read anew in each pass, because the previous pass may have left its undone step in the
      // history. A pass that records nothing must leave both the current step and the count as
      // they are.
      const CURCommand* top = CViewWndTestPeer::History(*canvas_).GetCurrent();
      const int steps = CViewWndTestPeer::History(*canvas_).GetCount();
      Choose(row.command, selection.front(), cancel ? row.cancel : row.ok);
      EXPECT_EQ(0u, compat::modal::PendingAnswers());
      const std::vector<std::string> shown = Boxes();
      // Boxes are compared only in the OK pass of a row that names a message.
      if (!cancel && *row.message) {
        EXPECT_EQ(std::vector<std::string>{row.message}, shown);
      }
      const std::vector<CObjectImage> after = Images();
      // A cancelled pass must record nothing, even though the row names an undo step.
      const bool records = !cancel && std::string(row.undo).size() > 0;
      for (int i = 0; i < kCount; ++i) {
        const bool expected = !cancel && std::find(row.changed.begin(), row.changed.end(), i) != row.changed.end();
        // Compares the expected and the actual difference, so it fails both when a listed object
        // stays the same and when any other object changes.
        EXPECT_EQ(expected, before[static_cast<size_t>(i)] != after[static_cast<size_t>(i)]) << "object " << i;
        if (expected && row.check) {
          EXPECT_TRUE(row.check(objects_[static_cast<size_t>(i)])) << "object " << i;
        }
      }
      EXPECT_EQ("", CheckLinks(canvas_->GetWndMap()));
      // Such a pass ends here: it has no step of its own for the undo key to take back.
      if (!records) {
        EXPECT_EQ(top, CViewWndTestPeer::History(*canvas_).GetCurrent());
        EXPECT_EQ(steps, CViewWndTestPeer::History(*canvas_).GetCount());
        continue;
      }
      EXPECT_NE(top, CViewWndTestPeer::History(*canvas_).GetCurrent());
      EXPECT_EQ(row.undo, LastStep());
      Run(Undo());
      // The whole scene is compared, not just the changed objects, so an undo that disturbs a
      // bystander fails too.
      const std::vector<CObjectImage> undone = Images();
      for (int i = 0; i < kCount; ++i) {
        EXPECT_TRUE(before[static_cast<size_t>(i)] == undone[static_cast<size_t>(i)]) << "object " << i << " after undo";
      }
      // Shows that the check tells the two states apart; one that already held before the command
      // would prove nothing in the OK pass.
      for (Obj o : row.changed) {
        if (row.check) {
          EXPECT_FALSE(row.check(objects_[o])) << "object " << o << " after undo";
        }
      }
    }
    // Guards the row where adding a vertex is refused: a mode left on would give the following
    // rows' clicks another meaning.
    EXPECT_FALSE(canvas_->IsAddVertexMode());
  }
}

// 转为导线: the link line is replaced by a power line laid as chosen, on the same vertices and
// with the same connections (the partner's record now names the power line); one undo step
// gives the link line back joined as it was. Cancel changes nothing.
TEST_F(ObjectCommandsTableTest, ALinkLineTurnsIntoAPowerLineThatKeepsItsConnections) {
  StartWithEmptyWindow();
  BuildScene();
  CBaseObj* line = objects_[kLinkLine];
  CBaseObj* node = objects_[kNode];
  CVGGraph* graph = canvas_->GetWndMap();
  const int count = ObjectCount();
  Select({line});
  // The laying mode is pressed before cancelling, so a choice already made in the dialog must have
  // no effect either.
  Choose(ID_OBJ_TO_POWER_LINE, line, Dialog({Press(IDC_LEAD_CABLE)}, IDCANCEL));
  EXPECT_EQ(count, ObjectCount());
  EXPECT_EQ(line, Object(static_cast<int>(kLinkLine)));
  EXPECT_FALSE(CViewWndTestPeer::History(*canvas_).CanUndo());

  Select({line});
  Choose(ID_OBJ_TO_POWER_LINE, line, Dialog({Press(IDC_LEAD_CABLE)}, IDOK));
  ASSERT_EQ(count, ObjectCount());
  // The power line is expected at the end of the display, index 17 of 18, not in the link line's
  // old place, 14.
  auto* power = dynamic_cast<CDevPowerLine*>(Object(count - 1));
  ASSERT_NE(nullptr, power);
  EXPECT_EQ(LAYMODE_CABLE, power->GetLayMode());
  ASSERT_EQ(2u, power->GetPointCount());
  EXPECT_EQ(290, power->GetPointPos(0).x);
  EXPECT_EQ(380, power->GetPointPos(1).x);
  // One record is expected on each side: the power line's joined end names the node, and the node
  // names the power line instead of the link line that was taken out.
  EXPECT_EQ(std::vector<Record>{RecordOf(0, node)}, Records(power));
  EXPECT_EQ(std::vector<Record>{RecordOf(0, power)}, Records(node));
  EXPECT_EQ("", CheckLinks(graph));
  EXPECT_EQ(std::vector<CBaseObj*>{power},
            std::vector<CBaseObj*>(1, static_cast<CBaseObj*>(CViewWndTestPeer::SelList(*canvas_).GetNth(0))));

  Run(Undo());
  ASSERT_EQ(count, ObjectCount());
  // Undo must bring back the very same object, at its old place 14, and not a copy at the end.
  EXPECT_EQ(line, Object(static_cast<int>(kLinkLine)));
  EXPECT_EQ("", CheckLinks(graph));
  EXPECT_EQ(std::vector<Record>{RecordOf(0, line)}, Records(node));
  EXPECT_EQ(RecordOf(0, node), Records(line)[0]);
}

// 取消组合 from the group's popup: the members join the display as one "DeComposite" step.
TEST_F(ObjectCommandsTableTest, UngroupFromTheGroupsPopup) {
  StartWithEmptyWindow();
  auto* group = new CObjContainer(CFRect(0, 0, 0, 0));
  // The members cover x from 100 to 140 and from 160 to 200. For a group box spanning both, the
  // clicked centre is x = 150, in the gap, so the click has to find the group by its box.
  for (double x : {100.0, 160.0}) {
    auto* member = new CRectObj(FRECT{x, 100, x + 40, 140});
    member->SetObjectStatus(OBJECT_STATUS_NORMAL);
    group->AddObj(member, "");
  }
  group->FinishAdd();
  // Add() empties the history, so the step checked below can only come from ungrouping, and a
  // single undo must restore the group.
  Add(group);
  Select({group});
  Choose(ID_OBJ_UNGROUP, group, {});
  EXPECT_EQ(2, ObjectCount());
  EXPECT_EQ("DeComposite", LastStep());
  Run(Undo());
  ASSERT_EQ(1, ObjectCount());
  // The same group object has to return, not a new one built around the members.
  EXPECT_EQ(group, Object(0));
}

// 端子遥测 from a device's popup: a terminal table for the device where the right click was, kept
// when its dialog answers OK, as one adding step; Cancel adds nothing.
TEST_F(ObjectCommandsTableTest, TerminalMeasurementsOfADeviceFromItsPopup) {
  StartWithEmptyWindow();
  // The box's centre is (130, 120). Hit() clicks there, and the new table's top left corner is
  // expected at that point.
  auto* device = Add(new CPointDevice(CFRect(100, 100, 160, 140)), 100);
  device->SetDevCode("DEV-7");
  Select({device});
  Choose(ID_OBJ_TERM_MEASURE, device, Dialog({}, IDCANCEL));
  EXPECT_EQ(1, ObjectCount());
  EXPECT_FALSE(CViewWndTestPeer::History(*canvas_).CanUndo());

  Select({device});
  Choose(ID_OBJ_TERM_MEASURE, device, Dialog({}, IDOK));
  ASSERT_EQ(2, ObjectCount());
  // The device was added first and keeps index 0, so the new table is at index 1.
  auto* term = dynamic_cast<CTermObj*>(Object(1));
  ASSERT_NE(nullptr, term);
  EXPECT_STREQ("DEV-7", term->GetDevCode());
  CFRect at = term->GetObjectRect();
  at.NormalizeRect();
  // The click point is rounded to whole canvas pixels on its way from map coordinates, hence the
  // tolerance of one unit.
  EXPECT_NEAR(130, at.left, 1.0);
  EXPECT_NEAR(120, at.top, 1.0);
  EXPECT_EQ("ADD_Macro", LastStep());
  Run(Undo());
  EXPECT_EQ(1, ObjectCount());
}

}  // namespace object_commands_test
}  // namespace editortest
