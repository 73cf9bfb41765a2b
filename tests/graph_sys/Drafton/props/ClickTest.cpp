// What a click on a row opens: the editor, its id, its items and first selection; the kinds for
// which a row opens nothing; a typed value applied before the next row opens.
#include "PropsFixture.h"

namespace {

// Reads back what a click has opened, so the tests judge the grid by the state of its child
// controls. A test binds the grid or selects objects, clicks a row, usually found by its label,
// and asks ShownEditor which control is up, 0 meaning none. The helpers here then give that
// control's id, text or selection.
class ClickTest : public PropsTest {
 protected:
  // The two style combos fall to the default and give 0, which is why their entries in the tables
  // below carry id 0.
  int EditorId(UINT control) {
    switch (control) {
      case IDC_PROP_LIST: return grid_->GetListEditor()->m_nEditorId;
      case IDC_PROP_EDIT: return grid_->GetEditEditor()->m_nEditorId;
      case IDC_PROP_BUTTON: return grid_->GetButtonEditor()->m_nEditorId;
      default: return 0;
    }
  }
  std::string EditText() {
    CString text;
    grid_->GetEditEditor()->GetWindowText(text);
    return static_cast<LPCSTR>(text);
  }
  std::string StyleShown(UINT id) {
    auto* list = static_cast<CComboBox*>(grid_->GetDlgItem(id));
    const int at = list->GetCurSel();
    // GetCurSel gives -1 when nothing is selected. That becomes an empty string here, because
    // GetLBText needs a valid index.
    if (at < 0) return "";
    CString text;
    list->GetLBText(at, text);
    return static_cast<LPCSTR>(text);
  }
  // A null rectangle makes this a plain query: it reports whether an update region is pending and
  // leaves that region as it is. Call UpdateWindow first, or painting left over from an earlier
  // step is counted too.
  bool Repainting() { return grid_->GetUpdateRect(nullptr, FALSE) != FALSE; }
};

// What one row must open. The items are compared for the list alone, and first is not compared for
// a button, so those entries leave both empty.
struct Opening {
  const char* label;
  UINT control;
  int id;
  std::vector<std::string> items;
  std::string first;  // list selection, edit text or style shown
};

TEST_F(ClickTest, EachRowOpensItsEditor) {
  auto* rect = static_cast<CRectObj*>(Work(0));
  rect->SetObjectName("R1");
  // These values reappear in the tables as text: line style 2 as 点线, width 2 as "2", brush style 4
  // as 水平垂直网格, the angle as "15". Changing one here means changing its entry below.
  rect->SetLineStyle(CLineStyle(2, RGB(0, 0, 0), 2));
  rect->GetBrushStyle().m_style = 4;
  rect->SetRotateAngle(15);
  // The mode is an index into the three display items, so 2 stands for the third, 拉伸.
  graph_->GetMapPara()->nBkBmpMode = 2;
  const std::vector<std::string> yesNo = {"是", "否"};
  const Opening display[] = {
      {"工作图层", IDC_PROP_LIST, 1, {"基本层", "设备层"}, "基本层"},
      {"使用背景色", IDC_PROP_LIST, 16, yesNo, graph_->GetMapPara()->bShowBkColor ? "是" : "否"},
      {"画面背景色", IDC_PROP_BUTTON, 35, {}, ""},
      {"使用背景位图", IDC_PROP_LIST, 14, yesNo, "否"},
      {"背景位图文件", IDC_PROP_BUTTON, 36, {}, ""},
      {"位图显示方式", IDC_PROP_LIST, 17, {"居中", "平铺", "拉伸"}, "拉伸"},
      {"线宽可变", IDC_PROP_LIST, 24, yesNo, graph_->GetMapPara()->bLineWidthVar ? "是" : "否"},
  };
  // An id is unique only within one control: 40 is the name in the edit box and also the
  // layer-style row in the list. The control and the id therefore have to be checked together.
  // 是否透明 lists 否 first, unlike the other yes/no rows, so it does not use yesNo.
  const Opening objects[] = {
      {"对象名称", IDC_PROP_EDIT, 40, {}, "R1"},
      {"对象可见", IDC_PROP_LIST, 2, yesNo, "是"},
      {"对象锁定", IDC_PROP_LIST, 4, yesNo, "否"},
      {"旋转角度", IDC_PROP_EDIT, 52, {}, "15"},
      {"属性是否随层", IDC_PROP_LIST, 40, yesNo, "否"},
      {"边框线型", IDC_PROP_LINESTYLE, 0, {}, "点线"},
      {"边框线宽", IDC_PROP_EDIT, 60, {}, "2"},
      {"边框颜色", IDC_PROP_BUTTON, 20, {}, ""},
      {"对象背景色", IDC_PROP_BUTTON, 23, {}, ""},
      {"是否透明", IDC_PROP_LIST, 3, {"否", "是"}, "是"},
      {"背景样式", IDC_PROP_HATCH, 0, {}, "水平垂直网格"},
      {"背景位图", IDC_PROP_LIST, 18, yesNo, "否"},
      {"位图文件", IDC_PROP_BUTTON, 39, {}, ""},
      {"热链接", IDC_PROP_BUTTON, 48, {}, ""},
      {"脚本链接", IDC_PROP_BUTTON, 50, {}, ""},
  };
  // A failed ASSERT leaves just this lambda, so the loops go on to the next part or row.
  auto check = [&](const Opening& o, int part) {
    const int row = RowOf(o.label);
    ClickRow(row, part);
    EXPECT_EQ(grid_->GetCurRow(), row) << o.label;
    ASSERT_EQ(ShownEditor(), o.control) << o.label << " part " << part;
    EXPECT_EQ(EditorId(o.control), o.id) << o.label;
    if (o.control == IDC_PROP_LIST) {
      EXPECT_EQ(ListItems(), o.items) << o.label;
      EXPECT_EQ(ListSelection(), o.first) << o.label;
    } else if (o.control == IDC_PROP_EDIT) {
      EXPECT_EQ(EditText(), o.first) << o.label;
    } else if (o.control != IDC_PROP_BUTTON) {
      EXPECT_EQ(StyleShown(o.control), o.first) << o.label;
    }
  };
  Bind();
  for (const Opening& o : display) {
    // The row is clicked at part 1 and then at part 0, with the editor from the first click still
    // up. Both clicks must give the same editor and contents.
    for (int part : {1, 0}) check(o, part);
  }
  Select({rect});
  for (const Opening& o : objects) {
    for (int part : {1, 0}) check(o, part);
  }
}

TEST_F(ClickTest, RowsThatCloseTheEditorsOrOnlyBecomeCurrent) {
  Bind();
  ClickRow(RowOf("工作图层"));
  ASSERT_EQ(ShownEditor(), IDC_PROP_LIST);
  // The zoom and move rows follow the window's zoom permission: they open nothing and leave the
  // list open; the row becomes current.
  ClickRow(RowOf("可否缩放"));
  EXPECT_EQ(ShownEditor(), IDC_PROP_LIST) << "the layer list stays";
  EXPECT_EQ(EditorId(IDC_PROP_LIST), propid::kListWorkLayer);
  EXPECT_EQ(grid_->GetCurRow(), 4);
  ClickRow(RowOf("可否移动"));
  EXPECT_EQ(EditorId(IDC_PROP_LIST), propid::kListWorkLayer);
  EXPECT_EQ(grid_->GetCurRow(), 5);
  // A row that cannot be clicked closes the open editor and sets the current row to -1, whereas
  // the zoom and move rows above become current and leave the list alone.
  ClickRow(1);  // 文件名 cannot be clicked
  EXPECT_EQ(ShownEditor(), 0u);
  EXPECT_EQ(grid_->GetCurRow(), -1);

  Select({Work(0), FirstOfShape(SHAPE_POLYGON)});
  ClickRow(RowOf("对象可见"));
  ASSERT_EQ(ShownEditor(), IDC_PROP_LIST);
  // With several objects selected the heading counts as a clickable row: it closes the list and
  // still becomes current, at row 0.
  ClickRow(0);  // the heading of a mixed selection
  EXPECT_EQ(ShownEditor(), 0u);
  EXPECT_EQ(grid_->GetCurRow(), 0);
  // The heading has closed the list, so it is opened again to let the type row's click be seen
  // closing it.
  ClickRow(RowOf("对象可见"));
  ClickRow(RowOf("对象类型"));
  EXPECT_EQ(ShownEditor(), 0u);
  EXPECT_EQ(grid_->GetCurRow(), -1);
}

// A polygon alone opens nothing for the angle, yet a rectangle followed by a polygon opens the
// edit box; text and the bitmap row behave the same way. The order in the selection therefore
// matters.
TEST_F(ClickTest, FirstObjectsKindDecides) {
  // A secondShape of 0 selects the first object alone, and an opens of 0 means the click must open
  // nothing.
  struct Case {
    int firstShape, secondShape;
    const char* label;
    UINT opens;
  };
  const Case cases[] = {
      {SHAPE_POLYGON, 0, "旋转角度", 0},
      {SHAPE_RECT, SHAPE_POLYGON, "旋转角度", IDC_PROP_EDIT},
      {SHAPE_TEXT, 0, "背景位图", 0},
      {SHAPE_RECT, SHAPE_TEXT, "背景位图", IDC_PROP_LIST},
      {SHAPE_ELLIPSEARC, 0, "是否透明", 0},
      {SHAPE_PIE, 0, "背景样式", IDC_PROP_HATCH},
      {SHAPE_POLYLINE, 0, "对象背景色", 0},
      {SHAPE_CONTAINER, 0, "边框线型", 0},
      {SHAPE_POINTDEVICE, 0, "属性是否随层", 0},
  };
  for (const Case& c : cases) {
    CBaseObj* first = FirstOfShape(c.firstShape);
    ASSERT_NE(first, nullptr) << c.firstShape;
    if (c.secondShape) {
      Select({first, FirstOfShape(c.secondShape)});
    } else {
      Select({first});
    }
    // A list is opened first so that a row which opens nothing can be seen to leave it standing.
    ClickRow(RowOf("对象可见"));
    ASSERT_EQ(ShownEditor(), IDC_PROP_LIST);
    // Paints what the first click left pending, so that Repainting below answers for the second
    // click alone.
    grid_->UpdateWindow();
    ClickRow(RowOf(c.label));
    if (c.opens) {
      EXPECT_EQ(ShownEditor(), c.opens) << c.firstShape << " " << c.label;
    } else {
      EXPECT_EQ(ShownEditor(), IDC_PROP_LIST) << c.firstShape << " " << c.label << ": the open list stays";
      EXPECT_FALSE(Repainting()) << c.firstShape << " " << c.label << ": nothing repainted";
    }
  }
}

TEST_F(ClickTest, TypedNameIsAppliedBeforeTheNextRowOpens) {
  CBaseObj* rect = Work(0);
  Select({rect});
  ClickRow(RowOf("对象名称"));
  // The text is set without any key or Enter, so it is the click on the next row that has to apply
  // it.
  grid_->GetEditEditor()->SetWindowText("新名字");
  ClickRow(RowOf("对象锁定"));
  EXPECT_STREQ(rect->GetObjectName(), "新名字");
  EXPECT_EQ(TopUndoName(), "对象名称");
  ASSERT_EQ(ShownEditor(), IDC_PROP_LIST);
  EXPECT_EQ(grid_->GetListEditor()->m_nEditorId, propid::kListLocked);
  EXPECT_EQ(ListSelection(), "否");
  EXPECT_EQ(grid_->GetCurRow(), RowOf("对象锁定"));
}

TEST_F(ClickTest, WorkLayerListOpensOnTheWorkLayerItself) {
  ASSERT_GE(graph_->AddLayer("A", LAYER_TYPE_FEATURE, 400, 0), 0);
  // AB begins with A, so a prefix search for A fits two items. The list must end on the exact
  // name.
  ASSERT_GE(graph_->AddLayer("AB", LAYER_TYPE_FEATURE, 401, 0), 0);
  ASSERT_TRUE(graph_->SetWorkLayer("A"));
  Bind();
  ClickRow(RowOf("工作图层"));
  EXPECT_EQ(ListItems(), (std::vector<std::string>{"基本层", "设备层", "A", "AB"}));
  EXPECT_EQ(ListSelection(), "A");
}

TEST_F(ClickTest, StyleListsKeepTheirSelectionForAnUnknownStyle) {
  auto* rect = static_cast<CRectObj*>(Work(0));
  // Known styles come first to give both combos a selection: 1 shows 虚线 and 3 shows 45°斜线. The
  // unknown styles set later have no item, so reopening the rows must leave those two selected.
  rect->SetLineStyle(CLineStyle(1, RGB(0, 0, 0), 1));
  rect->GetBrushStyle().m_style = 3;
  Select({rect});
  ClickRow(RowOf("边框线型"));
  EXPECT_EQ(StyleShown(IDC_PROP_LINESTYLE), "虚线");
  ClickRow(RowOf("背景样式"));
  EXPECT_EQ(StyleShown(IDC_PROP_HATCH), "45°斜线");
  rect->GetLineStyle().m_style = 9;   // "无定义"
  rect->GetBrushStyle().m_style = -2;  // "填充位图"
  // The styles were written straight into the object, so the grid is told to read the selection
  // again before the rows are clicked.
  grid_->RefreshSelection();
  ClickRow(RowOf("边框线型"));
  EXPECT_EQ(StyleShown(IDC_PROP_LINESTYLE), "虚线");
  // The count of five, like the seven below, shows that no item was added for the unknown style.
  EXPECT_EQ(static_cast<CComboBox*>(grid_->GetDlgItem(IDC_PROP_LINESTYLE))->GetCount(), 5);
  ClickRow(RowOf("背景样式"));
  EXPECT_EQ(StyleShown(IDC_PROP_HATCH), "45°斜线");
  EXPECT_EQ(static_cast<CComboBox*>(grid_->GetDlgItem(IDC_PROP_HATCH))->GetCount(), 7);
}

}  // namespace
