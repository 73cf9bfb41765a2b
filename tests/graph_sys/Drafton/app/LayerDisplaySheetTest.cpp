// "图层属性..." of the layer tree's menu on a feature layer, in the running editor: the right button
// on the layer's label, the menu answered, the sheet's pages filled as a user fills them. OK gives
// the layer its name, scale range, styles and labels as one undo step (the objects that follow the
// layer's style come back with it), the saved display keeps the name, the scale range, the styles
// and the labels; Cancel
// changes nothing and records nothing; a name the display holds keeps the sheet open.
#include <cstdlib>
#include <functional>
#include <string>

#include "DialogSteps.h"
#include "Drafton/LayerDisp.h"
#include "LayerFixture.h"
#include "graph/RectObj.h"
#include "ViewWndTestPeer.h"

namespace editortest {
namespace {

constexpr int kScalePage = 0, kSymbolPage = 1, kLabelPage = 2;

class LayerDisplaySheetTest : public LayerTest {
 protected:
  // A step on one page of the running sheet (the page shown first, as a click on its tab does).
  static void OnPage(int page, std::function<void(HWND)> step) {
    dialogsteps::Step([page, step](HWND window) {
      auto* sheet = dynamic_cast<CLayerDispSheet*>(CWnd::FromHandlePermanent(window));
      ASSERT_NE(sheet, nullptr);
      if (sheet->GetActiveIndex() != page) {
        ASSERT_TRUE(sheet->SetActivePage(page));
      }
      step(sheet->GetPage(page)->m_hWnd);
    });
  }
  static void ChooseData(HWND page, int id, LRESULT data) {
    HWND list = ::GetDlgItem(page, id);
    const int count = static_cast<int>(::SendMessage(list, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      if (::SendMessage(list, CB_GETITEMDATA, i, 0) != data) continue;
      ::SendMessage(list, CB_SETCURSEL, i, 0);
      ::SendMessage(page, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
      return;
    }
    ADD_FAILURE() << "no entry carries " << data;
  }
  // "图层属性..." is the menu's answer: queued before the sheet's steps.
  static void ChooseSheetFromMenu() { compat::modal::QueueAnswer(static_cast<int>(IDM_LAYER_DISP_SHEET)); }
  // The right button on the layer's label; the menu and the sheet take what was queued.
  void OpenSheetOn(const char* layer) {
    compat::AdvanceMessageClock(GetDoubleClickTime() + 1);
    compat::input::Click(LabelPoint(Item(layer)), VK_RBUTTON);
    Pump();
    EXPECT_EQ(compat::modal::PendingAnswers(), 0u);
  }
};

TEST_F(LayerDisplaySheetTest, OkChangesTheLayerAsOneStepAndTheSavedDisplayKeepsItsSettings) {
  ASSERT_NO_FATAL_FAILURE(OpenSample());
  Build("A:0,B:1", "A");
  // An object drawn with the layer's style, and one with its own.
  auto* follower = new CRectObj(FRECT{-50, -20, -10, 20});
  auto* own = new CRectObj(FRECT{10, -20, 50, 20});
  own->SetDispMode(1);
  ASSERT_TRUE(CViewWndTestPeer::AddNewObject(*canvas_, follower));
  ASSERT_TRUE(CViewWndTestPeer::AddNewObject(*canvas_, own));
  CViewWndTestPeer::PushAddRmCommand(*canvas_);
  auto* layer = static_cast<CFeatureLayer*>(graph_->GetLayer("A"));
  follower->SetDispMode(0);  // "属性是否随层": 是
  follower->SetLineStyle(CLineStyle(2, RGB(0, 128, 0), 2));
  own->SetLineStyle(CLineStyle(0, RGB(0, 0, 255), 3));
  const CLineStyle layerLine = layer->GetLineStyle();
  const CLineStyle followerLine = follower->GetLineStyle();
  const double minBefore = layer->MinVisableScale(), maxBefore = layer->MaxVisableScale();
  const COLORREF labelBefore = layer->GetLabelColor();
  g_pDoc->CDocument::SetModifiedFlag(FALSE);

  ChooseSheetFromMenu();
  OnPage(kScalePage, [](HWND page) {
    ::SetDlgItemText(page, IDC_LD_NAME, "配电层");
    ::SetDlgItemText(page, IDC_LD_MIN_SCALE, "0.5");
    ::SetDlgItemText(page, IDC_LD_MAX_SCALE, "8");
  });
  OnPage(kSymbolPage, [](HWND page) {
    ChooseData(page, IDC_LS_LINE_COLOR, RGB(255, 0, 0));
    ::SetDlgItemText(page, IDC_LS_LINE_WIDTH, "4");
  });
  OnPage(kLabelPage, [](HWND page) {
    ChooseData(page, IDC_LL_COLOR, RGB(0, 255, 0));
    ::SendMessage(::GetDlgItem(page, IDC_LL_FONT_SIZE), CB_SETCURSEL, 4, 0);  // "12"
    ::SendMessage(page, WM_COMMAND, MAKEWPARAM(IDC_LL_FONT_SIZE, CBN_SELCHANGE),
                  reinterpret_cast<LPARAM>(::GetDlgItem(page, IDC_LL_FONT_SIZE)));
    ::UpdateWindow(page);  // the sample is drawn: the font handed over is the one it drew
  });
  dialogsteps::Press(IDOK);
  OpenSheetOn("A");

  EXPECT_EQ(std::string(layer->GetLayerName()), "配电层");
  EXPECT_EQ(layer->MinVisableScale(), 0.5);
  EXPECT_EQ(layer->MaxVisableScale(), 8.0);
  EXPECT_EQ(layer->GetLineStyle().m_color, RGB(255, 0, 0));
  EXPECT_EQ(layer->GetLineStyle().m_width, 4);
  EXPECT_EQ(layer->GetLabelColor(), RGB(0, 255, 0));
  EXPECT_EQ(layer->GetLabelFont().lfHeight, 12);
  EXPECT_EQ(follower->GetLineStyle().m_color, RGB(255, 0, 0)) << "it draws with its layer's style";
  EXPECT_EQ(own->GetLineStyle().m_color, RGB(0, 0, 255));
  EXPECT_EQ(TreeText(true), "[配电层],B");
  EXPECT_EQ(Pane(8), "配电层");
  EXPECT_TRUE(g_pDoc->IsModified());
  EXPECT_EQ(TopUndoName(), "图层属性");
  EXPECT_TRUE(Boxes().empty());

  // Undo gives the layer and its followers back, redo takes the sheet's values again.
  ASSERT_EQ(CViewWndTestPeer::History(*canvas_).Undo(), 1);
  Pump();
  EXPECT_EQ(std::string(layer->GetLayerName()), "A");
  EXPECT_EQ(layer->MinVisableScale(), minBefore);
  EXPECT_EQ(layer->MaxVisableScale(), maxBefore);
  EXPECT_EQ(layer->GetLineStyle().m_color, layerLine.m_color);
  EXPECT_EQ(layer->GetLineStyle().m_width, layerLine.m_width);
  EXPECT_EQ(layer->GetLabelColor(), labelBefore);
  EXPECT_EQ(follower->GetLineStyle().m_color, followerLine.m_color);
  EXPECT_EQ(follower->GetLineStyle().m_width, followerLine.m_width);
  EXPECT_EQ(TreeText(true), "[A],B");
  EXPECT_EQ(Pane(8), "A");
  ASSERT_EQ(CViewWndTestPeer::History(*canvas_).Redo(), 1);
  Pump();
  EXPECT_EQ(std::string(layer->GetLayerName()), "配电层");
  EXPECT_EQ(layer->MaxVisableScale(), 8.0);
  EXPECT_EQ(follower->GetLineStyle().m_color, RGB(255, 0, 0));
  EXPECT_EQ(TreeText(true), "[配电层],B");

  // The display file keeps the layer's name, visible scale range, styles and labels.
  Command(IDM_SAVE_PROJECT);
  CVGGraph reopened;
  ASSERT_EQ(reopened.OpenPic(root_->Join("graph/Sample/Sample_1.SVM").c_str()), 1);
  CVGLayer* saved = reopened.GetLayer("配电层");
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(saved->MinVisableScale(), 0.5);
  EXPECT_EQ(saved->MaxVisableScale(), 8.0);
  EXPECT_EQ(saved->GetLineStyle().m_color, RGB(255, 0, 0));
  EXPECT_EQ(saved->GetLineStyle().m_width, 4);
  EXPECT_EQ(saved->GetLabelColor(), RGB(0, 255, 0));
  EXPECT_EQ(saved->GetLabelFont().lfHeight, 12);
  EXPECT_STREQ(saved->GetLabelFont().lfFaceName, layer->GetLabelFont().lfFaceName);
  EXPECT_EQ(reopened.GetLayer("A"), nullptr);
}

TEST_F(LayerDisplaySheetTest, CancelChangesNothingAndATakenNameKeepsTheSheetOpen) {
  ASSERT_NO_FATAL_FAILURE(OpenSample());
  Build("A:0,B:1", "A");
  auto* layer = static_cast<CFeatureLayer*>(graph_->GetLayer("A"));
  const double maxBefore = layer->MaxVisableScale();
  const int steps = CViewWndTestPeer::History(*canvas_).GetCount();
  g_pDoc->CDocument::SetModifiedFlag(FALSE);

  // Values typed, then Cancel.
  ChooseSheetFromMenu();
  OnPage(kScalePage, [](HWND page) {
    ::SetDlgItemText(page, IDC_LD_NAME, "改名");
    ::SetDlgItemText(page, IDC_LD_MAX_SCALE, "99");
  });
  OnPage(kLabelPage, [](HWND page) { ChooseData(page, IDC_LL_COLOR, RGB(255, 0, 0)); });
  dialogsteps::Press(IDCANCEL);
  OpenSheetOn("A");
  EXPECT_EQ(std::string(layer->GetLayerName()), "A");
  EXPECT_EQ(layer->MaxVisableScale(), maxBefore);
  EXPECT_EQ(CViewWndTestPeer::History(*canvas_).GetCount(), steps);
  EXPECT_FALSE(g_pDoc->IsModified());

  // B is taken: OK refuses and the sheet stays until it is cancelled.
  bool stillOpen = false;
  ChooseSheetFromMenu();
  OnPage(kScalePage, [](HWND page) { ::SetDlgItemText(page, IDC_LD_NAME, " B "); });
  dialogsteps::Step([](HWND sheet) {
    compat::modal::QueueAnswer(IDOK);  // the refusal, shown while OK is handled
    ::SendMessage(sheet, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  dialogsteps::Step([&stillOpen](HWND window) { stillOpen = ::IsWindowVisible(window) != FALSE; });
  dialogsteps::Press(IDCANCEL);
  OpenSheetOn("A");
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"已有此图层名，请更换图层名！"});
  EXPECT_EQ(TreeText(), "A,B");
  EXPECT_EQ(CViewWndTestPeer::History(*canvas_).GetCount(), steps);
}

// The sheet is a feature layer's: on the root or a group the command opens nothing.
TEST_F(LayerDisplaySheetTest, OnlyAFeatureLayerHasTheSheet) {
  ASSERT_NO_FATAL_FAILURE(OpenSample());
  Build("A:0,G{B:1}", "A");
  for (const char* on : {"", "G"}) {
    SCOPED_TRACE(on);
    dialogsteps::Press(IDOK);
    OnItem(*on ? Item(on) : Root(), IDM_LAYER_DISP_SHEET);
    EXPECT_EQ(compat::modal::PendingAnswers(), 1u) << "no sheet took the step";
    compat::modal::ClearAnswers();
  }
  EXPECT_EQ(Display(), "A,G{B}");
}

// The sheet opens over the middle of the frame, where the engineer is looking, and the frame
// beside it (toolbars, palette, canvas) stays drawn while it is open.
TEST_F(LayerDisplaySheetTest, TheSheetOpensOverTheFramesMiddleAndLeavesTheRestDrawn) {
  ASSERT_NO_FATAL_FAILURE(OpenSample());
  Build("A:0,B:1", "A");
  Pump();
  compat::PixelSurface before(0, 0), whileOpen(0, 0);
  compat::CaptureScreen(before);
  CRect sheetRect;
  ChooseSheetFromMenu();
  dialogsteps::Step([&](HWND sheet) {
    ::GetWindowRect(sheet, &sheetRect);
    Pump();
    compat::CaptureScreen(whileOpen);
    whileOpen.WritePng(Picture("layer-sheet-open.png"));
  });
  dialogsteps::Press(IDCANCEL);
  OpenSheetOn("A");
  CRect frame, inside;
  Frame()->GetWindowRect(&frame);
  EXPECT_LE(std::abs(sheetRect.CenterPoint().x - frame.CenterPoint().x), 1);
  EXPECT_LE(std::abs(sheetRect.CenterPoint().y - frame.CenterPoint().y), 1);
  ASSERT_EQ(whileOpen.Width(), before.Width());
  // Below the frame's caption, whose colour shows that it lost the activation; the tree's item
  // clicked with the right button shows its selection.
  Frame()->GetClientRect(&inside);
  Frame()->ClientToScreen(&inside);
  CRect tree;
  Tree().GetWindowRect(&tree);
  long changed = 0;
  for (int y = inside.top; y < inside.bottom; ++y)
    for (int x = inside.left; x < inside.right; ++x) {
      const CPoint at(x, y);
      if (sheetRect.PtInRect(at) || tree.PtInRect(at)) continue;
      changed += whileOpen.GetPixel(x, y) != before.GetPixel(x, y);
    }
  EXPECT_EQ(changed, 0) << "the frame beside the sheet changed while it was open";
}

}  // namespace
}  // namespace editortest
