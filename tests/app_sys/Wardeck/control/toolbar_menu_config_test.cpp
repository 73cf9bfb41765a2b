// The definition reader: entry runs counted key by key, the definition's lists, children of a
// parent, command numbers of "ID定义" and the definition section, and bad files.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "MenuFiles.h"
#include "ToolbarMenuConfig.h"
#include "compat/wnd/modal.h"

using menufiles::Entry;
using menufiles::EntryText;
using menufiles::kMenu;
using menufiles::Top;

namespace {

// Builds on Top and then overrides two fields, so the remaining keys keep Top's values. The
// default type 3 is the one the cases below expect in the sub menu list.
Entry Child(const std::string& id, const std::string& parent, int type = 3) {
  Entry e = Top(id, id + "项");
  e.type = type;
  e.parent = parent;
  return e;
}

// Keeps the order of the list, so the comparisons below check sequence as well as membership.
std::vector<std::string> Ids(const CToolbarMenuConfig::ItemList& items) {
  std::vector<std::string> ids;
  for (const auto& item : items) ids.emplace_back(item.ID);
  return ids;
}

// Reads exactly as many records from the block as the call returned. With a count of 0 the block
// pointer is not touched, so it may still be null. The raw count goes out through result because
// an empty vector cannot tell 0 from a negative return.
std::vector<std::string> Children(CToolbarMenuConfig& config, const char* parent, int* result = nullptr) {
  CToolbarMenuItem* block = nullptr;
  int count = config.GetSubMenuItems(parent, &block);
  if (result != nullptr) *result = count;
  std::vector<std::string> ids;
  for (int i = 0; i < count; ++i) ids.emplace_back(block[i].ID);
  return ids;
}

class ReaderTest : public ::testing::Test {
 protected:
  // Answers and shown boxes are state shared by the whole process. Without this, the test that
  // expects exactly one message box could count one left by an earlier test.
  void SetUp() override {
    compat::modal::ClearAnswers();
    compat::modal::ClearShownMessageBoxes();
  }
  TempRoot root_;
};

struct Case {
  const char* what;
  std::string file;
  std::function<void(CToolbarMenuConfig&)> check;
};

// An entry is finished when ten key lines have been counted, whichever keys they are. In the first
// case ten lines are present, but the two before ID do not count, which leaves eight and no entry.
// In the 250 byte case B loses its DESC line and stops at nine.
TEST_F(ReaderTest, EntriesListsAndChildren) {
  const Case cases[] = {
      {"NAME and TYPE before ID are not counted after it",
       "NAME=普通右键菜单\nTYPE=2\nID=A\nDESC=a\nTOOLTIPDESC=t\nNORMALIMG=\nHOTIMG=\nDISABLEDIMG=\nMENU_ITEM_NUM=0\n"
       "PARENTMENU=\n",
       [](CToolbarMenuConfig& c) { EXPECT_TRUE(c.GetAllItems().empty()); }},
      {"spaces are removed everywhere",
       [] {
         std::string text = EntryText(Top("A", "PLACE"));
         // The leading newline keeps the search from matching inside TOOLTIPDESC=PLACE. The 11
         // replaced characters are the newline, the five of "DESC=" and the five of "PLACE".
         return text.replace(text.find("\nDESC=PLACE"), 11, "\nDESC = 登 录  菜 单 ");
       }(),
       [](CToolbarMenuConfig& c) {
         ASSERT_EQ(c.GetAllItems().size(), 1u);
         EXPECT_STREQ(c.GetAllItems()[0].DESC, "登录菜单");
       }},
      {"an eleventh key starts the next entry's count",
       EntryText(Top("A", "first")) + "DESC=second\nTOOLTIPDESC=t\nNORMALIMG=\nHOTIMG=\nDISABLEDIMG=\nTYPE=2\n"
       "NAME=普通右键菜单\nMENU_ITEM_NUM=0\nPARENTMENU=\nNORMALIMG=x.ico\n",
       [](CToolbarMenuConfig& c) {
         // The first ten lines finish "first". The ten that follow, from DESC=second to the second
         // NORMALIMG, finish another entry although none of them is an ID.
         ASSERT_EQ(c.GetAllItems().size(), 2u);
         EXPECT_STREQ(c.GetAllItems()[1].DESC, "second");
         EXPECT_STREQ(c.GetAllItems()[1].ID, "A");  // the working record is never cleared
         // NORMALIMG came twice in this entry: both lines counted and the later value won.
         EXPECT_STREQ(c.GetAllItems()[1].NORMALIMG, "x.ico");
       }},
      {"a left-out key keeps the entry before's value",
       EntryText(Top("A", "a")) +
           "ID=B\nDESC=b\nNORMALIMG=n.ico\nNORMALIMG=n.ico\nHOTIMG=\nDISABLEDIMG=\nTYPE=2\nNAME=普通右键菜单\n"
           "MENU_ITEM_NUM=0\nPARENTMENU=\n",
       [](CToolbarMenuConfig& c) {
         // B has no TOOLTIPDESC, but its repeated NORMALIMG brings the count to ten all the same.
         // The missing field then still holds what A put there.
         ASSERT_EQ(c.GetAllItems().size(), 2u);
         EXPECT_STREQ(c.GetAllItems()[1].ID, "B");
         EXPECT_STREQ(c.GetAllItems()[1].TOOLTIPDESC, "a");
       }},
      {"TYPE 2.7 is 2; MENU_ITEM_NUM -1 takes the number read before",
       "ID=P\nDESC=p\nTOOLTIPDESC=\nNORMALIMG=\nHOTIMG=\nDISABLEDIMG=\nTYPE=2.7\nNAME=普通右键菜单\n"
       "MENU_ITEM_NUM=-1\nPARENTMENU=\n" +
           EntryText(Child("C1", "P")) + EntryText(Child("C2", "P")) + EntryText(Child("C3", "P")),
       [](CToolbarMenuConfig& c) {
         ASSERT_EQ(c.GetAllItems().size(), 4u);
         EXPECT_EQ(c.GetAllItems()[0].TYPE, 2);
         // The last number read before the -1 was the 2 from TYPE=2.7, so P takes a limit of 2 and
         // its third child is left out below.
         EXPECT_EQ(c.GetAllItems()[0].MENU_ITEM_NUM, 2);
         EXPECT_EQ(Children(c, "P"), (std::vector<std::string>{"C1", "C2"}));
       }},
      {"MENU_ITEM_NUM 3 of five children shows three; 0 shows none",
       EntryText(Top("P", "p", 3)) + EntryText(Top("Q", "q", 0)) + EntryText(Child("C1", "P")) +
           EntryText(Child("Q1", "Q")) + EntryText(Child("C2", "P")) + EntryText(Child("C3", "P")) +
           EntryText(Child("C4", "P")) + EntryText(Child("C5", "P")),
       [](CToolbarMenuConfig& c) {
         // Q1 stands between C1 and C2 in the file, yet P's children are gathered by parent in
         // file order and then cut at three.
         EXPECT_EQ(Children(c, "P"), (std::vector<std::string>{"C1", "C2", "C3"}));
         // Starts at -1 so that the 0 expected below must come from the call.
         int result = -1;
         EXPECT_TRUE(Children(c, "Q", &result).empty());
         EXPECT_EQ(result, 0);
       }},
      {"children of a parent that is not in the definition",
       EntryText(Top("P", "p", 3)) + EntryText(Child("X1", "X")) + EntryText(Child("X2", "X")),
       [](CToolbarMenuConfig& c) {
         // The list without a parent argument still holds the orphans. Only the lookup by parent
         // needs the parent itself to be in the definition.
         EXPECT_EQ(Ids(c.GetSubMenuItems()), (std::vector<std::string>{"X1", "X2"}));
         EXPECT_TRUE(Children(c, "X").empty());
       }},
      {"an entry of another definition is in no list",
       [] {
         Entry other = Top("A", "other", 2);
         other.name = "遥测右键菜单";
         return EntryText(Top("A", "a")) + EntryText(other) + EntryText(Child("O1", "A"));
       }(),
       [](CToolbarMenuConfig& c) {
         // The full list covers every definition in the file, while the lists after it hold only
         // entries whose NAME is the one given to the constructor. The foreign entry shares the ID
         // "A" but does not replace the first one.
         EXPECT_EQ(c.GetAllItems().size(), 3u);
         EXPECT_EQ(Ids(c.GetMenuItems()), (std::vector<std::string>{"A"}));
         EXPECT_STREQ(c.GetMenuItems()[0].DESC, "a");
         EXPECT_EQ(Ids(c.GetSubMenuItems()), (std::vector<std::string>{"O1"}));
       }},
      {"TYPE 4 is in both lists, TYPE 1 in the toolbar list, others nowhere",
       EntryText(Top("P", "p", 5)) + EntryText(Child("B", "P", 4)) + EntryText(Child("T", "P", 1)) +
           EntryText(Child("Z", "P", 9)),
       [](CToolbarMenuConfig& c) {
         EXPECT_EQ(Ids(c.GetMenuItems()), (std::vector<std::string>{"P", "B"}));
         EXPECT_EQ(Ids(c.GetSubMenuItems()), (std::vector<std::string>{"B"}));
         EXPECT_EQ(Ids(c.GetToolbarItems()), (std::vector<std::string>{"T"}));
       }},
      {"an ID spelled like an entry key counts inside ID定义",
       "ID=B\nTOOLTIPDESC=\nNORMALIMG=\nHOTIMG=\nDISABLEDIMG=\nTYPE=2\nNAME=普通右键菜单\nMENU_ITEM_NUM=0\n"
       "PARENTMENU=\n[ID定义]\nB=100\nDESC=200\n",
       [](CToolbarMenuConfig& c) {
         // B had nine keys; the command line of an ID named DESC gave the tenth.
         ASSERT_EQ(c.GetAllItems().size(), 1u);
         EXPECT_STREQ(c.GetAllItems()[0].DESC, "200");
         // The same two lines also serve as command numbers, so one line can feed both the entry
         // count and the command lookup.
         EXPECT_EQ(c.GetCommandId("B"), 100);
         EXPECT_EQ(c.GetCommandId("DESC"), 200);
       }},
      {"'[' as a GBK trail byte skips the line",
       // 0x81 0x5B is one GBK character whose second byte is '[': its line is skipped, so the
       // entry has nine keys.
       "ID=A\nDESC=ok\nTOOLTIPDESC=\x81\x5B\nNORMALIMG=\nHOTIMG=\nDISABLEDIMG=\nTYPE=2\nNAME=普通右键菜单\n"
       "MENU_ITEM_NUM=0\nPARENTMENU=\n",
       [](CToolbarMenuConfig& c) { EXPECT_TRUE(c.GetAllItems().empty()); }},
      {"ID_NULL is not counted",
       EntryText(Top("ID_NULL", "a")) + EntryText(Top("B", "ID_NULL")) + EntryText(Top("C", "c")),
       [](CToolbarMenuConfig& c) { EXPECT_EQ(Ids(c.GetAllItems()), (std::vector<std::string>{"C"})); }},
      {"MENU_ITEM_NUM 2000000000 takes only the children there are",
       EntryText(Top("P", "p", 2000000000)) + EntryText(Child("C1", "P")) + EntryText(Child("C2", "P")),
       [](CToolbarMenuConfig& c) { EXPECT_EQ(Children(c, "P"), (std::vector<std::string>{"C1", "C2"})); }},
      {"a value of 250 bytes skips its line; 249 is kept",
       EntryText(Top("A", std::string(249, 'd'))) + "ID=B\nDESC=" + std::string(250, 'e') + "\n" +
           "TOOLTIPDESC=\nNORMALIMG=\nHOTIMG=\nDISABLEDIMG=\nTYPE=2\nNAME=普通右键菜单\nMENU_ITEM_NUM=0\nPARENTMENU=\n",
       [](CToolbarMenuConfig& c) { EXPECT_EQ(Ids(c.GetAllItems()), (std::vector<std::string>{"A"})); }},
      {"a number key before any number is 0; CR LF lines read as LF",
       "ID=A\r\nDESC=a\r\nTOOLTIPDESC=\r\nNORMALIMG=n.ico\r\nHOTIMG=\r\nDISABLEDIMG=\r\nTYPE=x\r\nNAME=普通右键菜单\r\n"
       "MENU_ITEM_NUM=0\r\nPARENTMENU=\r\n",
       [](CToolbarMenuConfig& c) {
         ASSERT_EQ(c.GetAllItems().size(), 1u);
         // TYPE=x holds no number and none was read earlier in the file, so there is nothing to
         // fall back on. The line still counts as one of the ten keys.
         EXPECT_EQ(c.GetAllItems()[0].TYPE, 0);
         EXPECT_STREQ(c.GetAllItems()[0].NORMALIMG, "n.ico");
         EXPECT_STREQ(c.GetAllItems()[0].NAME, "普通右键菜单");
       }},
      {"a line over 499 bytes reads on as a further line",
       "ID=A\nTOOLTIPDESC=\nNORMALIMG=\nHOTIMG=\nDISABLEDIMG=\nTYPE=2\nNAME=普通右键菜单\nMENU_ITEM_NUM=0\n"
       "PARENTMENU=\n#" + std::string(498, 'c') + "DESC=tail\n",
       [](CToolbarMenuConfig& c) {
         // The comment's first 499 bytes are one line; its tail is the entry's tenth key.
         ASSERT_EQ(c.GetAllItems().size(), 1u);
         // The '#' and 498 letters fill the 499 bytes exactly. With one letter fewer the first
         // piece would also take the D, and the rest would begin with "ESC=".
         EXPECT_STREQ(c.GetAllItems()[0].DESC, "tail");
       }},
  };
  // The cases share one root, so each overwrites the definition file of the one before. A new
  // reader per case keeps the working record from carrying over.
  for (const Case& item : cases) {
    // A failed ASSERT inside a check leaves only that lambda, so the later cases still run and the
    // trace tells which one failed.
    SCOPED_TRACE(item.what);
    menufiles::WriteDefinitions(root_, item.file);
    CToolbarMenuConfig config(kMenu);
    EXPECT_EQ(config.SelectDefinition(), 1);
    item.check(config);
  }
}

TEST_F(ReaderTest, DefinitionSectionAndCommandNumbers) {
  menufiles::WriteDefinitions(root_, EntryText(Top("A", "a")) + EntryText(Top("B", "b")) +
                                         "[普通右键菜单]\n菜单图片宽=24\n工具栏位置=2\n"
                                         "[ID定义]\nA=32774\nB=-5\nC=abc\n");
  CToolbarMenuConfig config(kMenu);
  config.SelectDefinition();
  CSize menu;
  CSize toolbar;
  config.GetMenuImageSize(&menu);
  config.GetToolbarImageSize(&toolbar);
  EXPECT_EQ(menu.cx, 24);
  // The section sets only the menu image width, so the height keeps its default of 15. The toolbar
  // size has no key at all and stays at 20 by 20.
  EXPECT_EQ(menu.cy, 15);
  EXPECT_EQ(toolbar.cx, 20);
  EXPECT_EQ(toolbar.cy, 20);
  EXPECT_EQ(config.GetToolbarPosition(), 2);
  EXPECT_EQ(config.GetCommandId("A"), 32774);
  EXPECT_EQ(config.GetCommandId("B"), 0);        // negative
  EXPECT_EQ(config.GetCommandId("C"), 0);        // not a number
  EXPECT_EQ(config.GetCommandId("MISSING"), 0);  // no key

  CToolbarMenuConfig other("遥测右键菜单");
  other.SelectDefinition();
  // menu still holds 24 by 15 from the first reader, so a width of 15 shows that the defaults are
  // really written.
  other.GetMenuImageSize(&menu);
  EXPECT_EQ(menu.cx, 15);  // no section: the defaults
  EXPECT_EQ(menu.cy, 15);
  EXPECT_TRUE(other.GetMenuItems().empty());
  EXPECT_TRUE(compat::modal::ShownMessageBoxes().empty());
}

TEST_F(ReaderTest, MissingFileIsReportedAndEveryListIsEmpty) {
  CToolbarMenuConfig config(kMenu);
  // The result is 1 even without a file, so callers cannot use it to tell whether anything was
  // read.
  EXPECT_EQ(config.SelectDefinition(), 1);
  EXPECT_TRUE(config.GetAllItems().empty());
  EXPECT_TRUE(config.GetMenuItems().empty());
  EXPECT_EQ(config.GetCommandId("A"), 0);
  auto shown = compat::modal::ShownMessageBoxes();
  // One box for all the calls above: the missing file is not reported again by each getter.
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "严重错误!配置文件tbarmenu.Wardeck不存在!");
}

TEST_F(ReaderTest, RootFolderFallsBackForAnUnsetOrOverlongKvroot) {
  EXPECT_EQ(WardeckRootFolder(), root_.Path());
  std::string saved = root_.Path();
  // The limit lies between these two lengths: 259 characters fall back to the fixed folder and 258
  // are taken whole.
  setenv("KVROOT", std::string(259, 'r').c_str(), 1);
  EXPECT_EQ(WardeckRootFolder(), "c:\\KVSYS");
  setenv("KVROOT", std::string(258, 'r').c_str(), 1);
  EXPECT_EQ(WardeckRootFolder(), std::string(258, 'r'));
  setenv("KVROOT", "", 1);
  EXPECT_EQ(WardeckRootFolder(), "c:\\KVSYS");
  // KVROOT belongs to the whole process. The checks above are EXPECT and not ASSERT, so this line
  // is reached even when one of them fails.
  setenv("KVROOT", saved.c_str(), 1);
}

}  // namespace
