// The temporary drawing wrappers under a modal loop: the windows beneath keep drawing while a box,
// a dialog or a menu waits, and the application's idle, which frees the wrappers, does not run.
#include <functional>
#include <vector>

#include "afxmenu.h"
#include "compat/wnd/modal.h"
#include "dlg_test_support.h"
#include "res/resource.h"

namespace dlgtest {
namespace {

constexpr UINT kDrawRound = WM_APP + 40;
constexpr int kPensPerRound = 25;
constexpr int kRounds = 6;

// Pens a round of drawing beneath the modal loop wrapped; deleted when the test ends.
std::vector<HPEN>& RoundPens() {
  static std::vector<HPEN> pens;
  return pens;
}

// A window beneath the modal loop that wraps fresh pens each time it draws, as a live display does.
LRESULT CALLBACK BeneathProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kDrawRound) {
    for (int i = 0; i < kPensPerRound; ++i) {
      HPEN pen = CreatePen(PS_SOLID, 1, RGB(i, 0, 0));
      RoundPens().push_back(pen);
      CGdiObject::FromHandle(pen);
    }
    return 0;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

struct ModalKind {
  const char* name;
  std::function<void(HWND owner)> run;  // runs the modal loop until the queued steps are used up
};

void PrintTo(const ModalKind& kind, std::ostream* out) { *out << kind.name; }

class ModalTemps : public DialogTest, public ::testing::WithParamInterface<ModalKind> {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    WNDCLASS wc{};
    wc.lpfnWndProc = BeneathProc;
    wc.lpszClassName = "ModalTempsBeneath";
    RegisterClass(&wc);
    beneath_ =
        CreateWindow("ModalTempsBeneath", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
  }
  void TearDown() override {
    if (beneath_ != nullptr) DestroyWindow(beneath_);
    CDC::DeleteTempMap();
    for (HPEN pen : RoundPens()) DeleteObject(pen);
    RoundPens().clear();
    DialogTest::TearDown();
  }
  HWND beneath_ = nullptr;
};

TEST_P(ModalTemps, WrappersMadeBeneathTheLoopAreFreedWhileItWaits) {
  CDC::DeleteTempMap();
  // A wrapper the code opening the box holds: it must outlive the loop.
  HPEN held = CreatePen(PS_DOT, 1, RGB(1, 2, 3));
  CGdiObject* heldWrapper = CGdiObject::FromHandle(held);
  const std::size_t before = compat::TempGdiObjectCount();

  std::vector<std::size_t> idleCounts;
  for (int round = 0; round < kRounds; ++round) {
    compat::modal::QueueAction([this](HWND) { PostMessage(beneath_, kDrawRound, 0, 0); });
    compat::modal::QueueAction([&](HWND) { idleCounts.push_back(compat::TempGdiObjectCount()); });
  }
  GetParam().run(owner_);

  ASSERT_EQ(idleCounts.size(), static_cast<std::size_t>(kRounds)) << "every round ran under the loop";
  for (std::size_t round = 0; round < idleCounts.size(); ++round) {
    EXPECT_EQ(idleCounts[round], before) << "round " << round << ": the wrappers of the drawing beneath stayed";
  }
  EXPECT_EQ(heldWrapper->m_hObject, static_cast<HGDIOBJ>(held)) << "the opener's wrapper is still whole";
  EXPECT_EQ(CGdiObject::FromHandle(held), heldWrapper);
  CDC::DeleteTempMap();
  EXPECT_EQ(compat::TempGdiObjectCount(), 0u) << "the application's idle frees the rest";
  DeleteObject(held);
}

INSTANTIATE_TEST_SUITE_P(
    Loops, ModalTemps,
    ::testing::Values(
        ModalKind{"modalLoop",
                  [](HWND owner) {
                    CWnd box;
                    ASSERT_TRUE(box.CreateEx(0, "#32770", "lock", WS_POPUP | WS_VISIBLE, 0, 0, 100, 80, owner, nullptr));
                    box.RunModalLoop();
                    box.DestroyWindow();
                  }},
        ModalKind{"dialog",
                  [](HWND owner) {
                    CDialog dialog(IDD_SETTINGS, CWnd::FromHandle(owner));
                    dialog.DoModal();
                  }},
        ModalKind{"messageBox", [](HWND owner) { MessageBox(owner, "锁定", "提示", MB_OKCANCEL); }},
        ModalKind{"popupMenu",
                  [](HWND owner) {
                    CMenu menu;
                    menu.CreatePopupMenu();
                    menu.AppendMenu(MF_STRING, 100, "解锁");
                    menu.TrackPopupMenu(TPM_LEFTALIGN, 20, 20, CWnd::FromHandle(owner));
                  }}),
    [](const ::testing::TestParamInfo<ModalKind>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dlgtest
