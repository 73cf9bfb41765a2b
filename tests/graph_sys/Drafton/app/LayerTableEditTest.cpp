// The layer table edited in place as a user does it, in the running editor: a layer renamed by
// typing into its name cell, kept in the saved display; the table's look with its colour cells
// and an open pen-style list.
#include <memory>
#include <string>

#include "Drafton/LayerAttDlg.h"
#include "EditorFixture.h"
#include "compat/gdi/surface.h"
#include "compat/sys/library.h"
#include "compat/wnd/input_driver.h"
#include "compat/wnd/paint_api.h"
#include "graph/LineStyle.h"
#include "graph/VGGraph.h"
#include "graph/VGLayer.h"

namespace editortest {
namespace {

// Gives each test a running editor and a three-layer display shown in a modeless layer dialog, so
// that mouse and key input can be sent while the dialog is open.
class LayerTableEditTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    ASSERT_TRUE(Start());
    graph_ = std::make_unique<CVGGraph>();
    graph_->NewPic(7, "layers");
    const struct {
      const char* name;
      COLORREF colour;
    } layers[] = {{"底图", RGB(200, 0, 0)}, {"设备", RGB(0, 150, 0)}, {"注释", RGB(0, 0, 220)}};
    for (const auto& l : layers) {
      graph_->AddLayer(l.name, LAYER_TYPE_FEATURE, 0, 0);
      graph_->GetLayer(l.name)->SetLineStyle(CLineStyle(1, l.colour, 2));
    }
    // The dialog works on the display through a plain pointer, so graph_ has to outlive it.
    dialog_ = std::make_unique<CDialogLayerAtt>(graph_.get(), Frame());
    ASSERT_TRUE(dialog_->Create(IDD_LAYER_ATT, Frame()));
    dialog_->ShowWindow(SW_SHOW);
    Pump();
  }
  void TearDown() override {
    // The window goes first, then the dialog object, then the display it points to; the handle
    // check covers a dialog that was never created or is already closed.
    if (dialog_ && dialog_->GetSafeHwnd() != nullptr) dialog_->DestroyWindow();
    dialog_.reset();
    graph_.reset();
    EditorTest::TearDown();
  }
  // The middle of a cell, in screen pixels.
  POINT Cell(int row, int column) {
    CListCtrlEx& list = dialog_->List();
    CRect bounds;
    list.GetItemRect(row, &bounds, LVIR_BOUNDS);
    // The bounds span the whole row, so the cell's left edge is found by adding the widths of the
    // columns before it: for column 2, those of columns 0 and 1.
    int left = bounds.left;
    for (int c = 0; c < column; ++c) left += list.GetColumnWidth(c);
    POINT p{left + list.GetColumnWidth(column) / 2, (bounds.top + bounds.bottom) / 2};
    ::ClientToScreen(list.m_hWnd, &p);
    return p;
  }
  void ClickCell(int row, int column) {
    // Moving the message clock on by a second keeps successive clicks from being taken as a
    // double-click.
    compat::AdvanceMessageClock(1000);
    compat::input::Click(Cell(row, column));
    Pump();
  }

  std::unique_ptr<CVGGraph> graph_;
  std::unique_ptr<CDialogLayerAtt> dialog_;
};

TEST_F(LayerTableEditTest, RenamedLayerIsKeptInTheSavedDisplay) {
  ClickCell(1, 1);
  ASSERT_NE(dialog_->List().GetDlgItem(kCellEditId), nullptr);
  compat::input::TypeText("开关设备层");
  // Return ends the edit: the edit control is gone afterwards and the cell shows the typed name.
  compat::input::PressKey(VK_RETURN);
  Pump();
  EXPECT_EQ(dialog_->List().GetDlgItem(kCellEditId), nullptr);
  EXPECT_STREQ(dialog_->List().GetItemText(1, 1), "开关设备层");
  const std::string path = root_->Join("graph/layers.svm");
  ASSERT_EQ(graph_->SavePic(path.c_str()), 1);
  // Reading the file into a second display shows that the new name was written to disk, not just
  // changed in memory.
  CVGGraph reopened;
  ASSERT_EQ(reopened.OpenPic(path.c_str()), 1);
  EXPECT_NE(reopened.GetLayer("开关设备层"), nullptr);
  EXPECT_EQ(reopened.GetLayer("设备"), nullptr);
  // Hidden through the shown cell's list, with the keyboard.
  ClickCell(2, 2);
  CComboBox* list = dialog_->List().OpenList();
  ASSERT_NE(list, nullptr);
  list->SetFocus();
  // One step down moves from "显示" to "隐藏", and the layer is closed at once, without Return.
  compat::input::PressKey(VK_DOWN);
  Pump();
  EXPECT_TRUE(graph_->GetLayer("注释")->IsClosed());
  EXPECT_STREQ(dialog_->List().GetItemText(2, 2), "隐藏");
}

TEST_F(LayerTableEditTest, ColourCellsAndAnOpenStyleList) {
  ClickCell(0, 4);
  ASSERT_NE(dialog_->List().OpenList(), nullptr);
  // Forces a full repaint before the capture, with the list still open.
  dialog_->Invalidate();
  dialog_->UpdateWindow();
  Pump();
  compat::PixelSurface shot(1, 1);
  ASSERT_TRUE(compat::CaptureWindow(dialog_->m_hWnd, shot));
  EXPECT_TRUE(shot.WritePng(compat::ProgramFolder() + "/layer_table.png"));
  CRect window;
  dialog_->GetWindowRect(&window);
  // The capture's pixels read as 0xRRGGBB while COLORREF keeps red in the low byte, so the values
  // are spelled out: RGB(0, 150, 0) is 0x009600.
  const std::uint32_t expected[] = {0xC80000, 0x009600, 0x0000DC};
  for (int row = 0; row < 3; ++row) {
    const POINT p = Cell(row, 5);
    // Cell gives screen coordinates, whereas the picture starts at the window's top left corner,
    // frame included, hence the subtraction.
    EXPECT_EQ(shot.GetPixel(p.x - window.left, p.y - window.top), expected[row]) << row;
  }
}

}  // namespace
}  // namespace editortest
