// The editor's open and save dialogs list their file types (文件类型), each with the files it shows:
// Ctrl+O offers displays and projects, 打开文件 displays, 打开工程 and 新建工程 projects. A dialog
// made without types shows an empty list (the control).
#include <string>
#include <vector>

#include "EditorFixture.h"
#include "afxcdlg.h"
#include "compat/wnd/input_driver.h"

namespace editortest {
namespace {

class FileTypesTest : public EditorTest {
 protected:
  struct Seen {
    std::vector<std::string> types;
    int files = -1;
  };
  // Reads the running file dialog's type list and file list, then cancels it.
  static void QueueReading(Seen* seen) {
    compat::modal::QueueAction([seen](HWND dialog) {
      HWND types = ::GetDlgItem(dialog, IDC_FILE_TYPES);
      const int count = static_cast<int>(::SendMessage(types, CB_GETCOUNT, 0, 0));
      for (int i = 0; i < count; ++i) {
        char text[128] = {};
        ::SendMessage(types, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        seen->types.push_back(text);
      }
      seen->files = static_cast<int>(::SendMessage(::GetDlgItem(dialog, IDC_FILE_LIST), LB_GETCOUNT, 0, 0));
      ::SendMessage(dialog, WM_COMMAND, IDCANCEL, 0);
    });
  }
};

TEST_F(FileTypesTest, EveryOpenAndSaveDialogListsItsFileTypes) {
  fs::copy(fs::path(PROJECT_TEST_SAMPLE_DIR) / "graph", root_->Join("graph"),
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  ASSERT_TRUE(Start());
  const std::vector<std::string> displays{"图形文件 (*.SVM)"}, projects{"工程文件 (*.Prj)"};
  const std::vector<std::string> both{"图形文件 (*.SVM)", "工程文件 (*.Prj)"};
  struct Case {
    const char* what;
    UINT command;  // 0: Ctrl+O
    const std::vector<std::string>& types;
  };
  const Case cases[] = {{"Ctrl+O", 0, both},
                        {"打开文件", IDM_OPEN_FILE, displays},
                        {"打开工程", IDM_OPEN_PROJECT, projects},
                        {"新建工程", IDM_NEW_PROJECT, projects}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Seen seen;
    QueueReading(&seen);
    if (c.command == 0) {
      Frame()->SetFocus();
      compat::input::KeyDown(VK_CONTROL);
      compat::input::PressKey('O');
      compat::input::KeyUp(VK_CONTROL);
      Pump();
    } else {
      Command(c.command);
    }
    EXPECT_EQ(seen.types, c.types);
    EXPECT_GT(seen.files, 0) << "the first type shows the graph folder's files";
    compat::modal::ClearAnswers();
  }

  // Control: a dialog given no types lists none.
  Seen none;
  QueueReading(&none);
  CFileDialog bare(TRUE, nullptr, "*.svm", OFN_HIDEREADONLY, nullptr);
  bare.DoModal();
  EXPECT_TRUE(none.types.empty());
}

}  // namespace
}  // namespace editortest
