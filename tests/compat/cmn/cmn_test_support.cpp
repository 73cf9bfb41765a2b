// The recording parent window and the common control test fixture.
#include "cmn_test_support.h"

namespace cmntest {

// Returns copies in the order of arrival, so the result stays usable after the log is cleared. A
// code that did not come gives an empty vector: check the size before indexing.
std::vector<Notice> Log::Of(UINT code) const {
  std::vector<Notice> found;
  for (const Notice& notice : notices) {
    if (notice.code == code) found.push_back(notice);
  }
  return found;
}

// Custom draw comes with painting, so leaving it out lets a test compare an exact sequence however
// often the control was repainted.
std::vector<UINT> Log::Codes() const {
  std::vector<UINT> codes;
  for (const Notice& notice : notices) {
    if (notice.code != NM_CUSTOMDRAW) codes.push_back(notice.code);
  }
  return codes;
}

// Drops the two handlers along with the records. A test that wants to keep its handler while
// starting a new count clears notices by itself.
void Log::Clear() {
  notices.clear();
  drawn.clear();
  scrolls.clear();
  customDraw = nullptr;
  onNotify = nullptr;
  measuredHeight = 0;
}

// One log for the whole process, because the window procedure has no pointer to the running test.
// What one test leaves here the next would see, hence the clearing in SetUp and TearDown.
Log& Received() {
  static Log log;
  return log;
}

namespace {

// Only a report list's clicks carry the item activated.
bool FromList(const NMHDR* header) {
  char name[64] = {};
  GetClassName(header->hwndFrom, name, sizeof name);
  return std::string(name) == WC_LISTVIEW;
}

// The record is stored last, so notices raised from inside a handler are logged before the one
// that caused them. Everything except custom draw is answered 0, which lets LVN_ITEMCHANGING and
// TVN_SELCHANGING go ahead.
LRESULT OnNotify(NMHDR* header) {
  Notice notice;
  notice.id = header->idFrom;
  notice.code = header->code;
  notice.from = header->hwndFrom;
  LRESULT answer = 0;
  if (Received().onNotify) Received().onNotify(header);
  if (header->code == NM_CUSTOMDRAW) {
    auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(header);
    notice.stage = draw->nmcd.dwDrawStage;
    notice.item = static_cast<int>(draw->nmcd.dwItemSpec);
    notice.subItem = draw->iSubItem;
    if (Received().customDraw) answer = Received().customDraw(*draw);
  } else if ((header->code == NM_CLICK || header->code == NM_DBLCLK || header->code == NM_RCLICK) && FromList(header)) {
    // Trees and tabs send NM_CLICK with a bare NMHDR; without the class check this cast would read
    // past their record.
    auto* activate = reinterpret_cast<NMITEMACTIVATE*>(header);
    notice.item = activate->iItem;
    notice.subItem = activate->iSubItem;
  } else if (header->code == LVN_ITEMCHANGING || header->code == LVN_ITEMCHANGED || header->code == LVN_INSERTITEM ||
             header->code == LVN_DELETEITEM || header->code == LVN_DELETEALLITEMS ||
             header->code == LVN_COLUMNCLICK || header->code == LVN_BEGINDRAG) {
    auto* list = reinterpret_cast<NMLISTVIEW*>(header);
    notice.item = list->iItem;
    notice.subItem = list->iSubItem;
    notice.newState = list->uNewState;
    notice.oldState = list->uOldState;
    notice.changed = list->uChanged;
  } else if (header->code == TVN_SELCHANGED || header->code == TVN_SELCHANGING || header->code == TVN_BEGINDRAG ||
             header->code == TVN_ITEMEXPANDED || header->code == TVN_ITEMEXPANDING ||
             header->code == TVN_DELETEITEM) {
    auto* tree = reinterpret_cast<NMTREEVIEW*>(header);
    // A deletion describes its item in itemOld, the other tree notices in itemNew.
    notice.treeItem = header->code == TVN_DELETEITEM ? tree->itemOld.hItem : tree->itemNew.hItem;
    notice.action = tree->action;
  } else if (header->code <= HDN_FIRST && header->code > HDN_FIRST - 100) {
    // Header codes are negative numbers held unsigned and count downwards: HDN_FIRST is -300, so
    // the test above accepts -300 to -399.
    notice.item = reinterpret_cast<NMHEADER*>(header)->iItem;
  }
  Received().notices.push_back(notice);
  return answer;
}

LRESULT CALLBACK ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NOTIFY:
      return OnNotify(reinterpret_cast<NMHDR*>(lParam));
    case WM_HSCROLL:
    case WM_VSCROLL:
      // The cast to short keeps a negative position: -10 arrives as 65526 in the high word and
      // becomes -10 again.
      Received().scrolls.push_back(Log::Scroll{message, LOWORD(wParam), static_cast<short>(HIWORD(wParam)),
                                               reinterpret_cast<HWND>(lParam)});
      return 0;
    case WM_DRAWITEM:
      Received().drawn.push_back(*reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_MEASUREITEM:
      // A control asks for the height while it is being created, so measuredHeight must be set
      // before that. At 0 the height proposed by the control stands.
      if (Received().measuredHeight > 0) {
        reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = static_cast<UINT>(Received().measuredHeight);
      }
      return TRUE;
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}

const char* ParentClass() {
  static const bool registered = [] {
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = ParentProc;
    windowClass.lpszClassName = "CmnTestParent";
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    return RegisterClass(&windowClass) != 0;
  }();
  EXPECT_TRUE(registered);
  return "CmnTestParent";
}

}  // namespace

HWND CreateParent(int width, int height) {
  HWND parent = CreateWindowEx(0, ParentClass(), "", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr, nullptr,
                               nullptr, nullptr);
  EXPECT_NE(parent, nullptr);
  return parent;
}

HWND CreateControl(const char* className, DWORD style, RECT rect, HWND parent, int id) {
  HWND control = CreateWindowEx(0, className, "", style | WS_CHILD | WS_VISIBLE, rect.left, rect.top,
                                rect.right - rect.left, rect.bottom - rect.top, parent,
                                reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
  EXPECT_NE(control, nullptr) << className;
  return control;
}

POINT ScreenPoint(HWND window, int x, int y) {
  POINT point{x, y};
  ClientToScreen(window, &point);
  return point;
}

void Pump() { compat::PumpPendingMessages(); }

// The parent is a popup without a border, so its client coordinates are also those of the picture.
std::uint32_t PixelOf(const compat::PixelSurface& picture, HWND parent, HWND control, int x, int y) {
  POINT point{x, y};
  MapWindowPoints(control, parent, &point, 1);
  return picture.GetPixel(point.x, point.y);
}

std::uint32_t SysPixel(int sysColor) { return compat::ColorRefToPixel(GetSysColor(sysColor)); }

void CommonTest::SetUp() {
  Received().Clear();
  compat::input::Reset();
  compat::UseManualMessageClock();
}

void CommonTest::TearDown() {
  // The handles are gathered first, because destroying windows during the enumeration would change
  // what is being walked.
  std::vector<HWND> left;
  EnumWindows(
      [](HWND window, LPARAM param) -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(param)->push_back(window);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&left));
  for (HWND window : left) DestroyWindow(window);
  compat::PumpPendingMessages();
  MSG quit{};
  while (PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
  ReleaseCapture();
  compat::input::Reset();
  // Comes last, since destroying the windows can still send notices. The handlers are in place
  // until here, after the test body has returned, so they must not refer to its locals.
  Received().Clear();
}

}  // namespace cmntest
