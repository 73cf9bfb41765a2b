// End to end through the input driver: the grid beside the canvas sets the display background
// colour and picture, a pen colour, a fill colour and picture, a hot link and the three scripts;
// the display is saved, opened again and each value read back.
#include <filesystem>
#include <fstream>

#include "DisplayFixture.h"
#include "Drafton/ObjectLinkDialogs.h"
#include "Drafton/props/PropButtonRows.h"
#include "Drafton/props/PropertyView.h"
#include "Drafton/scripting/Scripting.h"
#include "compat/wnd/message_clock.h"
#include "scripting_ids.h"
#include "ViewWndTestPeer.h"

namespace scriptingtest {
namespace {

class GridEndToEnd : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    compat::UseManualMessageClock();
    drafton::InstallScriptingDialogs();
    drafton::InstallPropertyButtonRows();
    frame_->MoveWindow(0, 0, 700, 400);
    canvas_->MoveWindow(0, 0, 400, 300);
    grid_ = drafton::CreatePropertyView(frame_.get(), CRect(420, 0, 640, 380), 0xE901);
    ASSERT_NE(nullptr, grid_);
    grid_->AttachView(canvas_.get());
    std::filesystem::create_directories(root_->Join("pictures"));
    std::filesystem::create_directories(root_->Join("Bmp"));
  }
  void TearDown() override {
    if (grid_ && grid_->m_hWnd) grid_->DestroyWindow();
    SetPropertyViewExtension(CPropertyViewExtension());
    SetObjectLinkDialogs(CObjectLinkDialogs());
    DisplayTest::TearDown();
    compat::UseSteadyMessageClock();
  }
  void ClickAt(HWND wnd, CPoint client) {
    POINT p{client.x, client.y};
    ::ClientToScreen(wnd, &p);
    compat::AdvanceMessageClock(1000);  // never a double click
    compat::input::Click(p);
    compat::PumpPendingMessages();
  }
  // Presses the row with this label, then its "..." button.
  void PressButtonOf(const char* label) {
    const bool display = grid_->IsDisplayMode();
    int row = -1;
    for (int index = 0; index <= 16 && row < 0; ++index)
      if (grid_->GetRowLabel(index) == label) row = display ? index : index + 1;
    ASSERT_GE(row, 0) << label;
    const CRect cell = grid_->GetRowRect(row, 1);
    const CPoint scroll = grid_->GetScrollPosition();
    ClickAt(grid_->m_hWnd, CPoint(cell.left + 5 - scroll.x, cell.top + cell.Height() / 2 - scroll.y));
    CWnd* button = grid_->GetDlgItem(IDC_PROP_BUTTON);
    ASSERT_TRUE(button && button->IsWindowVisible()) << label;
    // The button's click as the button reports it (after a file dialog has run, a press at the
    // button's place reaches the grid beneath it).
    grid_->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PROP_BUTTON, BN_CLICKED), reinterpret_cast<LPARAM>(button->m_hWnd));
    compat::PumpPendingMessages();
  }
  // The palette is open: a press on one of its cells.
  void PickColour(POINT cell) {
    const HWND popup = GetCapture();
    ASSERT_NE(nullptr, popup);
    ClickAt(popup, CPoint(cell.x, cell.y));
  }
  void SelectOnly(CBaseObj* obj) {
    CViewWndTestPeer::ClearSelection(*canvas_);
    if (obj) CViewWndTestPeer::AddToSelection(*canvas_, obj);
    grid_->RefreshSelection();
  }
  std::string Outside(const char* name) {
    std::ofstream(root_->Join(std::string("pictures/") + name)) << "BM";
    return root_->Path() + "\\pictures\\" + name;
  }

  CPropertyView* grid_ = nullptr;
};

TEST_F(GridEndToEnd, EveryButtonRowIsSavedAndReadBack) {
  // The display: background colour and picture.
  SelectOnly(nullptr);
  const COLORREF background = graph_->GetMapPara()->crBkColor;
  PressButtonOf("画面背景色");
  PickColour({37, 65});
  const COLORREF chosenBackground = graph_->GetMapPara()->crBkColor;
  compat::modal::QueueAnswer(IDOK, Outside("sky.bmp"));
  PressButtonOf("背景位图文件");

  // The rectangle: pen colour, fill colour and picture, hot link, scripts.
  rect_->SetLineStyle(CLineStyle(2, RGB(0, 0, 0), 3));
  SelectOnly(rect_);
  PressButtonOf("边框颜色");
  PickColour({37, 65});
  const COLORREF pen = rect_->GetLineStyle().m_color;
  PressButtonOf("对象背景色");
  PickColour({19, 47});
  const COLORREF fill = [this] {
    CBrushStyle b;
    rect_->GetBrushStyle(b);
    return b.m_color;
  }();
  compat::modal::QueueAnswer(IDOK, Outside("pipe.bmp"));
  PressButtonOf("位图文件");
  Choose(IDC_HL_TYPE, 1);
  Type(IDC_HL_TARGET, "子图\\a.svm");
  Type(IDC_HL_NOTE, "分区");
  Click(IDOK);
  PressButtonOf("热链接");
  Type(IDC_SCRIPT_BOX, "run = 1");
  Command(ID_SCRIPT_SAVE);
  Type(IDC_SCRIPT_POINTS, "D:YX0001;");
  Click(IDC_SCRIPT_EVENT);
  Type(IDC_SCRIPT_BOX, "event = 2");
  Command(ID_SCRIPT_COMPILE);
  Command(ID_SCRIPT_EXIT);
  PressButtonOf("脚本链接");
  EXPECT_EQ(0u, compat::modal::PendingAnswers());
  EXPECT_NE(background, chosenBackground);
  EXPECT_NE(RGB(0, 0, 0), pen);

  const std::string path = root_->Join("graph/end.svm");
  ASSERT_EQ(1, graph_->SavePic(path.c_str()));
  CVGGraph back;
  ASSERT_EQ(1, back.OpenPic(path.c_str()));
  EXPECT_EQ(chosenBackground, back.GetMapPara()->crBkColor);
  EXPECT_STREQ("sky.bmp", back.GetMapPara()->szBkBmpName);
  CBaseObj* obj = nullptr;
  const CEasyList* objects = back.GetWorkLayer()->GetObjects();
  for (int i = 0; i < objects->GetListLen(); ++i)
    if (static_cast<CBaseObj*>(objects->GetNth(i))->GetObjectID() == rect_->GetObjectID())
      obj = static_cast<CBaseObj*>(objects->GetNth(i));
  ASSERT_NE(nullptr, obj);
  EXPECT_EQ(pen, obj->GetLineStyle().m_color);
  EXPECT_EQ(2, obj->GetLineStyle().m_style);
  EXPECT_EQ(3, obj->GetLineStyle().m_width);
  CBrushStyle brush;
  obj->GetBrushStyle(brush);
  EXPECT_EQ(fill, brush.m_color);
  CEasyList links;
  back.GetObjHotLinks(obj, links);
  ASSERT_EQ(1, links.GetListLen());
  EXPECT_EQ(std::string("子图\\a.svm"), static_cast<CHotLink*>(links.GetNth(0))->LinkString());
  EXPECT_EQ(std::string("分区"), static_cast<CHotLink*>(links.GetNth(0))->LinkNote());
  links.DelAll(nullptr);
  EXPECT_EQ(CString("run = 1"), drafton::GetObjectScript(obj, drafton::kRunScript));
  EXPECT_EQ(CString("event = 2"), drafton::GetObjectScript(obj, drafton::kEventScript));
  EXPECT_EQ(CString("D:YX0001;"), drafton::GetObjectScript(obj, drafton::kPointScript));
  // The fill picture's name is stored with the fill only while the picture is switched on.
  EXPECT_STREQ("pipe.bmp", rect_->GetBrushStyle().GetBackImageName());
}

}  // namespace
}  // namespace scriptingtest
