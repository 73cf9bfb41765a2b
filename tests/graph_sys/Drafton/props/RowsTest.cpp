// What the rows say: labels and values of the display and of the selection, the display's file
// name, and the height of the scroll area by selection.
#include <cstring>
#include <functional>

#include "PropsFixture.h"
#include "compat/paths.h"
#include "ViewWndTestPeer.h"

namespace {

using RowsTest = PropsTest;

// With no object selected the grid shows the display itself, and in this mode a row's index serves
// directly for both its label and its value. The head's fields are set before Bind, so attaching
// the grid to the canvas already finds them.
TEST_F(RowsTest, DisplayRows) {
  _mappara* head = graph_->GetMapPara();
  head->bZoomable = 1;
  head->bMovable = 0;
  head->bShowBkColor = 1;
  head->crBkColor = RGB(255, 0, 0);
  head->bShowBkBmp = 0;
  std::snprintf(head->szBkBmpName, sizeof head->szBkBmpName, "%s", "back.bmp");
  head->nBkBmpMode = 1;
  head->bLineWidthVar = 1;
  Bind();
  ASSERT_TRUE(grid_->IsDisplayMode());
  // The thirteenth entry, index 12, has an empty label and value: an index past the last display
  // row must give empty text.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"对象类型", ""},         {"文件名", static_cast<LPCSTR>(graph_->GetFileName())},
      {"图层个数", "2"},        {"工作图层", "基本层"},
      {"可否缩放", "是"},       {"可否移动", "否"},
      {"使用背景色", "是"},     {"画面背景色", "红色"},
      {"使用背景位图", "否"},   {"背景位图文件", "back.bmp"},
      {"位图显示方式", "平铺"}, {"线宽可变", "是"},
      {"", ""}};
  for (int k = 0; k < static_cast<int>(expected.size()); ++k) {
    EXPECT_EQ(static_cast<LPCSTR>(grid_->GetRowLabel(k)), expected[k].first) << k;
    // Row 0 is compared by its label only; its value is left out of the test.
    if (k > 0) {
      EXPECT_EQ(static_cast<LPCSTR>(grid_->GetRowValueText(k)), expected[k].second) << k;
    }
  }
  // Mode 1 was covered by the table above. Mode 3 has no wording and must come out as empty text.
  // The head is written directly, without telling the grid, so each pass refreshes before reading.
  for (auto [mode, text] : {std::pair{0, "居中"}, std::pair{2, "拉伸"}, std::pair{3, ""}}) {
    head->nBkBmpMode = static_cast<BYTE>(mode);
    grid_->RefreshSelection();
    EXPECT_EQ(Value("位图显示方式"), text) << mode;
  }
}

// Two objects of different kinds are selected, and the values must come from the one added first.
// Only the kind row depends on the whole selection.
TEST_F(RowsTest, ObjectRowsOfTheFirstSelectedObject) {
  auto* rect = static_cast<CRectObj*>(Work(0));
  rect->SetObjectName("主变");
  rect->SetLock(1);
  rect->SetRotateAngle(30);
  rect->SetDispMode(0);
  rect->SetLineStyle(CLineStyle(1, RGB(255, 0, 0), 3));
  CBrushStyle fill(RGB(0, 0, 255), 5);
  fill.m_hollowFlag = 1;
  // The picture name is shown only while this flag is on; ValueWordingCases turns it off and
  // expects an empty file row.
  fill.m_backImageFlag = 1;
  fill.SetBackImageName("a.bmp");
  rect->SetBrushStyle(fill);
  Select({rect, Work(1)});
  // Index 16 is the blank after the last of the sixteen labelled rows. The hot link is not set
  // here, so the sample display's rectangle must already carry one.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"对象类型", ""},  // a mixed selection has no kind
      {"对象名称", "主变"},   {"对象可见", "是"},     {"对象锁定", "是"},   {"旋转角度", "30"},
      {"属性是否随层", "是"}, {"边框线型", "虚线"},   {"边框线宽", "3"},    {"边框颜色", "红色"},
      {"对象背景色", "蓝色"}, {"是否透明", "是"},     {"背景样式", "45°网格"}, {"背景位图", "是"},
      {"位图文件", "a.bmp"},  {"热链接", "热链接已设置√"}, {"脚本链接", "脚本未设置╳"}, {"", ""}};
  for (int k = 0; k < static_cast<int>(expected.size()); ++k) {
    EXPECT_EQ(static_cast<LPCSTR>(grid_->GetRowLabel(k)), expected[k].first) << k;
    EXPECT_EQ(static_cast<LPCSTR>(grid_->GetRowValueText(k)), expected[k].second) << k;
  }
}

// All the cases run on one object in table order, so each change stays in force for the cases
// after it.
TEST_F(RowsTest, ValueWordingCases) {
  auto* round = static_cast<CRectObj*>(Work(1));
  const std::string kind(static_cast<LPCSTR>(GetObjectLayerName(round)));
  struct Case {
    const char* what;
    std::function<void()> change;
    const char* label;
    std::string text;
  };
  // The given lengths match the bytes of the texts, 4 for "a=1;" and 3 for "b=2". The timed case
  // first sets the other script's length to 0, so that the row must report a script from the timed
  // one alone.
  const Case cases[] = {
      {"no width", [&] { round->GetLineStyle().m_width = -1; }, "边框线宽", "无线宽"},
      {"own style", [&] { round->SetDispMode(1); }, "属性是否随层", "否"},
      {"no picture", [&] { round->GetBrushStyle().m_backImageFlag = 0; }, "位图文件", ""},
      {"script", [&] { round->SetScriptLen(4); round->SetScriptData("a=1;"); }, "脚本链接", "脚本已设置√"},
      {"timed script", [&] { round->SetScriptLen(0); round->SetScriptLenRun(3); round->SetScriptDataRun("b=2"); },
       "脚本链接", "脚本已设置√"},
      {"no hot link", [] {}, "热链接", "热链接未设置╳"},
      {"one kind", [] {}, "对象类型", kind},
  };
  for (const Case& c : cases) {
    c.change();
    Select({round});
    EXPECT_EQ(Value(c.label), c.text) << c.what;
  }
  Select({Work(2)});
  EXPECT_EQ(Value("热链接"), "热链接已设置√") << "the ellipse carries a hot link";
}

TEST_F(RowsTest, FileNameWithoutTheRootsGraphFolder) {
  struct Case {
    const char* path;
    const char* root;
    const char* shown;
  };
  // The root must match from the start of the path and be followed by its graph folder; letter
  // case and the kind of slash do not matter. So "/K/ROOT/Graph/sub/a.svm" shortens to
  // "sub/a.svm", while a root found further inside the path, or an empty root, leaves the path
  // whole.
  for (const Case& c : {Case{"/k/root/graph/a.svm", "/k/root", "a.svm"},
                        Case{"/K/ROOT/Graph/sub/a.svm", "/k/root", "sub/a.svm"},
                        Case{"D:\\kv\\graph\\站.svm", "d:\\KV", "站.svm"},
                        Case{"/k/root/data/a.svm", "/k/root", "/k/root/data/a.svm"},
                        Case{"/elsewhere/a.svm", "/k/root", "/elsewhere/a.svm"},
                        Case{"/x/k/root/graph/a.svm", "/k/root", "/x/k/root/graph/a.svm"},
                        Case{"/k/root/graph/a.svm", "", "/k/root/graph/a.svm"}}) {
    EXPECT_EQ(static_cast<LPCSTR>(propview::ShortDisplayPath(c.path, c.root)), std::string(c.shown)) << c.path;
  }
  // The display opened from the root's graph folder shows its bare name; the fixture's, outside
  // that folder, its whole path.
  Bind();
  EXPECT_EQ(Value("文件名"), root_.Join("sample.svm"));
  ASSERT_TRUE(compat::MakeDirectories(root_.Join("graph")));
  const std::string inside = root_.Join("graph/主图.svm");
  // Saving under a new path also changes the display's file name, which is how the display gets
  // into the graph folder here. The folder has to exist first.
  ASSERT_EQ(graph_->SavePic(inside.c_str()), 1);
  grid_->RefreshSelection();
  EXPECT_EQ(Value("文件名"), "主图.svm");
}

// The cases form a sequence: where the table says "stays", the expected height is the one left by
// the case before, so their order matters.
TEST_F(RowsTest, ScrollHeightBySelection) {
  symbol_.Install();
  CDevBusLine* bar = NewBusBar({40, 260}, {160, 260});
  ASSERT_TRUE(CViewWndTestPeer::AddNewObject(*canvas_, bar));
  struct Case {
    std::vector<CBaseObj*> selection;
    int rows;
  };
  CBaseObj* rect = Work(0);
  CBaseObj* text = FirstOfShape(SHAPE_TEXT);
  CBaseObj* polyline = FirstOfShape(SHAPE_POLYLINE);
  // One kind: the 17 rows, an empty row, the kind's rows and an empty row to scroll to.
  const Case cases[] = {{{}, 18},    {{rect}, 24},          {{text}, 29},     {{rect, text}, 29} /* stays */,
                        {{bar}, 20}, {{polyline}, 20} /* stays */, {{rect}, 24}, {{}, 18}};
  Bind();
  for (const Case& c : cases) {
    CViewWndTestPeer::ClearSelection(*canvas_);
    for (CBaseObj* obj : c.selection) CViewWndTestPeer::AddToSelection(*canvas_, obj);
    grid_->RefreshSelection();
    // Each row takes 18 pixels and 2 are added once: 24 rows for the rectangle give 434, and 29
    // for the text give 524.
    EXPECT_EQ(grid_->GetTotalSize().cy, 2 + 18 * c.rows) << c.selection.size();
  }
}

}  // namespace
