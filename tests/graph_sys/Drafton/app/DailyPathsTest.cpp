// The engineer's daily paths in the running editor, driven by real input: a refused polyline's box
// takes the mouse from the canvas, Ctrl+O lists the displays of the root's graph folder, and a
// breaker drawn from the sample's own toolbox joins a link line at its connection point.
#include <algorithm>
#include <cstdlib>

#include "LinksFixture.h"
#include "PaletteSessionFixture.h"
#include "compat/cdlg/file_dialog.h"
#include "Drafton/pages/PointAttrDlg.h"
#include "Drafton/pages/PropertyDialog.h"
#include "graph/LinkLine.h"
#include "live_object_pages_ids.h"
#include "ViewWndTestPeer.h"

namespace editortest {
namespace {

class DailyPathsTest : public PaletteSessionTest {
 protected:
  int WorkObjects() { return View()->GetGraph(0)->GetWorkLayer()->GetObjects()->GetListLen(); }
  CBaseObj* WorkObject(int n) {
    return static_cast<CBaseObj*>(View()->GetGraph(0)->GetWorkLayer()->GetObjects()->GetNth(n));
  }
  // The screen point of a world point on the first canvas.
  POINT CanvasPoint(CFPoint world) {
    CViewWnd* canvas = View()->GetCanvas(0);
    CPoint client;
    canvas->GetGraphGUI()->MapToClient(&world, &client);
    return OnScreen(canvas, client);
  }
  // The sample's symbol library and toolbox as committed.
  void UseSampleToolbox() {
    for (const char* file : {"symbolset.dat", "Draftonbox.ini"}) {
      fs::copy_file(fs::path(PROJECT_TEST_SAMPLE_DIR) / "cfg" / "graphset" / file,
                    root_->Join(std::string("cfg/graphset/") + file), fs::copy_options::overwrite_existing);
    }
    ASSERT_TRUE(g_FeatureMan.Load());
    g_FeatureMan.ResetToolBox();
  }
  void RunInput(const std::string& script) {
    std::string error;
    ASSERT_TRUE(compat::input::RunScript(script, &error)) << error;
    Pump();
  }
  // The breaker chosen in the palette: the switch class's toolbox is its last folder, the breaker
  // that toolbox's first symbol.
  void ChooseBreaker() {
    CViewWnd* canvas = View()->GetCanvas(0);
    RunInput(Line("click", OnScreen(canvas, CPoint(5, 5))));
    const int toolbox = Palette().GetFolderCount() - 1;
    RunInput(Line("click", OnScreen(&Palette(), Palette().GetFolderRect(toolbox).CenterPoint())));
    RunInput(Line("click", OnScreen(&Palette(), Palette().GetItemRect(0).CenterPoint())));
    ASSERT_EQ(SHAPE_POINTDEVICE, Palette().m_nLastCode);
    ASSERT_EQ(0, canvas->IsSelectTool()) << "the device tool is in use";
  }
  // A breaker placed by a click at a client point of the first canvas; the tool dropped again.
  CPointDevice* PlaceBreaker(CPoint at) {
    const int before = WorkObjects();
    ChooseBreaker();
    RunInput(Line("click", OnScreen(View()->GetCanvas(0), at)) + "key ESCAPE\n");
    EXPECT_EQ(before + 1, WorkObjects());
    return WorkObjects() > before ? dynamic_cast<CPointDevice*>(WorkObject(WorkObjects() - 1)) : nullptr;
  }
};

// Two points and the right button: the box says the figure needs three, and a click on its OK
// button closes it; the canvas adds no point for that click and holds the mouse no longer.
TEST_F(DailyPathsTest, ARefusedPolylinesBoxTakesTheClickOnItsOk) {
  WriteLibrary();
  ASSERT_TRUE(Start());
  NewProjectWithOneWindow();
  CViewWnd* canvas = View()->GetCanvas(0);
  struct Case {
    const char* what;
    int item;  // the palette's item of the tool
    int tool;
  };
  const Case cases[] = {{"polyline", 1, 2}, {"polygon", 2, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClickCanvas(CPoint(5, 5));
    ClickPalette(Palette().GetItemRect(c.item).CenterPoint());
    ASSERT_EQ(c.tool, Palette().m_nLastCode);
    ASSERT_EQ(0, canvas->IsSelectTool()) << "the tool is in use";
    const int before = WorkObjects();
    ClickCanvas(CPoint(60, 60));
    ClickCanvas(CPoint(160, 90));
    ASSERT_EQ(2, CViewWndTestPeer::CreateStep(*canvas));

    bool closedByItsButton = true;
    HWND captureWhileOpen = reinterpret_cast<HWND>(1);
    int pointsWhileOpen = -1;
    compat::modal::QueueAction([&](HWND box) {
      captureWhileOpen = ::GetCapture();
      RECT ok{};
      ::GetWindowRect(::GetDlgItem(box, IDOK), &ok);
      compat::input::Click(POINT{(ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2});
    });
    // Reached only when the click left the box open.
    compat::modal::QueueAction([&](HWND box) {
      closedByItsButton = false;
      pointsWhileOpen = CViewWndTestPeer::CreateStep(*canvas);
      ::EndDialog(box, IDOK);
    });
    compat::input::Click(OnScreen(canvas, CPoint(220, 120)), VK_RBUTTON);
    Pump();
    EXPECT_EQ(Boxes(), std::vector<std::string>{"小于3点不能组成多变形"});
    EXPECT_TRUE(closedByItsButton) << "the click on OK went elsewhere; points entered meanwhile: " << pointsWhileOpen;
    EXPECT_NE(captureWhileOpen, canvas->GetSafeHwnd()) << "the canvas kept the mouse while the box was open";
    compat::modal::ClearAnswers();
    EXPECT_EQ(WorkObjects(), before);
    EXPECT_EQ(0, CViewWndTestPeer::CreateStep(*canvas));
    EXPECT_EQ(nullptr, CViewWndTestPeer::PolyHead(*canvas));
    EXPECT_NE(::GetCapture(), canvas->GetSafeHwnd());
    // Nothing of the refused entry comes back: the next right click makes nothing.
    compat::input::Click(OnScreen(canvas, CPoint(240, 140)), VK_RBUTTON);
    Pump();
    EXPECT_EQ(Boxes(), std::vector<std::string>{});
    EXPECT_EQ(WorkObjects(), before);
    ::SendMessage(canvas->GetSafeHwnd(), WM_KEYDOWN, VK_ESCAPE, 0);
    Pump();
  }
}

// Ctrl+O, with no project open, shows the root's graph folder (named "graph" on disk, "Graph" in
// the command) and lists its displays, whatever the case of their extension; with a project open
// it refuses before any dialog.
TEST_F(DailyPathsTest, CtrlOListsTheGraphFoldersDisplays) {
  fs::copy(fs::path(PROJECT_TEST_SAMPLE_DIR) / "graph", root_->Join("graph"),
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  root_->WriteFile("graph/lower.svm", "");
  root_->WriteFile("graph/notes.txt", "");
  ASSERT_TRUE(Start());
  std::string folderShown;
  std::vector<std::string> listed;
  CRect dialogRect;
  compat::PixelSurface whileOpen(0, 0);
  compat::modal::QueueAction([&](HWND dialog) {
    ::GetWindowRect(dialog, &dialogRect);
    Pump();
    compat::CaptureScreen(whileOpen);
    whileOpen.WritePng(Picture("ctrl-o-dialog.png"));
    char text[1024] = {};
    ::GetDlgItemText(dialog, IDC_FILE_FOLDER, text, sizeof text);
    folderShown = text;
    HWND list = ::GetDlgItem(dialog, IDC_FILE_LIST);
    const int count = static_cast<int>(::SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      char line[512] = {};
      ::SendMessage(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(line));
      listed.push_back(line);
    }
    ::EndDialog(dialog, IDCANCEL);
  });
  const auto ctrlO = [this] {
    View()->SetFocus();
    compat::input::KeyDown(VK_CONTROL);
    compat::input::PressKey('O');
    compat::input::KeyUp(VK_CONTROL);
    Pump();
  };
  compat::PixelSurface before(0, 0);
  compat::CaptureScreen(before);
  ctrlO();
  EXPECT_EQ(folderShown, Sys("graph"));
  // The dialog opens over the middle of the frame, and what it leaves uncovered stays drawn.
  CRect frame;
  Frame()->GetWindowRect(&frame);
  EXPECT_LE(std::abs(dialogRect.CenterPoint().x - frame.CenterPoint().x), 1);
  EXPECT_LE(std::abs(dialogRect.CenterPoint().y - frame.CenterPoint().y), 1);
  ASSERT_EQ(whileOpen.Width(), before.Width());
  // Below the frame's caption (whose colour shows it lost the activation).
  CRect inside;
  Frame()->GetClientRect(&inside);
  Frame()->ClientToScreen(&inside);
  long changedOutside = 0;
  for (int y = inside.top; y < inside.bottom; ++y)
    for (int x = inside.left; x < inside.right; ++x)
      changedOutside += !dialogRect.PtInRect(CPoint(x, y)) && whileOpen.GetPixel(x, y) != before.GetPixel(x, y);
  EXPECT_EQ(changedOutside, 0) << "the frame beside the dialog changed while it was open";
  for (const char* display : {"SS01.SVM", "SS01_AUX.SVM", "TRAINS.SVM", "POP_SS01.SVM", "lower.svm", "[Sample]"}) {
    EXPECT_NE(std::find(listed.begin(), listed.end(), display), listed.end()) << display;
  }
  EXPECT_EQ(std::find(listed.begin(), listed.end(), "notes.txt"), listed.end());
  EXPECT_EQ(std::find(listed.begin(), listed.end(), "Sample.Prj"), listed.end());

  Command(IDM_OPEN_PROJECT, "answer 1 " + Sys("graph\\Sample.Prj") + "\n");
  ASSERT_EQ(app_->m_bProjectOpen, 1);
  bool dialogShown = false;
  compat::modal::QueueAnswer(IDOK);  // for the refusal's box
  compat::modal::QueueAction([&](HWND dialog) {
    dialogShown = true;
    ::EndDialog(dialog, IDCANCEL);
  });
  ctrlO();
  EXPECT_EQ(Boxes(), std::vector<std::string>{"工程已经打开,请先关闭!"});
  EXPECT_FALSE(dialogShown);
  compat::modal::ClearAnswers();
}

// The sample's symbol library and toolbox as committed: the breaker chosen in the toolbox is
// placed by a click, and a link line started on its connection point joins it there; the join is
// saved with the display.
TEST_F(DailyPathsTest, ABreakerFromTheSampleToolboxJoinsALinkLine) {
  for (const char* file : {"symbolset.dat", "Draftonbox.ini"}) {
    fs::copy_file(fs::path(PROJECT_TEST_SAMPLE_DIR) / "cfg" / "graphset" / file,
                  root_->Join(std::string("cfg/graphset/") + file), fs::copy_options::overwrite_existing);
  }
  ASSERT_TRUE(g_FeatureMan.Load());
  g_FeatureMan.ResetToolBox();
  ASSERT_TRUE(Start());
  NewProjectWithOneWindow();
  CViewWnd* canvas = View()->GetCanvas(0);
  // Lines find what they join in the display's device layers: the switch class's layer is made
  // the work layer, as the engineer sets one up in the layer bar.
  CVGGraph* graph = View()->GetGraph(0);
  ASSERT_NE(0, graph->AddLayer("开关", LAYER_TYPE_FEATURE, 29, 0));
  ASSERT_NE(0, graph->SetWorkLayer("开关"));
  graph->GetWorkLayer()->SetEditable(1);
  graph->GetWorkLayer()->SetSelectable(1);
  const auto run = [&](const std::string& script) {
    std::string error;
    ASSERT_TRUE(compat::input::RunScript(script, &error)) << error;
    Pump();
  };
  run(Line("click", OnScreen(canvas, CPoint(5, 5))));
  // The toolbox of the switch class is the palette's last folder; its first symbol is the breaker.
  const int toolbox = Palette().GetFolderCount() - 1;
  run(Line("click", OnScreen(&Palette(), Palette().GetFolderRect(toolbox).CenterPoint())));
  run(Line("click", OnScreen(&Palette(), Palette().GetItemRect(0).CenterPoint())));
  ASSERT_EQ(258, Palette().m_nLastCode);
  ASSERT_EQ(0, canvas->IsSelectTool()) << "the device tool is in use";
  run(Line("click", OnScreen(canvas, CPoint(150, 120))) + "key ESCAPE\n");
  ASSERT_EQ(1, WorkObjects());
  auto* breaker = dynamic_cast<CPointDevice*>(WorkObject(0));
  ASSERT_NE(nullptr, breaker);
  ASSERT_EQ(2, breaker->GetLinkNum()) << "the sample's breaker has no connection points";

  // A link line from the breaker's first connection point out to the side.
  const CFPoint joint = breaker->GetLinkPoint(0);
  const POINT start = CanvasPoint(joint);
  Frame()->SendMessage(WM_APP + 14, 19, 0);
  ASSERT_EQ(0, canvas->IsSelectTool()) << "the link line tool is in use";
  run(Line("click", start) + Line("click", POINT{start.x + 80, start.y}) +
      Line("rclick", POINT{start.x + 80, start.y}) + "key ESCAPE\n");
  ASSERT_EQ(2, WorkObjects());
  auto* line = dynamic_cast<CLinkLine*>(WorkObject(1));
  ASSERT_NE(nullptr, line);
  const std::vector<Record> lineRecords = Records(line);
  EXPECT_NE(std::find(lineRecords.begin(), lineRecords.end(), RecordOf(0, breaker)), lineRecords.end())
      << "the line's first point is not joined to the breaker";
  const std::vector<Record> breakerRecords = Records(breaker);
  EXPECT_NE(std::find(breakerRecords.begin(), breakerRecords.end(), RecordOf(0, line)), breakerRecords.end())
      << "the breaker's first connection point does not name the line";

  Command(IDM_SAVE_PROJECT);
  EXPECT_EQ(Boxes(), std::vector<std::string>{});
  Command(IDM_CLOSE_PROJECT);
  Command(IDM_OPEN_PROJECT, "answer 1 " + Sys("graph\\P.Prj") + "\n");
  auto* reopened = dynamic_cast<CFeatureLayer*>(View()->GetGraph(0)->GetLayer("开关"));
  ASSERT_NE(nullptr, reopened);
  const CEasyList* objects = reopened->GetObjects();
  ASSERT_EQ(2, objects->GetListLen());
  EXPECT_EQ(Records(static_cast<CBaseObj*>(objects->GetNth(0))), breakerRecords);
  EXPECT_EQ(Records(static_cast<CBaseObj*>(objects->GetNth(1))), lineRecords);
  EXPECT_TRUE(compat::SaveWindowPng(View()->GetCanvas(0)->GetSafeHwnd(), Picture("sample-breaker-joined.png").c_str()));
}

// The device-then-link sequence as the engineer uses it with the sample's breaker: a breaker placed,
// then with the breaker tool a click on its connection point starts a link line, and the right
// button ends it with a new breaker at its end. Both ends join, in the general layer where the
// sample keeps its objects as in a layer of the breaker's kind, and the saved display keeps them.
TEST_F(DailyPathsTest, DeviceThenLinkJoinsBothEndsInEveryLayer) {
  ASSERT_NO_FATAL_FAILURE(UseSampleToolbox());
  struct Case {
    const char* layer;
    int featureType;  // of a layer the case adds; -1: the new window's own 基本层
  };
  for (const Case& c : {Case{"基本层", -1}, Case{"开关", 29}}) {
    SCOPED_TRACE(c.layer);
    fs::remove_all(root_->Join("graph"));
    fs::create_directories(root_->Join("graph"));
    ASSERT_TRUE(Start());
    NewProjectWithOneWindow();
    CVGGraph* graph = View()->GetGraph(0);
    if (c.featureType >= 0) {
      ASSERT_NE(0, graph->AddLayer(c.layer, LAYER_TYPE_FEATURE, c.featureType, 0));
      ASSERT_NE(0, graph->SetWorkLayer(c.layer));
      graph->GetWorkLayer()->SetEditable(1);
      graph->GetWorkLayer()->SetSelectable(1);
    }
    ASSERT_STREQ(graph->GetWorkLayer()->GetLayerName(), c.layer);
    CPointDevice* first = PlaceBreaker(CPoint(120, 120));
    ASSERT_NE(nullptr, first);
    ASSERT_EQ(2, first->GetLinkNum());
    // From the connection point on the right, 100 pixels on to the right.
    const int right = first->GetLinkPoint(1).x > first->GetLinkPoint(0).x ? 1 : 0;
    const POINT start = CanvasPoint(first->GetLinkPoint(right));
    ASSERT_NO_FATAL_FAILURE(ChooseBreaker());
    RunInput(Line("click", start) + Line("click", POINT{start.x + 100, start.y}) +
        Line("rclick", POINT{start.x + 100, start.y}) + "key ESCAPE\n");
    ASSERT_EQ(3, WorkObjects());
    auto* line = dynamic_cast<CLinkLine*>(WorkObject(1));
    auto* second = dynamic_cast<CPointDevice*>(WorkObject(2));
    ASSERT_NE(nullptr, line);
    ASSERT_NE(nullptr, second);
    const std::vector<Record> lineRecords = Records(line);
    EXPECT_NE(std::find(lineRecords.begin(), lineRecords.end(), RecordOf(0, first)), lineRecords.end())
        << "the line's first end is not joined to the breaker it started from";
    EXPECT_NE(std::find(lineRecords.begin(), lineRecords.end(), RecordOf(1, second)), lineRecords.end())
        << "the line's last end is not joined to the new breaker";
    const std::vector<Record> firstRecords = Records(first);
    EXPECT_NE(std::find(firstRecords.begin(), firstRecords.end(), RecordOf(right, line)), firstRecords.end())
        << "the first breaker does not name the line";
    const std::vector<Record> secondRecords = Records(second);

    Command(IDM_SAVE_PROJECT);
    EXPECT_EQ(Boxes(), std::vector<std::string>{});
    Command(IDM_CLOSE_PROJECT);
    Command(IDM_OPEN_PROJECT, "answer 1 " + Sys("graph\\P.Prj") + "\n");
    auto* reopened = dynamic_cast<CFeatureLayer*>(View()->GetGraph(0)->GetLayer(c.layer));
    ASSERT_NE(nullptr, reopened);
    const CEasyList* objects = reopened->GetObjects();
    ASSERT_EQ(3, objects->GetListLen());
    EXPECT_EQ(Records(static_cast<CBaseObj*>(objects->GetNth(0))), firstRecords);
    EXPECT_EQ(Records(static_cast<CBaseObj*>(objects->GetNth(1))), lineRecords);
    EXPECT_EQ(Records(static_cast<CBaseObj*>(objects->GetNth(2))), secondRecords);
    Stop();
  }
}

// A breaker bound by typing its codes into the symbol page (opened by a double click) gets the
// device type of the device they name, as a pick through the point selector gives it (the sample's
// model has no device types: the breaker class's own, 29); a code naming no device is refused with
// a message, the dialog stays open and the breaker keeps its record (type 0: the check can fail).
// The saved display keeps what the page bound.
TEST_F(DailyPathsTest, TypedCodesBindTheBreakerAsAPickDoes) {
  ASSERT_NO_FATAL_FAILURE(UseSampleToolbox());
  ASSERT_TRUE(Start());
  NewProjectWithOneWindow();
  struct Case {
    const char* what;
    int box;
    const char* code;
    std::string refusal;  // empty: bound
    int type;
    const char* device;
    const char* point;
  };
  const Case cases[] = {
      {"设备链接 typed", IDC_SYM_DEVLINK, "DEV0002", "", 29, "DEV0002", ""},
      {"数据链接 typed", IDC_SYM_DATALINK, "YX0003", "", 29, "DEV0002", "YX0003"},
      {"a device the model lacks", IDC_SYM_DEVLINK, "DEV9999", "设备链接 DEV9999 不是模型中的设备!", 0, "", ""},
      {"a point the model lacks", IDC_SYM_DATALINK, "YX9999", "数据链接 YX9999 不是模型中设备的遥信点!", 0, "", ""},
  };
  std::vector<std::pair<unsigned, STRUCT_DEVBASEINFO>> kept;
  int x = 60;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CPointDevice* breaker = PlaceBreaker(CPoint(x, 200));
    x += 80;
    ASSERT_NE(nullptr, breaker);
    STRUCT_DEVBASEINFO record{};
    breaker->GetDevInfo(record);
    ASSERT_EQ(0, record.nDevType);
    bool opened = false, refused = false;
    compat::modal::QueueAction([&](HWND dialog) {
      auto* host = dynamic_cast<CObjectPropertyDlg*>(CWnd::FromHandlePermanent(dialog));
      ASSERT_NE(nullptr, host);
      CPointAttrDlg* page = nullptr;
      for (int i = 0; i < host->PageCount() && page == nullptr; ++i) page = dynamic_cast<CPointAttrDlg*>(host->Page(i));
      ASSERT_NE(nullptr, page);
      opened = true;
      page->SetDlgItemText(c.box, c.code);
      ::SendMessage(dialog, WM_COMMAND, IDOK, 0);
      // A refusal shows its box and leaves the dialog open, to be cancelled.
      refused = !compat::modal::ShownMessageBoxes().empty();
      if (refused) ::SendMessage(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    compat::AdvanceMessageClock(GetDoubleClickTime() + 1);
    compat::input::DoubleClick(CanvasPoint(breaker->GetObjectRect().CenterPoint()));
    Pump();
    compat::modal::ClearAnswers();
    ASSERT_TRUE(opened) << "no property dialog on the double click";
    const std::vector<std::string> boxes = Boxes();
    EXPECT_EQ(refused, !c.refusal.empty());
    EXPECT_EQ(boxes, c.refusal.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.refusal});
    breaker->GetDevInfo(record);
    EXPECT_EQ(c.type, record.nDevType);
    EXPECT_STREQ(c.device, record.szDevCode);
    EXPECT_STREQ(c.point, record.szYxCode);
    kept.emplace_back(breaker->GetObjectID(), record);
  }
  Command(IDM_SAVE_PROJECT);
  EXPECT_EQ(Boxes(), std::vector<std::string>{});
  CVGGraph saved;
  ASSERT_EQ(saved.OpenPic(root_->Join("graph/P/P_1.SVM").c_str()), 1);
  for (const auto& [id, record] : kept) {
    auto* found = dynamic_cast<CPointDevice*>(saved.GetWorkLayer()->FindObject(id));
    ASSERT_NE(nullptr, found) << id;
    STRUCT_DEVBASEINFO stored{};
    found->GetDevInfo(stored);
    EXPECT_EQ(record.nDevType, stored.nDevType) << id;
    EXPECT_STREQ(record.szDevCode, stored.szDevCode) << id;
    EXPECT_STREQ(record.szYxCode, stored.szYxCode) << id;
  }
}

// Closing the project or leaving the editor with unsaved changes asks to save with a way back:
// Cancel keeps the editor, the project and the changes; No closes without saving.
TEST_F(DailyPathsTest, LeavingWithChangesOffersAWayBack) {
  WriteLibrary();
  ASSERT_TRUE(Start());
  NewProjectWithOneWindow();
  ASSERT_TRUE(g_pDoc->IsModified());
  Command(IDM_CLOSE_PROJECT, "answer 2\n");
  const std::vector<compat::modal::Shown> closing = compat::modal::ShownMessageBoxes();
  ASSERT_EQ(closing.size(), 1u);
  EXPECT_EQ(closing[0].text, "图形已修改，是否保存?");
  EXPECT_EQ(closing[0].type & MB_TYPEMASK, static_cast<UINT>(MB_YESNOCANCEL));
  Boxes();
  EXPECT_EQ(app_->m_bProjectOpen, 1) << "Cancel closed the project";
  EXPECT_EQ(View()->CanvasCount(), 1);
  EXPECT_TRUE(g_pDoc->IsModified());

  const HWND frame = Frame()->GetSafeHwnd();
  compat::modal::QueueAnswer(IDCANCEL);
  ::SendMessage(frame, WM_CLOSE, 0, 0);
  Pump();
  const std::vector<compat::modal::Shown> asked = compat::modal::ShownMessageBoxes();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].text, "图形已修改，是否保存?");
  EXPECT_EQ(asked[0].type & MB_TYPEMASK, static_cast<UINT>(MB_YESNOCANCEL));
  Boxes();
  ASSERT_TRUE(::IsWindow(frame)) << "Cancel closed the editor";
  EXPECT_EQ(app_->m_bProjectOpen, 1);
  EXPECT_EQ(View()->CanvasCount(), 1);
  EXPECT_TRUE(g_pDoc->IsModified());

  compat::modal::QueueAnswer(IDNO);
  ::SendMessage(frame, WM_CLOSE, 0, 0);
  Pump();
  EXPECT_EQ(Boxes(), std::vector<std::string>{"图形已修改，是否保存?"});
  EXPECT_FALSE(::IsWindow(frame));
  EXPECT_EQ(app_->m_bProjectOpen, 0);
}

}  // namespace
}  // namespace editortest

