// The right click on the view outside any display: the configured menu "普通右键菜单", its
// command sent to the view's frame, which hands it to its active view.
#include <filesystem>

#include "ViewFixture.h"
#include "compat/wnd/modal.h"

#ifndef CMAKE_SOURCE_SAMPLE
#error "the test needs the sample folder"
#endif

namespace {

// The view as the frame's active view, with a handler of the log-in command that records it (a
// command without a handler anywhere is disabled in the menu).
class RecordingView : public CWardeckView {
 public:
  std::vector<UINT> commands;

 protected:
  afx_msg void OnLogin() { commands.push_back(32774); }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(RecordingView, CWardeckView)
ON_COMMAND(32774, OnLogin)
END_MESSAGE_MAP()

class ViewRightClick : public ViewTest {};

TEST_F(ViewRightClick, MenuCommandReachesTheViewThroughItsFrame) {
  namespace fs = std::filesystem;
  fs::copy_file(std::string(CMAKE_SOURCE_SAMPLE) + "/cfg/tbarmenu.Wardeck", root_.Path() + "/cfg/tbarmenu.Wardeck");
  fs::copy(std::string(CMAKE_SOURCE_SAMPLE) + "/cfg/icon", root_.Path() + "/cfg/icon", fs::copy_options::recursive);

  auto* frame = new CFrameWnd;
  ASSERT_TRUE(frame->Create(nullptr, "frame", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1920, 1080)));
  auto* view = new RecordingView;
  ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 1920, 1080), frame,
                           AFX_IDW_PANE_FIRST, nullptr));
  frame->SetActiveView(view);
  compat::modal::ClearAnswers();
  compat::modal::QueueAnswer(32774);  // "登录"
  view->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(40, 40));
  compat::PumpPendingMessages();
  EXPECT_EQ(view->commands, (std::vector<UINT>{32774}));
  EXPECT_EQ(compat::modal::PendingAnswers(), 0u);
  frame->DestroyWindow();
  compat::PumpPendingMessages();
}

}  // namespace
