// The property grid beside a canvas on the canvas tests' sample display (work layer "基本层": a
// rectangle, rounded rectangle, ellipse, arc, pie, polyline, polygon, text, group, device, link
// node, link line and power line; "设备层" with one rectangle), a host that counts the project's
// modified marks, and helpers that click rows, choose list items and type into the edit box the
// way the editors report them.
#pragma once

#include <string>
#include <vector>

#include "../../Vectalo/gif_test_builder.h"
#include "../canvas/NetworkFixture.h"
#include "Drafton/PublicEdit.h"
#include "Drafton/controls/StyleCombos.h"
#include "Drafton/editors/InPlaceEditors.h"
#include "Drafton/props/PropertyRowTables.h"
#include "Drafton/props/PropertyView.h"
#include "ViewWndTestPeer.h"

class CountingHost : public CCanvasHost {
 public:
  int modified = 0;
  void SetModifiedFlag() override { ++modified; }
};

class PropsTest : public CanvasTest {
 protected:
  static constexpr int kGridWidth = 220;
  static constexpr int kGridHeight = 300;

  void SetUp() override {
    CanvasTest::SetUp();
    SetCanvasHost(&host_);
    // The grid in a window of its own beside the canvas, as the layer bar holds it.
    gridFrame_ = std::make_unique<TestFrame>(kGridWidth, kGridHeight);
    gridFrame_->MoveWindow(kWidth + 20, 0, kGridWidth, kGridHeight);
    grid_ = drafton::CreatePropertyView(gridFrame_.get(), CRect(0, 0, kGridWidth, kGridHeight), 0xE901);
    ASSERT_NE(grid_, nullptr);
    compat::PumpPendingMessages();
  }
  void TearDown() override {
    if (grid_ && grid_->m_hWnd) grid_->DestroyWindow();  // the window frees the view
    grid_ = nullptr;
    gridFrame_.reset();
    SetCanvasHost(nullptr);
    CanvasTest::TearDown();
    g_SymLib.Empty();
  }

  void Bind() { grid_->AttachView(canvas_.get()); }
  void Select(std::initializer_list<CBaseObj*> objects) {
    CViewWndTestPeer::ClearSelection(*canvas_);
    for (CBaseObj* obj : objects) CViewWndTestPeer::AddToSelection(*canvas_, obj);
    if (!grid_->IsAttached()) Bind();
    grid_->RefreshSelection();
  }
  CPoint RowPoint(int row, int part = 1) {
    CRect cell = grid_->GetRowRect(row, part);
    return CPoint(cell.left + 5, cell.top + cell.Height() / 2);
  }
  void ClickRow(int row, int part = 1) {
    const CPoint at = RowPoint(row, part);
    grid_->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
  }
  // The editor shown, by its control id (0 for none).
  UINT ShownEditor() {
    UINT shown = 0;
    for (UINT id : {IDC_PROP_LIST, IDC_PROP_LINESTYLE, IDC_PROP_HATCH, IDC_PROP_BUTTON, IDC_PROP_EDIT}) {
      CWnd* editor = grid_->GetDlgItem(id);
      if (editor && editor->IsWindowVisible()) {
        EXPECT_EQ(shown, 0u) << "one editor at a time";
        shown = id;
      }
    }
    return shown;
  }
  std::vector<std::string> ListItems() {
    std::vector<std::string> out;
    CInPlaceComboBox* list = grid_->GetListEditor();
    for (int i = 0; i < list->GetCount(); ++i) {
      CString text;
      list->GetLBText(i, text);
      out.emplace_back(static_cast<LPCSTR>(text));
    }
    return out;
  }
  std::string ListSelection() {
    CInPlaceComboBox* list = grid_->GetListEditor();
    const int at = list->GetCurSel();
    if (at < 0) return "";
    CString text;
    list->GetLBText(at, text);
    return static_cast<LPCSTR>(text);
  }
  // The user picks the item: the list reports the choice to the grid.
  void Choose(const char* text) {
    CInPlaceComboBox* list = grid_->GetListEditor();
    const int at = list->FindStringExact(-1, text);
    ASSERT_GE(at, 0) << text;
    list->SetCurSel(at);
    grid_->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PROP_LIST, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list->m_hWnd));
  }
  void ChooseStyle(UINT id, const char* text) {
    auto* list = static_cast<CComboBox*>(grid_->GetDlgItem(id));
    const int at = list->FindStringExact(-1, text);
    ASSERT_GE(at, 0) << text;
    list->SetCurSel(at);
    grid_->SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list->m_hWnd));
  }
  // Text typed into the open edit box, then Enter.
  void Type(const char* text) {
    grid_->GetEditEditor()->SetWindowText(text);
    grid_->SendMessage(WM_PROP_EDIT_ENTER, 0, 0);
  }
  // Opens the row with this label (object rows are index + 1) and applies a choice or a text.
  int RowOf(const char* label) {
    const int display = grid_->IsDisplayMode();
    for (int index = 0; index <= 16; ++index) {
      if (grid_->GetRowLabel(index) == label) return display ? index : index + 1;
    }
    ADD_FAILURE() << "no row " << label;
    return 0;
  }
  std::string Value(const char* label) {
    const int row = RowOf(label);
    return static_cast<LPCSTR>(grid_->GetRowValueText(grid_->IsDisplayMode() ? row : row - 1));
  }
  // A one-frame animated picture of 16 x 16 pixels in the root's picture folder.
  void WriteAnimatedPicture(const char* name) {
    gif_test::GifBuilder gif(16, 16, {0x00FF00, 0x000000});
    gif_test::GifBuilder::Image box;
    box.width = box.height = 16;
    gif.GraphicControl(1, false, 0, 5).ImageFromPixels(box, gif_test::Bytes(256, 0));
    gif.Trailer();
    root_.WriteFile(std::string("bmp/") + name, gif.Text());
  }
  int UndoCount() { return CViewWndTestPeer::History(*canvas_).GetTop() + 1; }
  std::string TopUndoName() {
    CURCommand* top = CViewWndTestPeer::History(*canvas_).GetCurrent();
    return top ? static_cast<LPCSTR>(top->GetName()) : "";
  }

  CountingHost host_;
  std::unique_ptr<TestFrame> gridFrame_;
  DeviceSymbol symbol_;
  CPropertyView* grid_ = nullptr;
};
