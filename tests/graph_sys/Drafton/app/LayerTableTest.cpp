// The layer table: its rows, the values its in-place editors start from and the values they hand
// back, applied to the layers at once and kept when the dialog is cancelled.
#include <memory>
#include <string>

#include "Drafton/LayerAttDlg.h"
#include "EditorFixture.h"
#include "graph/FeatureLayer.h"
#include "graph/LineStyle.h"
#include "graph/VGGraph.h"

namespace editortest {
namespace {

class LayerTableTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    ASSERT_TRUE(Start());
    graph_ = std::make_unique<CVGGraph>();
    const struct {
      const char* name;
      int style;
      bool closed;
      bool selectable;
    } layers[] = {{"底图", 3, false, true}, {"设备", 4, true, false}, {"注释", 9, false, true}};
    for (const auto& l : layers) {
      graph_->AddLayer(l.name, LAYER_TYPE_FEATURE, 0, 0);
      CVGLayer* layer = graph_->GetLayer(l.name);
      ASSERT_NE(layer, nullptr) << l.name;
      layer->SetLineStyle(CLineStyle(l.style, RGB(10, 20, 30), 2));
      if (l.closed) layer->CloseLayer();
      layer->SetSelectable(l.selectable ? 1 : 0);
    }
    dialog_ = std::make_unique<CDialogLayerAtt>(graph_.get(), Frame());
    ASSERT_TRUE(dialog_->Create(IDD_LAYER_ATT, Frame()));
  }
  void TearDown() override {
    if (dialog_ && dialog_->GetSafeHwnd() != nullptr) dialog_->DestroyWindow();
    dialog_.reset();
    graph_.reset();
    EditorTest::TearDown();
  }
  CVGLayer* Layer(const char* name) { return graph_->GetLayer(name); }
  std::string Cell(int row, int column) { return std::string(dialog_->List().GetItemText(row, column)); }

  std::unique_ptr<CVGGraph> graph_;
  std::unique_ptr<CDialogLayerAtt> dialog_;
};

TEST_F(LayerTableTest, RowsShowEachFeatureLayer) {
  CEasyList* all = graph_->GetAllFeatureLayers();
  ASSERT_EQ(dialog_->List().GetItemCount(), all->GetListLen());
  const int first = all->GetListLen() - 3;  // a new display may bring its own layer first
  struct Row {
    const char* name;
    const char* shown;
    const char* selectable;
    const char* style;
  } rows[] = {{"底图", "显示", "可选", "点画线"},
              {"设备", "隐藏", "不可选", "双点画线"},
              {"注释", "显示", "可选", "双点画线"}};  // style 9 repeats the row above
  for (int i = 0; i < 3; ++i) {
    const int row = first + i;
    SCOPED_TRACE(row);
    EXPECT_EQ(Cell(row, 0), std::to_string(row + 1));
    EXPECT_EQ(Cell(row, 1), rows[i].name);
    EXPECT_EQ(Cell(row, 2), rows[i].shown);
    EXPECT_EQ(Cell(row, 3), rows[i].selectable);
    EXPECT_EQ(Cell(row, 4), rows[i].style);
    EXPECT_EQ(dialog_->List().GetItemData(row), RGB(10, 20, 30));
    EXPECT_EQ(Cell(row, 6), "2");
  }
}

TEST_F(LayerTableTest, CellsReadAndWriteTheLayerAtOnce) {
  const int row = graph_->GetAllFeatureLayers()->GetListLen() - 2;  // 设备
  CVGLayer* layer = Layer("设备");
  struct Case {
    int column;
    int index;
    const char* text;  // nullptr: the cell keeps its text
    int value;         // GetCellValue afterwards
  } cases[] = {
      {2, 0, "显示", 0},   {2, 1, "隐藏", 1},     {2, 7, nullptr, 1},  {3, 0, "可选", 0},    {3, 1, "不可选", 1},
      {4, 3, "点划线", 3}, {4, 4, "双点划线", 4}, {4, 0, "实线", 0},   {4, 5, nullptr, 0},  {6, 0, "1", 1},
      {6, 4, "5", 5},      {6, 9, nullptr, 5},    {1, 0, nullptr, 1},  {0, 2, nullptr, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "column " << c.column << " index " << c.index);
    const std::string before = Cell(row, c.column);
    dialog_->SetCellValue(row, c.column, c.index, 0);
    EXPECT_EQ(Cell(row, c.column), c.text != nullptr ? std::string(c.text) : before);
    EXPECT_EQ(dialog_->GetCellValue(row, c.column), c.value);
  }
  EXPECT_EQ(layer->IsClosed(), 1);
  EXPECT_EQ(layer->IsSelectable(), 0);
  EXPECT_EQ(layer->GetLineStyle().m_width, 5);

  dialog_->SetLayerColor(row, RGB(200, 0, 0));
  EXPECT_EQ(dialog_->GetCellValue(row, 5), static_cast<int>(RGB(200, 0, 0)));
  EXPECT_EQ(dialog_->List().GetItemData(row), RGB(200, 0, 0));

  // A name longer than the layer keeps is cut at a character boundary within 39 bytes.
  const std::string longName(25, 'a');
  dialog_->SetLayerName(row, (longName + "图层名称").c_str());
  EXPECT_EQ(std::string(layer->GetLayerName()), longName + "图层名称");
  dialog_->SetLayerName(row, (std::string(38, 'b') + "图").c_str());
  EXPECT_EQ(std::string(layer->GetLayerName()), std::string(38, 'b'));

  // Rows beyond the table and a display without layers change nothing.
  dialog_->SetCellValue(99, 2, 0, 0);
  dialog_->SetLayerName(-1, "x");
  EXPECT_EQ(dialog_->GetCellValue(99, 2), 1);

  // Cancelling keeps what was applied.
  dialog_->SendMessage(WM_COMMAND, IDCANCEL, 0);
  EXPECT_EQ(layer->IsClosed(), 1);
}

}  // namespace
}  // namespace editortest
