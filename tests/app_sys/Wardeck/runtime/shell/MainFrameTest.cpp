// The main frame in the test's process on a temporary root: its creation order, closing only
// after the exit command, closing while the worker flushes, the message tips and the child frame.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "Jonquel/Rbac.h"
#include "RuntimeRoot.h"
#include "Sorbin/DBOption.h"
#include "compat/wnd/message_clock.h"
#include "compat/wnd/modal.h"
#include "res/shell_ids.h"
#include "shell/ChildFrame.h"
#include "Dravel/PropertyDlg.h"
#include "device/DeviceWnd.h"
#include "shell/MainFrame.h"
#include "WaitBound.h"

namespace {

// Drains the queue and returns at once when it is empty, since PeekMessage, unlike GetMessage,
// does not wait. Messages that handlers post meanwhile are dispatched in the same call.
void PumpMessages() {
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}

class MainFrameTest : public ::testing::Test {
 protected:
  // The database starts before the user rights are initialised and the dispatcher logged in, and
  // TearDown undoes this in reverse. The modal answers and recorded boxes belong to the process,
  // so leftovers of an earlier test are cleared first. The two monitors lie side by side, the
  // second from x = 1920; the child frame positions checked below rest on that.
  void SetUp() override {
    ASSERT_TRUE(root_.Ok()) << root_.Error();
    compat::SetMonitorLayout({{0, 0, 1920, 1080}, {1920, 0, 3840, 1080}});
    compat::modal::ClearAnswers();
    compat::modal::ClearShownMessageBoxes();
    ASSERT_EQ(1, KVDB_StartDB());
    ASSERT_NE(0, RBAC_Initialize());
    ASSERT_EQ(1, RBAC_InitUserInfo(0, "dispatcher", "dp-Pass1"));
  }
  // Runs after a failed test too. The window handle is asked before frame_ is touched, because a
  // test may have closed the frame itself and left the pointer behind. The exit must be allowed
  // first, or the frame ignores WM_CLOSE and stays open while the database ends under it.
  void TearDown() override {
    if (frame_ != nullptr && ::IsWindow(frameWindow_)) {
      frame_->SetExitAllowed(1);
      ::SendMessage(frameWindow_, WM_CLOSE, 0, 0);
    }
    // Undoes the manual clock a test may have set, so that time runs again for the next one.
    compat::UseSteadyMessageClock();
    RBAC_Logout(0);
    KVDB_EndDB();
    compat::SetMonitorLayout({});
  }

  // Returns null when the frame cannot be loaded, and clears frame_ so that TearDown does not try
  // to close it. Callers assert on the result before using it.
  CMainFrame* Create() {
    frame_ = new CMainFrame;
    if (!frame_->LoadFrame(IDR_MAINFRAME, WS_POPUP)) {
      frame_ = nullptr;
      return nullptr;
    }
    frameWindow_ = frame_->m_hWnd;
    return frame_;
  }

  RuntimeRoot root_;
  CMainFrame* frame_ = nullptr;
  // Kept apart from the frame, so that IsWindow can be asked after closing without going through
  // the object.
  HWND frameWindow_ = nullptr;
};

TEST_F(MainFrameTest, CreationRunsItsStepsInOrderWithoutTheFramePointer) {
  ASSERT_EQ(nullptr, g_pMainFrame);
  // Provokes the one message box checked at the end. "symbols" still stands in the expected steps,
  // as the step is recorded although its library is missing.
  std::filesystem::remove(root_.Join("cfg/graphset/symbolset.dat"));  // the sample's library
  CMainFrame* frame = Create();
  ASSERT_NE(nullptr, frame);
  // Compared as a whole: a step added, left out or moved in the start-up fails here and needs this
  // list changed with it.
  const std::vector<std::string> expected = {"frame",    "symbols", "assignment", "model lists", "settings",
                                             "measurement types", "big screen", "services", "user", "timer",
                                             "worker", "tips", "logic", "diagnosis", "device window"};
  EXPECT_EQ(expected, frame->StartupSteps());
  EXPECT_FALSE(frame->MainFramePointerSetDuringCreate());
  EXPECT_STREQ("dispatcher", frame->UserName());
  EXPECT_NE(nullptr, frame->CommandService());
  EXPECT_NE(nullptr, frame->Subscription());
  ASSERT_NE(nullptr, frame->HostRegistries()->GetControlDlg(5));
  EXPECT_TRUE(::IsWindow(frame->HostRegistries()->GetControlDlg(5)->m_hWnd));
  ASSERT_NE(nullptr, frame->PropertyDialog());
  EXPECT_TRUE(::IsWindow(frame->PropertyDialog()->m_hWnd));
  // The device window is made once, hidden until a display hands it a device.
  ASSERT_NE(nullptr, frame->DeviceWindow());
  EXPECT_TRUE(::IsWindow(frame->DeviceWindow()->m_hWnd));
  EXPECT_FALSE(frame->DeviceWindow()->IsWindowVisible());
  // The sample's logic.ini binds four entries of the sample logic library beside the program.
  ASSERT_EQ(4, frame->LogicCount());
  // No symbol library in the root: one message, and the start-up went on.
  std::vector<compat::modal::Shown> shown = compat::modal::ShownMessageBoxes();
  ASSERT_EQ(1u, shown.size());
  EXPECT_EQ("初始化常用图元库失败!", shown[0].text);
  EXPECT_EQ(static_cast<UINT>(MB_ICONSTOP), shown[0].type & MB_ICONSTOP);
}

TEST_F(MainFrameTest, RootFallsBackWhenKvRootIsMissingOrTooLong) {
  const char* saved = std::getenv("KVROOT");
  // Copied, because the pointer from getenv may not outlive the setenv and unsetenv calls below.
  std::string keep = saved ? saved : "";
  // The empty string stands for an unset variable; the 259 characters are a value that must be
  // turned down just the same.
  for (const std::string& value : {std::string(), std::string(259, 'r')}) {
    if (value.empty()) {
      unsetenv("KVROOT");
    } else {
      setenv("KVROOT", value.c_str(), 1);
    }
    CMainFrame frame;
    EXPECT_STREQ("C:\\KVSYS", frame.RootPath());
    EXPECT_STREQ("C:\\KVSYS\\cfg\\Wardeckcfg.ini", frame.IniPath());
    EXPECT_STREQ("C:\\KVSYS\\cfg\\alarmpopup.ini", frame.GetAlarmPopupIniPath());
  }
  setenv("KVROOT", keep.c_str(), 1);
}

TEST_F(MainFrameTest, CloseIsIgnoredUntilTheExitCommandAllowsIt) {
  CMainFrame* frame = Create();
  ASSERT_NE(nullptr, frame);
  ::SendMessage(frameWindow_, WM_CLOSE, 0, 0);
  ASSERT_TRUE(::IsWindow(frameWindow_));
  // The subscription still being there shows that the ignored close did not begin to take the
  // frame apart.
  EXPECT_NE(nullptr, frame->Subscription());
  frame->SetExitAllowed(1);
  ::SendMessage(frameWindow_, WM_CLOSE, 0, 0);
  EXPECT_FALSE(::IsWindow(frameWindow_));
}

// Holds the worker inside its flush until someone asks it to stop.
struct HeldFlush {
  std::mutex lock;
  std::condition_variable changed;
  bool entered = false;

  // Runs on the worker's thread as the flush observer. It reports its arrival, then polls until
  // the stop is requested; the deadline lets the flush go on even if no stop ever comes, so a
  // failure cannot hang the test.
  void Enter(CRdbWriter& writer) {
    {
      std::lock_guard<std::mutex> guard(lock);
      entered = true;
    }
    changed.notify_all();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatientWaitMs);
    while (!writer.StopRequested() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  // Called on the test's thread. The predicate covers a worker that entered before the wait began;
  // false means that it did not arrive in time.
  bool WaitEntered() {
    std::unique_lock<std::mutex> guard(lock);
    return changed.wait_for(guard, std::chrono::milliseconds(kPatientWaitMs), [&] { return entered; });
  }
};

TEST_F(MainFrameTest, ClosingWhileTheWorkerFlushesIsClean) {
  // Closed by the exit command, or destroyed without a close as after a failed start-up. The
  // held flush goes on to take the carry turn for its digital write and to drop the virtual
  // point's (which only the command service sends).
  for (bool withClose : {true, false}) {
    SCOPED_TRACE(withClose ? "close" : "destroy");
    CMainFrame* frame = Create();
    ASSERT_NE(nullptr, frame);
    HeldFlush held;
    CRdbWriter& writer = *frame->Writer();
    // Set before the first write is queued, or a flush could pass unobserved. The observer holds
    // references to held and writer, so the worker must have left it by the time the window is
    // gone and this round ends.
    writer.SetFlushObserver([&](size_t) { held.Enter(writer); });
    writer.QueueWrite("digital_vp", "VP0001", "Value", 1.0f);
    writer.QueueWrite("digital", "YX0008", "Value", 1.0f);
    ASSERT_TRUE(held.WaitEntered());
    if (withClose) {
      frame->SetExitAllowed(1);
      ::SendMessage(frameWindow_, WM_CLOSE, 0, 0);
    } else {
      ::DestroyWindow(frameWindow_);
    }
    EXPECT_FALSE(::IsWindow(frameWindow_));
    // The frame is gone; the next round creates its own, and TearDown finds nothing to close.
    frame_ = nullptr;
  }
}

TEST_F(MainFrameTest, MessagesAfterOneClickStackDownBelowIt) {
  CMainFrame* frame = Create();
  ASSERT_NE(nullptr, frame);
  compat::UseManualMessageClock();
  frame->SetClickPoint(CPoint(300, 200));
  // The tips' top edges are expected at 200 + 40 = 240, then 280, then 320, with the left edge
  // staying at 300.
  for (int below : {40, 80, 120}) {
    // No point is passed, so the tip goes by the click point set above.
    frame->ShowTipAt("遥控执行成功", nullptr);
    // On the manual clock time moves only here, so it is advanced before the messages are pumped.
    compat::AdvanceMessageClock(20);
    PumpMessages();
    CRect r;
    frame->GetMessageTip().GetWindowRect(&r);
    EXPECT_EQ(CPoint(300, 200 + below), r.TopLeft());
    EXPECT_TRUE(frame->GetMessageTip().IsWindowVisible());
  }
}

TEST_F(MainFrameTest, InfoTipsShowTheDeviceDescriptionExceptForAlarmOnlyCodes) {
  CMainFrame* frame = Create();
  ASSERT_NE(nullptr, frame);
  struct Case {
    const char* code;
    bool shown;
    const char* text;
  };
  // The two alarm codes differ in case, so the prefix must be recognised in either.
  const Case cases[] = {
      {"DEV0002", true, "2#进线开关"},
      {"NOSUCHDEV", true, "NOSUCHDEV"},  // no description: the code itself
      {"di_alm_fire", false, nullptr},
      {"DI_ALM_OUTAGE", false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // Without this, a tip left from the case before would pass for one shown by this code.
    frame->GetInfoTip().Hide();
    POINT at{500, 600};
    frame->ShowTipAt(c.code, &at);
    PumpMessages();
    EXPECT_EQ(c.shown, frame->GetInfoTip().IsShowing());
    if (c.shown) {
      EXPECT_STREQ(c.text, frame->GetInfoTip().GetText());
    }
  }
  // The same code showed a tip in the first case, so only the switch can keep it away now.
  frame->GetSettings().globalSwitch[wardeck::kShowInfoTips] = 0;
  frame->GetInfoTip().Hide();
  POINT at{500, 600};
  frame->ShowTipAt("DEV0002", &at);
  PumpMessages();
  EXPECT_FALSE(frame->GetInfoTip().IsShowing());
}

TEST_F(MainFrameTest, ChildFramesAreBareScreensSideBySideAndAnswerMeasureItemWithZero) {
  CMainFrame* frame = Create();
  ASSERT_NE(nullptr, frame);
  // The count runs on through the process, so positions and the final count are taken relative to
  // it. With first at 0 the frames stand at x = 0 and x = 1920 of the MDI client.
  int first = CChildFrame::CreatedCount();
  for (int k = 0; k < 2; ++k) {
    auto* child = new CChildFrame;
    ASSERT_TRUE(child->LoadFrame(IDR_WARDECKTYPE, WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, frame));
    CRect r;
    child->GetWindowRect(&r);
    ::MapWindowPoints(nullptr, frame->m_hWndMDIClient, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(CPoint((first + k) * 1920, 0), r.TopLeft());
    EXPECT_EQ(CSize(1920, 1080), r.Size());
    // WS_OVERLAPPEDWINDOW asked for a caption, a system menu and a sizing border; the child frame
    // has to strip them itself.
    EXPECT_EQ(0u, child->GetStyle() & (WS_CAPTION | WS_BORDER | WS_THICKFRAME | WS_SYSMENU));
    EXPECT_EQ(0u, child->GetExStyle() & WS_EX_CLIENTEDGE);

    MEASUREITEMSTRUCT item{};
    item.CtlType = ODT_MENU;
    // An arbitrary height that must come back unchanged: with no menu tracked, the frame answers 0
    // and leaves the item alone.
    item.itemHeight = 77;
    EXPECT_EQ(0, ::SendMessage(child->m_hWnd, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&item)));
    EXPECT_EQ(77u, item.itemHeight);
  }
  EXPECT_EQ(first + 2, CChildFrame::CreatedCount());
}

// A menu object that sizes its own items, as the image menus do.
class MeasuringMenu : public CMenu {
 public:
  // Width and height differ, so that a mix-up of the two would show in the test.
  void MeasureItem(LPMEASUREITEMSTRUCT item) override {
    item->itemWidth = 44;
    item->itemHeight = 33;
  }
};

TEST_F(MainFrameTest, WhileAMenuIsTrackedItsObjectMeasuresTheItemsForBothFrames) {
  CMainFrame* frame = Create();
  ASSERT_NE(nullptr, frame);
  auto* child = new CChildFrame;
  ASSERT_TRUE(child->LoadFrame(IDR_WARDECKTYPE, WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, frame));
  MeasuringMenu menu;
  ASSERT_TRUE(menu.CreatePopupMenu());
  ASSERT_TRUE(menu.AppendMenu(MF_STRING, 1, "遥控"));
  for (HWND target : {child->m_hWnd, frameWindow_}) {
    MEASUREITEMSTRUCT item{};
    item.CtlType = ODT_MENU;
    // A value no handled message gives here, so that the 0 checked below must come from the child
    // frame.
    LRESULT result = -1;
    // Queued before the tracking starts, because TrackPopupMenu returns only once the menu is done
    // and the message has to arrive while it is up. The main frame owns the menu in both rounds,
    // even when the child frame is asked.
    compat::modal::QueueAction(
        [&](HWND) { result = ::SendMessage(target, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&item)); });
    menu.TrackPopupMenu(TPM_LEFTALIGN, 10, 10, frame);
    EXPECT_EQ(33u, item.itemHeight);
    EXPECT_EQ(44u, item.itemWidth);
    if (target == child->m_hWnd) {
      EXPECT_EQ(0, result);
    }
  }
}

}  // namespace
