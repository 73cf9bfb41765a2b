// 操作选项 on the settings the sample ships (grid width 0, which the canvas draws as 5): the dialog
// opens from the canvas's context menu with the width the canvas uses and 确定 takes it as it
// stands, writing the settings file; a width below the canvas's own is still refused.
#include <string>

#include "LayerFixture.h"
#include "Drafton/EditorDefaults.h"
#include "canvas_ids.h"
#include "compat/wnd/input_driver.h"
#include "core_ids.h"

namespace editortest {
namespace {

class EditingOptionsTest : public LayerTest {
 protected:
  void SetUp() override {
    LayerTest::SetUp();
    fs::copy_file(fs::path(PROJECT_TEST_SAMPLE_DIR) / "cfg" / "graphset" / "Draftonset.dat",
                  root_->Join("cfg/graphset/Draftonset.dat"), fs::copy_options::overwrite_existing);
  }
  // The grid width the settings file holds (at 105).
  int StoredGridWidth() {
    const std::string stored = Bytes("cfg/graphset/Draftonset.dat");
    if (stored.size() < 109) return -1;
    return static_cast<int>(static_cast<unsigned char>(stored[105]) | static_cast<unsigned char>(stored[106]) << 8 |
                            static_cast<unsigned char>(stored[107]) << 16 |
                            static_cast<unsigned>(static_cast<unsigned char>(stored[108])) << 24);
  }
  // 操作选项 chosen from the context menu of empty canvas; in the dialog the grid width shown is
  // read, width (when given) typed over it, and 确定 clicked. A refusal's box is answered and the
  // dialog cancelled, so the test goes on.
  std::string OpenAndConfirm(const char* width) {
    std::string shown;
    compat::modal::QueueAnswer(ID_CANVAS_OPTIONS);
    compat::modal::QueueAction([&shown, width](HWND dialog) {
      char text[32] = {};
      ::GetDlgItemText(dialog, IDC_OPTION_GRIDWIDTH, text, sizeof text);
      shown = text;
      if (width != nullptr) {
        HWND field = ::GetDlgItem(dialog, IDC_OPTION_GRIDWIDTH);
        ::SetFocus(field);
        ::SendMessage(field, EM_SETSEL, 0, -1);
        compat::input::TypeText(width);
      }
      RECT ok{};
      ::GetWindowRect(::GetDlgItem(dialog, IDOK), &ok);
      compat::input::Click(POINT{(ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2});
      if (::IsWindow(dialog)) ::PostMessage(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    compat::AdvanceMessageClock(GetDoubleClickTime() + 1);
    compat::input::Click(EmptyCanvasCorner(), VK_RBUTTON);
    Pump();
    compat::modal::ClearAnswers();
    return shown;
  }
};

TEST_F(EditingOptionsTest, TheDialogConfirmsTheShippedSettingsAndRefusesANarrowerGrid) {
  ASSERT_EQ(StoredGridWidth(), 0) << "the sample ships grid width 0";
  ASSERT_NO_FATAL_FAILURE(OpenSample());
  EXPECT_EQ(OpenAndConfirm(nullptr), "5") << "the width the canvas draws with";
  EXPECT_EQ(Boxes(), std::vector<std::string>{}) << "确定 on the shipped settings is refused";
  EXPECT_EQ(StoredGridWidth(), 5) << "confirmed, the dialog's settings are written";

  // Control: a width below the canvas's own is refused and nothing is written.
  EXPECT_EQ(OpenAndConfirm("4"), "5");
  EXPECT_EQ(Boxes(), std::vector<std::string>{"网格宽度不能小于5"});
  EXPECT_EQ(StoredGridWidth(), 5);
  EXPECT_EQ(g_EditorDefaults.m_nGridWidth, 5);
}

}  // namespace
}  // namespace editortest
