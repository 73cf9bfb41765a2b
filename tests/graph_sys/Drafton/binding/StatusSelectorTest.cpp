// The status field selector on a model built by the test: which tables it accepts and how it
// names fields, preselection, the container lookup, the group tree, the code statement and its
// bound values, and what OK and Cancel hand back.
#include <cstring>
#include <functional>

#include "BindingModel.h"
#include "Drafton/binding/StatusSelector.h"
#include "binding_ids.h"

namespace {

using namespace drafton::binding;
using namespace dlgtest;

// The buffer starts zeroed, so an item that cannot be read gives an empty string. Longer captions
// are cut at 255 bytes.
std::string TreeText(HWND tree, HTREEITEM at) {
  char text[256] = {};
  TVITEM item{};
  item.mask = TVIF_TEXT | TVIF_HANDLE;
  item.hItem = at;
  item.pszText = text;
  item.cchTextMax = sizeof text;
  SendMessage(tree, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&item));
  return text;
}
// TVGN_ROOT and TVGN_CARET ignore the item, which is why callers pass nullptr with them.
HTREEITEM TreeNext(HWND tree, UINT code, HTREEITEM at) {
  return reinterpret_cast<HTREEITEM>(SendMessage(tree, TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(at)));
}
// The tree as "desc" lines indented by two blanks per level.
void TreeLines(HWND tree, HTREEITEM first, int depth, std::vector<std::string>& out) {
  for (HTREEITEM at = first; at != nullptr; at = TreeNext(tree, TVGN_NEXT, at)) {
    out.push_back(std::string(depth * 2, ' ') + TreeText(tree, at));
    // A leaf's child is null, which ends the recursion through the loop condition.
    TreeLines(tree, TreeNext(tree, TVGN_CHILD, at), depth + 1, out);
  }
}
// Depth first, parent before children: of several items with the same text the one shown highest
// is returned, and nullptr when there is none.
HTREEITEM FindTreeItem(HWND tree, HTREEITEM first, const std::string& text) {
  for (HTREEITEM at = first; at != nullptr; at = TreeNext(tree, TVGN_NEXT, at)) {
    if (TreeText(tree, at) == text) return at;
    if (HTREEITEM inner = FindTreeItem(tree, TreeNext(tree, TVGN_CHILD, at), text)) return inner;
  }
  return nullptr;
}

// A copy of everything the dialog shows, because its controls are gone by the time DoModal returns
// and the test compares.
struct Seen {
  std::string title, fieldCaption, container, code;
  std::vector<std::string> tables, fields, codes, tree, appSys;
  std::string table, field, codeSel, treeSel;
  bool treeEnabled = false, appSysEnabled = false;
};

Seen Look(HWND dialog) {
  Seen s;
  char title[128] = {};
  GetWindowText(dialog, title, sizeof title);
  s.title = title;
  s.fieldCaption = Text(dialog, IDC_SS_FIELD_CAPTION);
  s.container = Text(dialog, IDC_SS_CONTAINER);
  s.code = Text(dialog, IDC_SS_CODE);
  s.tables = ComboItems(dialog, IDC_SS_TABLES);
  s.table = ComboSelection(dialog, IDC_SS_TABLES);
  s.fields = ComboItems(dialog, IDC_SS_FIELDS);
  s.field = ComboSelection(dialog, IDC_SS_FIELDS);
  s.codes = ListItems(dialog, IDC_SS_CODES);
  s.codeSel = ListSelection(dialog, IDC_SS_CODES);
  s.appSys = ComboItems(dialog, IDC_SS_APPSYS);
  HWND tree = GetDlgItem(dialog, IDC_SS_TREE);
  TreeLines(tree, TreeNext(tree, TVGN_ROOT, nullptr), 0, s.tree);
  // Without a selected item treeSel stays empty, which the tests read as "no group chosen".
  if (HTREEITEM sel = TreeNext(tree, TVGN_CARET, nullptr)) s.treeSel = TreeText(tree, sel);
  s.treeEnabled = Enabled(dialog, IDC_SS_TREE);
  s.appSysEnabled = Enabled(dialog, IDC_SS_APPSYS);
  return s;
}

class StatusSelectorTest : public ::testing::Test {
 protected:
  // Queued answers and recorded message boxes outlive a single test, so leftovers are removed
  // before the model is built.
  void SetUp() override {
    compat::modal::ClearAnswers();
    compat::modal::ClearShownMessageBoxes();
    model_.Build();
  }
  // An answer still pending means that a dialog or message the test counted on never opened.
  void TearDown() override { EXPECT_EQ(0u, compat::modal::PendingAnswers()); }

  // Opens the selector on the three strings, runs act inside it and ends with button.
  int Run(short mode, CString& table, CString& field, CString& code, Seen* seen,
          const std::function<void(HWND)>& act = nullptr, int button = IDOK) {
    // The order inside matters: act first, so that seen shows its effect, then Look while the
    // window still exists, then the button that closes it. The whole action is queued first
    // because DoModal blocks until it has run.
    compat::modal::QueueAction([=](HWND dialog) {
      if (act) act(dialog);
      if (seen) *seen = Look(dialog);
      Press(dialog, button);
    });
    // The dialog gets the addresses of the caller's strings and OK writes through them, so they
    // have to live until DoModal returns.
    CDlgSetStatus dialog(mode, &table, &field, &code);
    return static_cast<int>(dialog.DoModal());
  }

  BindingModel model_;
};

// An empty table string matches nothing, so both modes open on the first accepted table and show
// its fields. The modes differ in captions, in the accepted tables and in the kind of field
// listed: 遥测表 appears only in mode 1, 无显示表 only in mode 2.
TEST_F(StatusSelectorTest, ListsAcceptedTablesNamesFieldsAndCaptionsByMode) {
  struct Case {
    short mode;
    std::string title, caption;
    std::vector<std::string> tables, fields;
  } cases[] = {
      // One key column, a displayable field and the key found; two keys, no field of the mode, an
      // unknown key, a hidden table and a name that is not plain are left out.
      {1, "状态量设置", "状态", {"参数表", "条件表", "同码表", "遥测表"}, {"开关状态"}},
      {2, "实时字段设置", "字段", {"参数表", "条件表", "无显示表", "同码表"}, {"类别"}},
  };
  for (const Case& c : cases) {
    CString table, field, code;
    Seen seen;
    ASSERT_EQ(IDOK, Run(c.mode, table, field, code, &seen));
    EXPECT_EQ(c.title, seen.title);
    EXPECT_EQ(c.caption, seen.fieldCaption);
    EXPECT_EQ(c.tables, seen.tables) << "mode " << c.mode;
    EXPECT_EQ(c.fields, seen.fields) << "the first table's fields, dictionary names first";
    EXPECT_EQ("参数表", seen.table) << "an unlisted table selects the first";
  }
  EXPECT_TRUE(compat::modal::ShownMessageBoxes().empty());
}

// Every case ends with Cancel, so one run checks both what is preselected and that the caller's
// table and code come back unchanged.
TEST_F(StatusSelectorTest, PreselectsTheLastMatchingTableAndTheCallersCode) {
  // Trace of the first row: "PLAIN" selects 同码表, the code P002 is found in group 二站, that group
  // becomes container and tree selection, and the list shrinks to the three codes of the group
  // with P002 selected.
  struct Case {
    const char* table;
    const char* code;
    std::string selected, container, treeSel, codeSel;
    std::vector<std::string> codes;
    bool grouped;
  } cases[] = {
      // Two tables share the code: the later wins; it is grouped, so the container is looked up.
      {"PLAIN", "P002", "同码表", "二站", "二站", "P002", {"P001", "P002", "P003"}, true},
      // A quote in the code is an ordinary character of a bound value.
      {"param", "D'1", "参数表", "一站设备", "一站设备", "D'1", {"D'1"}, true},
      // Not listed: the first table, no container, every code; the null key is an empty code.
      {"nosuch", "P003", "参数表", "", "", "P003", {"", "D'1", "P001", "P002", "P003"}, true},
      // Not grouped: only the table's own condition narrows the codes.
      {"", "", "参数表", "", "", "", {"", "D'1", "P001", "P002", "P003"}, true},
  };
  for (const Case& c : cases) {
    // A fresh set of strings for each case, since the dialog is given their addresses.
    CString table(c.table), field, code(c.code);
    Seen seen;
    ASSERT_EQ(IDCANCEL, Run(1, table, field, code, &seen, nullptr, IDCANCEL));
    EXPECT_EQ(c.selected, seen.table) << c.table;
    EXPECT_EQ(c.container, seen.container) << c.table;
    EXPECT_EQ(c.treeSel, seen.treeSel) << c.table;
    EXPECT_EQ(c.codes, seen.codes) << c.table;
    EXPECT_EQ(c.codeSel, seen.codeSel) << c.table;
    EXPECT_EQ(c.grouped, seen.treeEnabled);
    EXPECT_EQ(c.grouped, seen.appSysEnabled);
    EXPECT_EQ(std::string(c.table), static_cast<const char*>(table)) << "Cancel hands back what it got";
    EXPECT_EQ(std::string(c.code), static_cast<const char*>(code));
  }
  CString table("PLAIN"), field, code;
  Seen seen;
  // Entry 1 of the mode 1 list is 条件表. Its own condition removes P003 from the five codes that an
  // unnarrowed table shows, and having no groups disables both the tree and the system list.
  Run(1, table, field, code, &seen, [](HWND dialog) { ChooseCombo(dialog, IDC_SS_TABLES, 1); });
  EXPECT_EQ("条件表", seen.table);
  EXPECT_FALSE(seen.treeEnabled) << "a table without groups";
  EXPECT_FALSE(seen.appSysEnabled);
  EXPECT_EQ((std::vector<std::string>{"", "D'1", "P001", "P002"}), seen.codes) << "F9001_KIND=1 only";
}

TEST_F(StatusSelectorTest, GroupTreeLeavesOutOrphansAndCycles) {
  CString table, field, code;
  Seen seen;
  Run(1, table, field, code, &seen, nullptr, IDCANCEL);
  // Only groups that can be reached from a root are listed; each level adds two blanks, so 一站设备 at
  // depth 2 has four.
  EXPECT_EQ((std::vector<std::string>{"线路", "  一站", "    一站设备", "  二站"}), seen.tree);
  EXPECT_EQ((std::vector<std::string>{"所有", "零号系统", "三号系统", "大号系统"}), seen.appSys);

  // Two groups with one code make a cycle under the root: each group is shown once.
  std::vector<STRUCT_GROUPITEM> groups(4);
  // Each row is code, description and parent code. Row 0 is the root A, B hangs under A, the
  // second A under B, and C names A as its parent.
  const char* rows[4][3] = {{"A", "甲", ""}, {"B", "乙", "A"}, {"A", "甲二", "B"}, {"C", "丙", "A"}};
  for (int i = 0; i < 4; ++i) {
    CopyField(groups[i].szCode, 24, rows[i][0]);
    CopyField(groups[i].szDesc, 40, rows[i][1]);
    CopyField(groups[i].szParentCode, 24, rows[i][2]);
  }
  // Pairs of row index and depth. The walk goes 0, 1, 2 and then looks for the children of the
  // second A: B is already shown and is passed over, C is not and lands at depth 3 rather than
  // directly under row 0. Without the check for shown groups A and B would repeat without end.
  const std::vector<std::pair<int, int>> expected = {{0, 0}, {1, 1}, {2, 2}, {3, 3}};
  EXPECT_EQ(expected, GroupTreeOrder(groups));
}

// The group 二站 alone gives P001 to P003; adding a system keeps only the codes of that system.
// Entry 0 is 所有, which adds no restriction.
TEST_F(StatusSelectorTest, TreeAndApplicationSystemNarrowTheCodesByWholeIds) {
  struct Case {
    int appIndex;  // entry of the application-system list
    std::vector<std::string> codes;
  } cases[] = {{0, {"P001", "P002", "P003"}}, {1, {"P001"}}, {2, {"P002"}}, {3, {"P003"}}};
  for (const Case& c : cases) {
    CString table("param"), field, code;
    Seen seen;
    Run(1, table, field, code, &seen, [&](HWND dialog) {
      HWND tree = GetDlgItem(dialog, IDC_SS_TREE);
      HTREEITEM g2 = FindTreeItem(tree, TreeNext(tree, TVGN_ROOT, nullptr), "二站");
      // A failed ASSERT leaves only this lambda; the action in Run still takes its look and
      // presses Cancel, so the dialog does not hang.
      ASSERT_NE(nullptr, g2);
      // The group has to be selected before the system, because a system chosen without a tree
      // selection does not query, as the last part of this test shows.
      SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(g2));
      ChooseCombo(dialog, IDC_SS_APPSYS, c.appIndex);
    }, IDCANCEL);
    EXPECT_EQ("二站", seen.container);
    EXPECT_EQ(c.codes, seen.codes) << "entry " << c.appIndex;
  }
  // Without a tree selection the choice of a system does not query again.
  CString table("param"), field, code;
  Seen seen;
  Run(1, table, field, code, &seen, [](HWND dialog) { ChooseCombo(dialog, IDC_SS_APPSYS, 3); }, IDCANCEL);
  // All five codes are still there although entry 3 alone would leave one.
  EXPECT_EQ(5u, seen.codes.size());
}

// What is handed back are the stored names, not the shown ones: the list shows 参数表 and 开关状态, the
// strings receive "param" and "Value". The incoming field "junk" matches nothing and is replaced
// by the table's first field.
TEST_F(StatusSelectorTest, OkWritesTableFieldAndChosenCode) {
  struct Case {
    const char* table;
    const char* code;
    // Index 3 is P002, since the unnarrowed list is "", D'1, P001, P002, P003.
    std::function<void(HWND)> act;
    std::string outTable, outField, outCode;
  } cases[] = {
      {"param", "D'1", nullptr, "param", "Value", "D'1"},
      {"param", "", [](HWND d) { ChooseList(d, IDC_SS_CODES, 3); }, "param", "Value", "P002"},
      {"analog", "YC0003", nullptr, "analog", "Value", "YC0003"},
  };
  for (const Case& c : cases) {
    CString table(c.table), field("junk"), code(c.code);
    Seen seen;
    ASSERT_EQ(IDOK, Run(1, table, field, code, &seen, c.act));
    EXPECT_EQ(c.outTable, static_cast<const char*>(table));
    EXPECT_EQ(c.outField, static_cast<const char*>(field));
    EXPECT_EQ(c.outCode, static_cast<const char*>(code));
    EXPECT_EQ(c.outCode, seen.code) << "the chosen code is shown";
  }
}

// Group and system are bound as values and appear as question marks, while the table's own
// condition is copied into the text as it stands. An ungrouped table ignores group and system even
// when both are given.
TEST(CodeStatementTest, ConditionsAndBoundValues) {
  auto table = [](unsigned char grouped, const char* condition) {
    STRUCT_TABLEITEM t{};
    CopyField(t.szParaTable, sizeof t.szParaTable, "TB9001_PARAM");
    CopyField(t.szKeyColumn, sizeof t.szKeyColumn, "F9001_CODE");
    CopyField(t.szCondition, sizeof t.szCondition, condition);
    t.bGrouped = grouped;
    return t;
  };
  // Ends in a blank and every condition part begins with one, so the expected texts have two
  // blanks before "where".
  const std::string base = "select F9001_CODE from KVMODEL..TB9001_PARAM ";
  struct Case {
    unsigned char grouped;
    const char* group;
    bool app;
    int id;
    const char* condition;
    std::string sql;
    // Number of question marks. With group G1, system 3 and a condition it is 2, because the
    // condition binds nothing.
    size_t values;
  } cases[] = {
      {0, "G1", true, 3, "", base, 0},
      {0, "G1", true, 3, "F9001_KIND=1", base + " where F9001_KIND=1", 0},
      {1, nullptr, false, 0, "", base, 0},
      {1, "G'1", false, 0, "", base + " where F1001_GROUPCODE=?", 1},
      {1, "G1", true, 0, "", base + " where F1001_GROUPCODE=? and F1010_APPSYSID = ?", 2},
      {1, nullptr, true, 300, "", base + " where F1010_APPSYSID = ?", 1},
      {1, "G1", true, 3, "F9001_KIND=1", base + " where F1001_GROUPCODE=? and F1010_APPSYSID = ? and F9001_KIND=1", 2},
      {1, nullptr, false, 0, "F9001_KIND=1", base + " where F9001_KIND=1", 0},
  };
  for (const Case& c : cases) {
    CKV_DBParams params;
    EXPECT_EQ(c.sql, BuildCodeStatement(table(c.grouped, c.condition), c.group, c.app, c.id, params));
    ASSERT_EQ(c.values, params.Values().size()) << c.sql;
    if (c.group && c.grouped) {
      // The values stand in the order of their marks: the group code comes first when there is
      // one, and the system id is last.
      EXPECT_EQ(c.group, params.Values()[0].text);
    }
    if (c.app && c.grouped) {
      EXPECT_EQ(c.id, params.Values().back().integer);
    }
  }
  // Table and column names cannot be bound, so they must be plain; a name with blanks or a
  // semicolon gives an empty statement instead of a query.
  STRUCT_TABLEITEM bad = table(1, "");
  CopyField(bad.szParaTable, sizeof bad.szParaTable, "T; drop table X");
  CKV_DBParams params;
  EXPECT_EQ("", BuildCodeStatement(bad, nullptr, false, 0, params)) << "names that are not plain are refused";
}

// Does not use the fixture, because that would build the model whose absence is tested here.
TEST(StatusSelectorNoModelTest, ModelThatCannotOpenGivesEmptyListsAndOneMessage) {
  compat::modal::ClearAnswers();
  compat::modal::ClearShownMessageBoxes();
  TempRoot root;  // no databases at all
  CString table("param"), field("Value"), code("P001");
  Seen seen;
  // Queued ahead of the action because the message about the model comes up before the dialog can
  // be acted on; in the other order the answers would go to the wrong windows.
  compat::modal::QueueAnswer(IDOK);
  compat::modal::QueueAction([&](HWND dialog) {
    seen = Look(dialog);
    Press(dialog, IDOK);
  });
  CDlgSetStatus dialog(1, &table, &field, &code);
  EXPECT_EQ(IDOK, dialog.DoModal());
  EXPECT_TRUE(seen.tables.empty());
  EXPECT_TRUE(seen.codes.empty());
  const auto shown = compat::modal::ShownMessageBoxes();
  ASSERT_EQ(1u, shown.size());
  // The message has to name the database that could not be opened.
  EXPECT_NE(std::string::npos, shown[0].text.find("KVMODEL"));
  EXPECT_EQ("", std::string(table)) << "no table: OK hands back three empty strings";
  EXPECT_EQ("", std::string(field));
  EXPECT_EQ("", std::string(code));
}

}  // namespace

namespace {

// A size of 24 leaves 23 bytes for text and one for the terminator. The characters here take two
// bytes each: twelve need 24 and do not fit, so eleven (22 bytes) are kept; with a leading A the
// same eleven fill exactly 23. A null text gives an empty field.
TEST(CopyFieldTest, LongTextsAreCutOnACharacterBoundary) {
  const struct {
    const char* text;
    size_t size;
    std::string kept;
  } cases[] = {
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 24, "ABCDEFGHIJKLMNOPQRSTUVW"},
      {"一二三四五六七八九十一二", 24, "一二三四五六七八九十一"},  // 24 bytes: the last whole character that fits
      {"A一二三四五六七八九十一二", 24, "A一二三四五六七八九十一"},
      {nullptr, 8, ""},
  };
  for (const auto& c : cases) {
    char field[24];
    // Filled with x so that a missing terminator would show up as extra characters in the
    // comparison. The sizes in the table must not exceed this buffer.
    std::memset(field, 'x', sizeof field);
    drafton::binding::CopyField(field, c.size, c.text);
    EXPECT_EQ(c.kept, std::string(field));
  }
}

}  // namespace
