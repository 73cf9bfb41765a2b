// What a display window shows: the natural scale, panning with the arrow keys, and the layer
// control dialog switching layers and scale ranges.
#include <gtest/gtest.h>

#include "DisplayFixture.h"
#include "compat/wnd/input_driver.h"
#include "display/DlgLayerControl.h"
#include "view/NaviDialog.h"
#include "res/display_ids.h"

using namespace display_test;

namespace {
constexpr COLORREF kViewBackground = RGB(64, 64, 64);
}  // namespace

// World y grows upwards: at natural scale world (x, y) shows at client (x, height - y), so in a
// 200-pixel window world (100, 100) is client (100, 100).
TEST_F(DisplayTest, NaturalScaleMapsWorldUnitsToPixels) {
  // Two boxes of 8 units with their centres at world (100, 100) and (40, 160). The second shows at
  // client y 200 - 160 = 40, so a picture that is not flipped fails there, while the centre point
  // alone would not tell.
  DisplaySpec spec;
  spec.client = CRect(0, 0, 200, 200);
  spec.boxes = {{96, 96, 104, 104, kRed}, {36, 156, 44, 164, kBlue}};
  CGWnd* wnd = Open(Display("A.SVM", spec));
  ASSERT_NE(wnd, nullptr);
  const compat::PixelSurface shot = Shot(wnd);
  ASSERT_EQ(shot.Width(), 200);
  ASSERT_EQ(shot.Height(), 200);
  EXPECT_EQ(ColourAt(shot, 100, 100), kRed);
  EXPECT_EQ(ColourAt(shot, 40, 40), kBlue);
  // The red box reaches 4 units from its centre, so 10 pixels away has to be clear of it. A
  // picture enlarged three times would still pass at the centre but cover these points.
  EXPECT_NE(ColourAt(shot, 100, 110), kRed);
  EXPECT_NE(ColourAt(shot, 110, 100), kRed);
  CPoint client;
  CFPoint world(100, 100);
  wnd->GetGraphGUI()->MapToClient(&world, &client);
  EXPECT_EQ(client, CPoint(100, 100));
}

// Each case opens its own window, notes where world (100, 100) shows, sends one key and maps the
// same world point again. The difference is the pan in pixels, and the red box must have travelled
// with it.
TEST_F(DisplayTest, ArrowKeysPanByTheStep) {
  struct Case {
    const char* what;
    int zoomMove;
    int step;
    UINT key;
    CPoint moved;  // of the picture, in pixels: the step's vector
  };
  const Case cases[] = {
      {"left", 1, 10, VK_LEFT, CPoint(-10, 0)},  {"right", 1, 10, VK_RIGHT, CPoint(10, 0)},
      {"up", 1, 10, VK_UP, CPoint(0, -10)},      {"down", 1, 10, VK_DOWN, CPoint(0, 10)},
      {"step 0", 1, 0, VK_RIGHT, CPoint(0, 0)},  {"not movable", 0, 10, VK_RIGHT, CPoint(0, 0)},
      {"another key", 1, 10, VK_HOME, CPoint(0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DisplaySpec spec;
    spec.zoomMove = c.zoomMove;
    // Blue fills the whole display and red reaches only 3 units from the centre, so a move of 10
    // pixels leaves blue where red was.
    spec.boxes = {{0, 0, 200, 200, kBlue}, {97, 97, 103, 103, kRed}};
    // Set before the display opens, so the step is in place whether it is read at loading or at
    // the key press.
    services_.moveStep = c.step;
    CGWnd* wnd = Open(Display("A.SVM", spec));
    ASSERT_NE(wnd, nullptr);
    CFPoint centre(100, 100);
    CPoint before;
    wnd->GetGraphGUI()->MapToClient(&centre, &before);
    ASSERT_EQ(ColourAt(Shot(wnd), before.x, before.y), kRed);
    wnd->SendMessage(WM_KEYDOWN, c.key, 0);
    CPoint after;
    wnd->GetGraphGUI()->MapToClient(&centre, &after);
    EXPECT_EQ(CPoint(after.x - before.x, after.y - before.y), c.moved);
    const compat::PixelSurface shot = Shot(wnd);
    EXPECT_EQ(ColourAt(shot, after.x, after.y), kRed);
    // Without a move both points are the same pixel, which has just been found red, so the check
    // that red has left it applies to real moves only.
    if (c.moved != CPoint(0, 0)) {
      EXPECT_NE(ColourAt(shot, before.x, before.y), kRed);
    }
    // The window goes before the next round, which writes A.SVM again and opens a new window on
    // it.
    wnd->DestroyWindow();
  }
}

namespace {

// A display of two layers, a red box on "甲" and a blue box on "乙", as the view's base display.
class LayerDialogTest : public DisplayTest {
 protected:
  // The base class comes first because it makes the view and the temporary root used below.
  void SetUp() override {
    DisplayTest::SetUp();
    DisplaySpec spec;
    spec.boxes = {{20, 20, 80, 80, kRed, "", "甲"}, {120, 120, 180, 180, kBlue, "", "乙"}};
    Display("LAYERS.SVM", spec);
    // The display is opened by its bare name, without folder or extension. Its style stays 0, the
    // window type the view takes as its base display; with type 2 it would be a pop-up and
    // GetBaseWnd would not return it.
    ASSERT_EQ(view_->OpenDisplay("LAYERS", 0, 0, nullptr, nullptr, nullptr), 1);
    wnd_ = view_->GetBaseWnd();
    ASSERT_NE(wnd_, nullptr);
    wnd_->ShowLayerDialog(TRUE);
    dialog_ = wnd_->GetLayerDialog();
    ASSERT_NE(dialog_, nullptr);
    ASSERT_EQ(dialog_->m_bClosed, 0);
    root_item_ = dialog_->Tree().GetRootItem();
    ASSERT_NE(root_item_, nullptr);
    jia_ = dialog_->Tree().GetChildItem(root_item_);
    yi_ = dialog_->Tree().GetNextSiblingItem(jia_);
    ASSERT_NE(yi_, nullptr);
  }

  // Clicks an item's check box as the user does.
  void ClickBox(HTREEITEM item) {
    CTreeCtrl& tree = dialog_->Tree();
    CRect text;
    ASSERT_TRUE(tree.GetItemRect(item, &text, TRUE));
    const int y = (text.top + text.bottom) / 2;
    // Searches leftwards from the item's text, at half its height, until the hit test reports the
    // state icon of this very item. No icon width or indent is assumed, and the search ends at the
    // tree's left edge.
    for (int x = text.left - 1; x >= 0; --x) {
      UINT flags = 0;
      if (tree.HitTest(CPoint(x, y), &flags) == item && (flags & TVHT_ONITEMSTATEICON)) {
        CPoint screen(x, y);
        tree.ClientToScreen(&screen);
        // The click is given in screen coordinates like a real one, and its messages are pumped
        // before returning, so callers can check the result at once.
        compat::input::Click(screen);
        compat::PumpPendingMessages();
        return;
      }
    }
    FAIL() << "no check box found";
  }
  bool Checked(HTREEITEM item) { return dialog_->Tree().GetCheck(item) != FALSE; }
  // Asks the display document, not the dialog, so the tests can compare the tree's check marks
  // with the real layer state.
  bool LayerOpen(const char* name) { return !wnd_->GetGraph()->GetLayer(name)->IsClosed(); }
  // The colour shown at a world point. Each call maps the point anew and takes a new picture after
  // the pending paints, so it reflects the latest layer change.
  COLORREF At(int worldX, int worldY) {
    CFPoint world(worldX, worldY);
    CPoint client;
    wnd_->GetGraphGUI()->MapToClient(&world, &client);
    return ColourAt(Shot(wnd_), client.x, client.y);
  }

  // All set by SetUp. The tree items belong to dialog_, so neither it nor they may be used once
  // the window has made a new dialog.
  CGWnd* wnd_ = nullptr;
  CDlgLayerControl* dialog_ = nullptr;
  HTREEITEM root_item_ = nullptr;
  HTREEITEM jia_ = nullptr;
  HTREEITEM yi_ = nullptr;
};

}  // namespace

TEST_F(LayerDialogTest, TreeShowsTheFeatureLayers) {
  CTreeCtrl& tree = dialog_->Tree();
  EXPECT_EQ(tree.GetItemText(root_item_), "◎图层控制◎");
  EXPECT_EQ(tree.GetItemText(jia_), "甲");
  EXPECT_EQ(tree.GetItemText(yi_), "乙");
  // A layer's item carries its record index, 0 for "甲" and 1 for "乙"; the root stands for no
  // record and carries -1.
  EXPECT_EQ(tree.GetItemData(root_item_), static_cast<DWORD_PTR>(-1));
  EXPECT_EQ(tree.GetItemData(yi_), 1u);
  EXPECT_TRUE(Checked(root_item_) && Checked(jia_) && Checked(yi_));
  CWnd* caption = dialog_;
  CString title;
  caption->GetWindowText(title);
  EXPECT_EQ(title, "图层控制");
}

TEST_F(LayerDialogTest, ClosingALayerTakesItsObjectsOffTheScreen) {
  EXPECT_EQ(At(50, 50), kRed);
  EXPECT_EQ(At(150, 150), kBlue);
  ClickBox(jia_);
  EXPECT_FALSE(Checked(jia_));
  EXPECT_FALSE(LayerOpen("甲"));
  EXPECT_EQ(dialog_->GetRecord(0).bClosed, 1);
  EXPECT_NE(At(50, 50), kRed);
  EXPECT_EQ(At(150, 150), kBlue);
  ClickBox(jia_);
  EXPECT_TRUE(LayerOpen("甲"));
  EXPECT_EQ(At(50, 50), kRed);
}

TEST_F(LayerDialogTest, RootBoxSwitchesAllAndFollowsItsChildren) {
  struct Step {
    const char* what;
    int item;  // 0 root, 1 "甲", 2 "乙"
    bool root, jia, yi;
  };
  // The steps build on each other, starting with everything checked. Clicking the root sets both
  // layers; clicking a layer leaves the root checked as long as one of the two is on. So after "甲"
  // alone is on, the root is on while "乙" stays off.
  const Step steps[] = {
      {"root off: all off", 0, false, false, false},
      {"one on: root on", 1, true, true, false},
      {"the other on", 2, true, true, true},
      {"one off: root stays", 1, true, false, true},
      {"last off: root off", 2, false, false, false},
      {"root on: all on", 0, true, true, true},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    const HTREEITEM items[] = {root_item_, jia_, yi_};
    ClickBox(items[s.item]);
    EXPECT_EQ(Checked(root_item_), s.root);
    EXPECT_EQ(Checked(jia_), s.jia);
    EXPECT_EQ(Checked(yi_), s.yi);
    EXPECT_EQ(LayerOpen("甲"), s.jia);
    EXPECT_EQ(LayerOpen("乙"), s.yi);
  }
  EXPECT_EQ(At(50, 50), kRed);
}

TEST_F(LayerDialogTest, ApplyInBothModes) {
  CVGLayer* layer = wnd_->GetGraph()->GetLayer("乙");
  // The range as loaded, kept to show that applying "始终显示" does not write the typed 7 and 0.7 into
  // the layer.
  const double max = layer->GetLayerInfo().dMaxScale;
  const double min = layer->GetLayerInfo().dMinScale;
  // The item is selected first, since the selection decides which layer the button applies to and
  // fills the fields that are then overwritten. SendMessage returns after the button is handled,
  // so the layer can be checked right away.
  auto apply = [&](int mode, const char* maxText, const char* minText) {
    dialog_->Tree().SelectItem(yi_);
    dialog_->CheckRadioButton(IDC_LAYER_ALWAYS, IDC_LAYER_BY_SCALE, mode == 0 ? IDC_LAYER_ALWAYS : IDC_LAYER_BY_SCALE);
    dialog_->SetDlgItemText(IDC_LAYER_MAX_SCALE, maxText);
    dialog_->SetDlgItemText(IDC_LAYER_MIN_SCALE, minText);
    dialog_->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_LAYER_APPLY, BN_CLICKED),
                         reinterpret_cast<LPARAM>(dialog_->GetDlgItem(IDC_LAYER_APPLY)->GetSafeHwnd()));
  };
  // "始终显示": the layer draws at every scale, its range is untouched, the dialog keeps the values.
  apply(0, "7", "0.7");
  EXPECT_EQ(layer->IsDispDetail(), 1);
  EXPECT_DOUBLE_EQ(layer->GetLayerInfo().dMaxScale, max);
  EXPECT_DOUBLE_EQ(layer->GetLayerInfo().dMinScale, min);
  // Leaving "乙" and coming back has the fields filled again, so the 7 read below is the value the
  // dialog kept and not just text left in the box.
  dialog_->Tree().SelectItem(jia_);
  dialog_->Tree().SelectItem(yi_);
  CString text;
  dialog_->GetDlgItemText(IDC_LAYER_MAX_SCALE, text);
  EXPECT_DOUBLE_EQ(std::atof(text), 7.0);
  dialog_->GetDlgItemText(IDC_LAYER_NAME, text);
  EXPECT_EQ(text, "乙");
  EXPECT_EQ(dialog_->GetCheckedRadioButton(IDC_LAYER_ALWAYS, IDC_LAYER_BY_SCALE), IDC_LAYER_ALWAYS);

  // "按比例显示": the range is set and the layer draws only inside it; the view's scale (1) is
  // outside 5..50, so the blue box goes.
  EXPECT_EQ(At(150, 150), kBlue);
  apply(1, "50", "5");
  EXPECT_EQ(layer->IsDispDetail(), 0);
  EXPECT_DOUBLE_EQ(layer->GetLayerInfo().dMaxScale, 50);
  EXPECT_DOUBLE_EQ(layer->GetLayerInfo().dMinScale, 5);
  EXPECT_NE(At(150, 150), kBlue);
  EXPECT_EQ(At(50, 50), kRed);
  dialog_->Tree().SelectItem(jia_);
  dialog_->Tree().SelectItem(yi_);
  EXPECT_EQ(dialog_->GetCheckedRadioButton(IDC_LAYER_ALWAYS, IDC_LAYER_BY_SCALE), IDC_LAYER_BY_SCALE);
  // Back to "始终显示".
  apply(0, "50", "5");
  // The range is still 5 to 50 and the view's scale still 1, so the blue box returns through the
  // mode alone.
  EXPECT_EQ(layer->IsDispDetail(), 1);
  EXPECT_EQ(At(150, 150), kBlue);
}

TEST_F(LayerDialogTest, ExitHidesAndASecondLoadReplacesTheDialog) {
  // The exit button only hides the dialog: the window still hands out the same object, now marked
  // closed.
  dialog_->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  EXPECT_EQ(dialog_->m_bClosed, 1);
  EXPECT_FALSE(dialog_->IsWindowVisible());
  EXPECT_EQ(wnd_->GetLayerDialog(), dialog_);
  // Shown again: a new dialog; open while another display loads: a dialog for the new document.
  wnd_->ShowLayerDialog(TRUE);
  // From here on the new pointer is used, since dialog_ and its tree items belong to the earlier
  // dialog.
  CDlgLayerControl* shown = wnd_->GetLayerDialog();
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(shown->IsWindowVisible());
  DisplaySpec spec;
  spec.boxes = {{20, 20, 80, 80, kRed, "", "丙"}};
  ASSERT_EQ(wnd_->LoadDisplay(Display("OTHER.SVM", spec).c_str()), 1);
  CDlgLayerControl* replaced = wnd_->GetLayerDialog();
  ASSERT_NE(replaced, nullptr);
  EXPECT_EQ(replaced->m_bClosed, 0);
  // The new display has the single layer "丙", so a count of 2 would mean the records of the old
  // document were kept.
  EXPECT_EQ(replaced->GetRecordCount(), 1);
  EXPECT_EQ(replaced->Tree().GetItemText(replaced->Tree().GetChildItem(replaced->Tree().GetRootItem())), "丙");
  wnd_->ShowLayerDialog(FALSE);
  EXPECT_FALSE(replaced->IsWindowVisible());
}

TEST_F(LayerDialogTest, NavigationWindowComesBackForTheNextDisplay) {
  // Placed beside the cursor: left edge 25 pixels left of it, bottom 30 pixels above it; near the
  // monitor's corner, kept whole on it.
  ::SetCursorPos(600, 500);
  wnd_->ShowNaviDialog(TRUE);
  CNaviDialog* navi = wnd_->GetNaviDialog();
  ASSERT_NE(navi, nullptr);
  EXPECT_TRUE(navi->IsWindowVisible());
  CRect placed;
  navi->GetWindowRect(&placed);
  // With the cursor at (600, 500) the window's left edge is at 575 and its bottom at 470.
  EXPECT_EQ(placed.left, 600 - 25);
  EXPECT_EQ(placed.bottom, 500 - 30);
  ::SetCursorPos(5, 10);
  // With the cursor at (5, 10) the same offsets would give left -20 and bottom -20, wholly off the
  // monitor, so the window is moved to the corner (0, 0).
  wnd_->ShowNaviDialog(TRUE);
  navi = wnd_->GetNaviDialog();
  ASSERT_NE(navi, nullptr);
  navi->GetWindowRect(&placed);
  EXPECT_EQ(placed.TopLeft(), CPoint(0, 0));
  // Read before the load, because the load may replace the dialog; afterwards it is fetched from
  // the window again and must be as visible as this says.
  const bool open = !navi->IsClosed();
  DisplaySpec spec;
  spec.boxes = {{20, 20, 80, 80, kRed, "", "丙"}};
  ASSERT_EQ(wnd_->LoadDisplay(Display("OTHER.SVM", spec).c_str()), 1);
  ASSERT_NE(wnd_->GetNaviDialog(), nullptr);
  EXPECT_EQ(wnd_->GetNaviDialog()->IsWindowVisible() != FALSE, open);
  wnd_->ShowNaviDialog(FALSE);
  EXPECT_FALSE(wnd_->GetNaviDialog()->IsWindowVisible());
}
