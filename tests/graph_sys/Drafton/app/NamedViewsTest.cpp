// The view manager on a canvas of the sample project, driven through queued modal actions.
#include "EditorFixture.h"

#include "Drafton/NamedViews.h"
#include "app_ids.h"
#include "graph/GraphGUI.h"
#include "graph/VGGraph.h"
#include "graph/ViewMark.h"

namespace editortest {
namespace {

void Press(int id) {
  compat::modal::QueueAction([id](HWND modal) { SendMessage(modal, WM_COMMAND, MAKEWPARAM(id, 0), 0); });
}
void Set(int id, std::string text) {
  compat::modal::QueueAction([id, text](HWND modal) { SetDlgItemText(modal, id, text.c_str()); });
}
void SelectRow(int row) {
  compat::modal::QueueAction([row](HWND modal) {
    SendDlgItemMessage(modal, IDC_NV_LIST, LB_SETCURSEL, row, 0);
    SendMessage(modal, WM_COMMAND, MAKEWPARAM(IDC_NV_LIST, LBN_SELCHANGE), 0);
  });
}

class NamedViewsTest : public EditorTest {
 protected:
  void OpenSample() {
    fs::copy(fs::path(PROJECT_TEST_SAMPLE_DIR) / "graph", root_->Join("graph"),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    ASSERT_TRUE(Start());
    Command(IDM_OPEN_PROJECT, "answer 1 " + root_->Path() + "\\graph\\Sample.Prj\n");
    ASSERT_EQ(View()->CanvasCount(), 2);
    g_pDoc->Project().MakeCurrent(0);
    canvas_ = View()->GetCanvas(0);
    graph_ = canvas_->GetWndMap();
    ASSERT_NE(graph_, nullptr);
    Boxes();
  }
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    CEasyList* marks = graph_->GetViewMarkList();
    for (int i = 0; i < marks->GetListLen(); ++i) names.push_back(static_cast<CViewMark*>(marks->GetNth(i))->Name());
    return names;
  }
  CViewWnd* canvas_ = nullptr;
  CVGGraph* graph_ = nullptr;
};

TEST_F(NamedViewsTest, AddTrimsRefusesExistingNamesWidensTheViewAndCutsLongNames) {
  ASSERT_NO_FATAL_FAILURE(OpenSample());
  const CFRect view = canvas_->GetGraphGUI()->GetMapExtent();
  // 45 bytes whose 39th byte starts a double-byte character: 38 are kept.
  const std::string longName = std::string(38, 'n') + "中文" + "nnn";
  Press(IDC_NV_ADD), Set(IDC_NV_NAME, "A"), Press(IDOK);
  Press(IDC_NV_ADD), Set(IDC_NV_NAME, "  A  "), Press(IDOK), compat::modal::QueueAnswer(IDOK);
  Press(IDC_NV_ADD), Set(IDC_NV_NAME, "   "), Press(IDOK), compat::modal::QueueAnswer(IDOK);
  Press(IDC_NV_ADD), Set(IDC_NV_NAME, longName), Press(IDOK);
  Press(IDCANCEL);
  Command(IDM_VIEW_MANAGER);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"视野名称 A 已存在，不能添加!", "视野名称不能为空!"}));
  EXPECT_EQ(Names(), (std::vector<std::string>{"A", std::string(38, 'n')}));
  const CFRect stored = graph_->GetVWMark("A")->GetViewRect();
  EXPECT_DOUBLE_EQ(stored.left, view.left);
  EXPECT_DOUBLE_EQ(stored.top, view.top);
  EXPECT_NEAR(stored.Width(), view.Width() + 2.0, 1e-6);
  EXPECT_NEAR(stored.Height(), view.Height() + 2.0, 1e-6);
  EXPECT_NE(Title().find(" *"), std::string::npos) << Title();
}

TEST_F(NamedViewsTest, RenameClashKeepsTheRectangleDeleteSelectsTheEntryBeforeEnterShowsTheFields) {
  ASSERT_NO_FATAL_FAILURE(OpenSample());
  for (const char* name : {"V1", "V2", "V3"}) {
    CFRect r(0, 0, 100, 100);
    graph_->AddVWMark(name, r);
  }
  // V1 renamed to V2 with a new X: refused name, kept rectangle.
  Press(IDC_NV_MODIFY), Set(IDC_NV_NAME, "V2"), Set(IDC_NV_X, "5"), Press(IDOK), compat::modal::QueueAnswer(IDOK);
  // V3 deleted: V2, the entry before, is selected and shown.
  SelectRow(2), Press(IDC_NV_DELETE), compat::modal::QueueAnswer(IDOK);
  // Typed fields and Enter: shown, nothing stored.
  Set(IDC_NV_MX, "20"), Set(IDC_NV_MY, "30"), Set(IDC_NV_MW, "40"), Set(IDC_NV_MH, "50"), Press(IDOK);
  Command(IDM_VIEW_MANAGER);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"视图名已存在, 名称修改失败!", "确实要删除视野 V3 吗 ？"}));
  EXPECT_EQ(Names(), (std::vector<std::string>{"V1", "V2"}));
  EXPECT_DOUBLE_EQ(graph_->GetVWMark("V1")->GetViewRect().left, 5.0);
  EXPECT_DOUBLE_EQ(graph_->GetVWMark("V1")->GetViewRect().right, 105.0);
  EXPECT_DOUBLE_EQ(graph_->GetVWMark("V2")->GetViewRect().left, 0.0);
  const CFPoint centre = canvas_->GetGraphGUI()->GetMapExtent().CenterPoint();
  EXPECT_NEAR(centre.x, 40.0, 1.0);
  EXPECT_NEAR(centre.y, 55.0, 1.0);
}


// Names are compared as the display stores them, cut to 39 bytes without splitting a character:
// a typed name sharing those bytes with a view is that view's name.
TEST_F(NamedViewsTest, ANameIsComparedAsItIsStored) {
  ASSERT_NO_FATAL_FAILURE(OpenSample());
  const std::string full(39, 'v');                 // fills the field
  const std::string cut(38, 'n');                  // what 38 bytes and a double-byte character keep
  CFRect r(0, 0, 100, 100);
  graph_->AddVWMark(full.c_str(), r);
  graph_->AddVWMark((cut + "中").c_str(), r);
  ASSERT_EQ(Names(), (std::vector<std::string>{full, cut}));
  // Added: 40 bytes whose first 39 are a view's name; a double-byte character after the 38th byte.
  Press(IDC_NV_ADD), Set(IDC_NV_NAME, full + "2"), Press(IDOK), compat::modal::QueueAnswer(IDOK);
  Press(IDC_NV_ADD), Set(IDC_NV_NAME, cut + "文"), Press(IDOK), compat::modal::QueueAnswer(IDOK);
  // Renamed: the first view to a name stored as the second's is refused; the second to its own
  // name and more is no rename, so only its new X is taken.
  SelectRow(0), Press(IDC_NV_MODIFY), Set(IDC_NV_NAME, cut + "字"), Press(IDOK), compat::modal::QueueAnswer(IDOK);
  SelectRow(1), Press(IDC_NV_MODIFY), Set(IDC_NV_NAME, cut + "中文"), Set(IDC_NV_X, "7"), Press(IDOK);
  Press(IDCANCEL);
  Command(IDM_VIEW_MANAGER);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"视野名称 " + full + " 已存在，不能添加!",
                                                 "视野名称 " + cut + " 已存在，不能添加!", "视图名已存在, 名称修改失败!"}));
  EXPECT_EQ(Names(), (std::vector<std::string>{full, cut}));
  EXPECT_DOUBLE_EQ(graph_->GetVWMark(cut.c_str())->GetViewRect().left, 7.0);
}

// A double click on a view's name shows it on the canvas while the manager stays open; closing
// with 关闭 keeps the view it showed and changes no view mark.
TEST_F(NamedViewsTest, ADoubleClickOnANameShowsThatView) {
  ASSERT_NO_FATAL_FAILURE(OpenSample());
  CFRect far(1000, 1000, 1200, 1100);
  graph_->AddVWMark("远处", far);
  CFPoint shown;
  bool open = false;
  compat::modal::QueueAction([&](HWND modal) {
    SendDlgItemMessage(modal, IDC_NV_LIST, LB_SETCURSEL, 0, 0);
    SendMessage(modal, WM_COMMAND, MAKEWPARAM(IDC_NV_LIST, LBN_DBLCLK), reinterpret_cast<LPARAM>(GetDlgItem(modal, IDC_NV_LIST)));
    shown = canvas_->GetGraphGUI()->GetMapExtent().CenterPoint();
    open = IsWindowVisible(modal) != FALSE;
  });
  Press(IDCANCEL);
  Command(IDM_VIEW_MANAGER);
  EXPECT_TRUE(open);
  EXPECT_NEAR(shown.x, 1100, canvas_->GetGraphGUI()->GetCurScale());
  EXPECT_NEAR(shown.y, 1050, canvas_->GetGraphGUI()->GetCurScale());
  EXPECT_EQ(Names(), std::vector<std::string>{"远处"});
}

}  // namespace
}  // namespace editortest
