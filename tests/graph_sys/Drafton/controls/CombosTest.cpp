// The colour, pattern and pen-style lists: their entries, refusals, selection by item data, the
// "其他颜色..." choice through the colour dialog, the wheel over a closed list, and their pictures.
#include <string>
#include <vector>

#include "ControlsFixture.h"
#include "Drafton/PublicEdit.h"
#include "Drafton/controls/ColorComboBox.h"
#include "Drafton/controls/StyleCombos.h"

namespace {

// The first list's id; tests with several lists number the others from it, and the close-up
// message is sent under it.
constexpr int kComboId = 300;

struct Entry {
  std::string name;
  COLORREF value;
};

// Reads every entry back in list order. The cast to COLORREF keeps 32 bits, so item data of -1
// reads as 0xFFFFFFFF.
std::vector<Entry> EntriesOf(CComboBox& combo) {
  std::vector<Entry> entries;
  for (int i = 0; i < combo.GetCount(); ++i) {
    CString text;
    combo.GetLBText(i, text);
    entries.push_back({std::string(text), static_cast<COLORREF>(combo.GetItemData(i))});
  }
  return entries;
}
// Empty when nothing is selected, as GetLBText needs a valid index.
std::string SelectedText(CComboBox& combo) {
  CString text;
  if (combo.GetCurSel() >= 0) combo.GetLBText(combo.GetCurSel(), text);
  return std::string(text);
}

class Combos : public ControlsTest {
 protected:
  template <typename Combo>
  void Make(Combo& combo, DWORD extraStyle = 0, bool fixed = false) {
    const DWORD draw = fixed ? CBS_OWNERDRAWFIXED : CBS_OWNERDRAWVARIABLE;
    // CBS_HASSTRINGS keeps the text in these owner-drawn lists, so GetLBText returns names and not
    // item data.
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST | CBS_HASSTRINGS |
                                 draw | extraStyle,
                             CRect(10, 10, 190, 300), frame_.get(), kComboId));
  }
  // A user's choice of the entry at index with the keyboard: the entry above it, F4, Down, Enter.
  void ChooseByKeys(CComboBox& combo, int index) {
    // Starts one entry higher so that a single Down reaches index. SetCurSel itself sends no
    // change notice, so the control reacts to the keys alone.
    combo.SetCurSel(index - 1);
    combo.SetFocus();
    compat::input::PressKey(VK_F4);
    // The list must be open before Down and Enter arrive.
    Pump();
    compat::input::PressKey(VK_DOWN);
    compat::input::PressKey(VK_RETURN);
    Pump();
  }
};

// The 40 names and values, in the list's order (the colour table's list of the combo).
const Entry kListed[] = {
    {"红色", 0x0000FF},   {"桔黄", 0x0066FF},   {"黄色", 0x00FFFF},   {"鲜绿", 0x00FF00},     {"青绿", 0xFFFF00},
    {"蓝色", 0xFF0000},   {"粉红", 0xFF00FF},   {"白色", 0xFFFFFF},   {"黑色", 0x000000},     {"灰色-80%", 0x333333},
    {"灰色-50%", 0x808080}, {"灰色-40%", 0x999999}, {"灰色-25%", 0xC0C0C0}, {"深红", 0x000080}, {"褐色", 0x003399},
    {"橄榄绿", 0x003333}, {"深绿", 0x003300},   {"深灰蓝", 0x663300}, {"深蓝", 0x800000},     {"靛蓝", 0x993333},
    {"梅红", 0x663399},   {"浅桔黄", 0x0099FF}, {"深黄", 0x008080},   {"绿色", 0x008000},     {"青色", 0x808000},
    {"浅蓝", 0xFF6633},   {"蓝灰", 0x996666},   {"玫瑰红", 0xCC99FF}, {"金色", 0x00CCFF},     {"酸橙色", 0x00CC99},
    {"海绿", 0x669933},   {"宝石蓝", 0xCCCC33}, {"天蓝", 0xFFCC00},   {"紫色", 0x800080},     {"棕黄", 0x99CCFF},
    {"浅黄", 0x99FFFF},   {"浅绿", 0xCCFFCC},   {"浅青绿", 0xFFFFCC}, {"淡蓝", 0xFFCC99},     {"淡紫", 0xFF99CC},
};

TEST(ColourTable, NamesAndValuesConvertBothWays) {
  for (const Entry& e : kListed) {
    EXPECT_EQ(std::string(GetColorName(e.value)), e.name);
    EXPECT_EQ(GetColorFromName(e.name.c_str()), e.value) << e.name;
  }
  EXPECT_EQ(std::string(GetColorName(0xFFFFFFFF)), "透明色");
  EXPECT_EQ(GetColorFromName("透明色"), 0xFFFFFFFFu);
  // A colour outside the table is named by its value in hex. COLORREF is 0xBBGGRR, so RGB(18, 52,
  // 86), in hex 12 34 56, gives "563412", and the name converts back.
  EXPECT_EQ(std::string(GetColorName(RGB(18, 52, 86))), "563412");
  EXPECT_EQ(GetColorFromName("563412"), static_cast<COLORREF>(RGB(18, 52, 86)));
  int count = 0;
  GetNamedColours(&count);
  EXPECT_EQ(count, 40);
}

TEST_F(Combos, InitColorsListsTheTableOnceWithBlackSelected) {
  CColorComboBox combo;
  Make(combo);
  combo.InitColors();
  std::vector<Entry> entries = EntriesOf(combo);
  ASSERT_EQ(entries.size(), 41u);
  for (size_t i = 0; i < 40; ++i) {
    EXPECT_EQ(entries[i].name, kListed[i].name) << i;
    EXPECT_EQ(entries[i].value, kListed[i].value) << i;
  }
  EXPECT_EQ(entries[40].name, "其他颜色...");
  EXPECT_EQ(entries[40].value, 0xFF78A0u);
  EXPECT_EQ(SelectedText(combo), "黑色");
  EXPECT_EQ(combo.GetItemHeight(-1), 16);
  EXPECT_EQ(combo.GetItemHeight(0), 16);
  // Moves the selection off black, so that the second call has something to restore.
  combo.SetCurSel(3);
  combo.InitColors();  // every colour is listed already: only the selection is repeated
  EXPECT_EQ(combo.GetCount(), 41);
  EXPECT_EQ(SelectedText(combo), "黑色");
}

TEST_F(Combos, AddAndInsertRefuseBlankNamesAndListedColours) {
  CColorComboBox combo;
  Make(combo);
  combo.InitColors();
  struct Case {
    bool insert;
    COLORREF colour;
    const char* name;
    int result;
  } cases[] = {
      {false, 0x123456, "   ", -1}, {true, 0x123456, " \t ", -1},  {false, 0x0000FF, "另一个红", -1},
      {true, 0xFF78A0, "紫红", -1},   {true, 0x123456, " 新色 ", 40}, {false, 0x654321, "加在后面", 42},
  };
  // The rows share one list and depend on their order. With 41 entries, the insert takes index 40
  // and pushes "其他颜色..." to 41; the add that follows goes to the end, index 42. The refusals come
  // from blank names and from values already listed, 0x0000FF as 红色 and 0xFF78A0 as the last
  // entry.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int result = c.insert ? combo.InsertColor(c.colour, c.name) : combo.AddColor(c.colour, c.name);
    EXPECT_EQ(result, c.result);
  }
  std::vector<Entry> entries = EntriesOf(combo);
  ASSERT_EQ(entries.size(), 43u);
  EXPECT_EQ(entries[40].name, "新色");  // trimmed, before "其他颜色..."
  EXPECT_EQ(entries[41].name, "其他颜色...");
  EXPECT_EQ(entries[42].name, "加在后面");
  EXPECT_EQ(entries[42].value, 0x654321u);
  EXPECT_TRUE(combo.IsNewColor(0x777777));
  EXPECT_FALSE(combo.IsNewColor(0x123456));
}

TEST_F(Combos, ASortedListSortsAddedColoursAndInsertsBeforeTheLastEntry) {
  CColorComboBox combo;
  Make(combo, CBS_SORT);
  combo.InitColors();
  std::vector<Entry> entries = EntriesOf(combo);
  ASSERT_EQ(entries.size(), 41u);
  // std::string compares bytes, so this is byte order, not the order of the table.
  for (size_t i = 1; i < entries.size(); ++i) EXPECT_LE(entries[i - 1].name, entries[i].name) << i;
  const std::string last = entries.back().name;
  // "aaa" would sort to the front; an insert ignores the sort and takes the place before the last
  // entry, whichever name that is.
  EXPECT_EQ(combo.InsertColor(0x123456, "aaa"), 40);
  entries = EntriesOf(combo);
  EXPECT_EQ(entries[40].name, "aaa");
  EXPECT_EQ(entries[41].name, last);
}

TEST_F(Combos, AColourIsSelectedByItsValueNotByANameThatBeginsAnother) {
  CColorComboBox combo;
  Make(combo);
  combo.InitColors();
  // "123" listed before "12": a search by name prefix would take 0x123 for 0x12.
  ASSERT_EQ(combo.InsertColor(0x123, GetColorName(0x123)), 40);
  struct Case {
    COLORREF colour;
    const char* shown;
    int count;
  } cases[] = {
      {0x12, "12", 43},   {0x123, "123", 43},       {0x12, "12", 43},        {0x808080, "灰色-50%", 43},
      {0xFF78A0, "其他颜色...", 43}, {0x563412, "563412", 44}, {0xFFFFFFFF, "透明色", 45},
  };
  // The list has 42 entries here. 0x12 is not among them and is added, giving 43; choosing it
  // again adds nothing, and 0x808080 and 0xFF78A0 are already listed. 0x563412 and the transparent
  // value each add one more, up to 45.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_GE(combo.SelectColor(c.colour), 0);
    EXPECT_EQ(SelectedText(combo), c.shown);
    EXPECT_EQ(combo.GetSelectedColor(), c.colour);
    EXPECT_EQ(combo.GetCount(), c.count);
  }
  // New colours stand just before "其他颜色...".
  CString last;
  combo.GetLBText(combo.GetCount() - 1, last);
  EXPECT_EQ(std::string(last), "其他颜色...");
  combo.SetCurSel(-1);
  EXPECT_EQ(combo.GetSelectedColor(0xABCDEF), 0xABCDEFu);
}

TEST_F(Combos, TheOtherColourEntryAsksTheColourDialog) {
  struct Case {
    const char* label;
    int answer;
    const char* rgb;
    int count;
    const char* selected;
    const char* name;
    COLORREF value;
  } cases[] = {
      {"new colour", IDOK, "18,52,86", 42, "563412", "563412", RGB(18, 52, 86)},
      {"listed colour", IDOK, "128,128,128", 41, "灰色-50%", "灰色-50%", 0x808080},
      {"the entry's own value", IDOK, "160,120,255", 41, "其他颜色...", "ff78a0", 0xFF78A0},
      {"cancel", IDCANCEL, "", 41, "浅蓝", "浅蓝", 0xFF6633},
  };
  // Each row starts from 浅蓝, which a cancel must bring back. A new colour adds a 42nd entry, and a
  // listed one is selected where it stands. RGB 160,120,255 is 0xFF78A0, the item data of
  // "其他颜色..." itself, so that entry stays selected while the name becomes the hex value.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    CColorComboBox combo;
    Make(combo);
    combo.InitColors();
    combo.SelectColor(0xFF6633);
    combo.m_strColorName = "浅蓝";
    // Queued before the keys, because the colour dialog opens and takes its answer while they are
    // being handled.
    compat::modal::QueueAnswer(c.answer, c.rgb);
    ChooseByKeys(combo, combo.GetCount() - 1);
    // An empty queue proves that the dialog was opened.
    EXPECT_EQ(compat::modal::PendingAnswers(), 0u);
    EXPECT_EQ(combo.GetCount(), c.count);
    EXPECT_EQ(SelectedText(combo), c.selected);
    EXPECT_EQ(std::string(combo.m_strColorName), c.name);
    EXPECT_EQ(combo.GetSelectedColor(), c.value);
    // The next row creates its list in the same frame under the same id.
    combo.DestroyWindow();
  }
}

TEST_F(Combos, ClosingWithoutASelectionEmptiesTheName) {
  CColorComboBox combo;
  Make(combo);
  combo.InitColors();
  combo.SetCurSel(-1);
  // The list's close-up as the control announces it to its parent.
  frame_->SendMessage(WM_COMMAND, MAKEWPARAM(kComboId, CBN_CLOSEUP), reinterpret_cast<LPARAM>(combo.GetSafeHwnd()));
  EXPECT_EQ(std::string(combo.m_strColorName), "");
  EXPECT_EQ(compat::modal::PendingAnswers(), 0u);
}

TEST_F(Combos, TheWheelNeverChangesAClosedList) {
  CColorComboBox colours;
  CHatchCombo hatches;
  CLineStyleCombo pens;
  Make(colours);
  colours.InitColors();
  hatches.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_HASSTRINGS | CBS_OWNERDRAWFIXED,
                 CRect(200, 10, 390, 200), frame_.get(), kComboId + 1);
  hatches.InitStyles();
  pens.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_HASSTRINGS | CBS_OWNERDRAWFIXED,
              CRect(200, 40, 390, 200), frame_.get(), kComboId + 2);
  pens.InitStyles();
  for (CComboBox* combo : {static_cast<CComboBox*>(&colours), static_cast<CComboBox*>(&hatches),
                           static_cast<CComboBox*>(&pens)}) {
    const int before = combo->GetCurSel();
    combo->SetFocus();
    compat::input::Wheel(ScreenOf(combo->GetSafeHwnd(), 20, 8), -WHEEL_DELTA);
    // One notch down and two up do not cancel out: from 黑色 at index 8, a list that followed the
    // wheel would end at 7.
    compat::input::Wheel(ScreenOf(combo->GetSafeHwnd(), 20, 8), WHEEL_DELTA * 2);
    Pump();
    EXPECT_EQ(combo->GetCurSel(), before);
  }
}

TEST_F(Combos, PatternAndPenListsCarryTheirStylesAsItemData) {
  CHatchCombo hatches;
  CLineStyleCombo pens;
  Make(hatches, 0, true);
  hatches.InitStyles();
  pens.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_HASSTRINGS | CBS_OWNERDRAWFIXED,
              CRect(200, 10, 390, 200), frame_.get(), kComboId + 1);
  // Set before InitStyles, which selects the entry of this name; its style is 3.
  pens.m_strStyleName = "点划线";
  pens.InitStyles();
  const std::vector<Entry> hatchEntries = EntriesOf(hatches);
  // The values are GDI's hatch constants, HS_HORIZONTAL 0 to HS_DIAGCROSS 5, in the list's own
  // order, with -1, read as 0xFFFFFFFF, for no pattern.
  const std::vector<Entry> expectHatches = {{"无填充样式", 0xFFFFFFFF}, {"45°斜线", 3}, {"135°斜线", 2},
                                            {"45°网格", 5},             {"水平垂直网格", 4}, {"水平线", 0},
                                            {"竖直线", 1}};
  ASSERT_EQ(hatchEntries.size(), expectHatches.size());
  for (size_t i = 0; i < expectHatches.size(); ++i) {
    EXPECT_EQ(hatchEntries[i].name, expectHatches[i].name);
    EXPECT_EQ(hatchEntries[i].value, expectHatches[i].value);
  }
  EXPECT_EQ(hatches.GetCurSel(), 0);
  EXPECT_EQ(hatches.AddStyle(4, "第八个"), -1);
  EXPECT_EQ(hatches.GetCount(), 7);
  EXPECT_EQ(hatches.IsNewStyle(-2), 1);
  EXPECT_EQ(hatches.IsNewStyle(-1), 0);
  // -1 from SelectStyle means that no entry has the style, while -1 is also the style of the
  // no-pattern entry, which IsNewStyle(-1) reports as listed. Style 5 is found at index 3:
  // SelectStyle returns a position and GetSelectedStyle the item data.
  EXPECT_EQ(hatches.SelectStyle(-2), -1);
  EXPECT_EQ(hatches.GetSelectedStyle(), -1);
  EXPECT_EQ(hatches.SelectStyle(5), 3);
  EXPECT_EQ(hatches.GetSelectedStyle(), 5);

  EXPECT_EQ(SelectedText(pens), "点划线");
  EXPECT_EQ(pens.GetSelectedStyle(), 3);
  EXPECT_EQ(pens.GetCount(), 5);
  EXPECT_EQ(pens.AddStyle(0, "again"), -1);
  EXPECT_EQ(pens.SelectStyle(5), -1);
  // The refused style 5 leaves no selection, so the argument comes back instead of the 3 selected
  // before.
  EXPECT_EQ(pens.GetSelectedStyle(7), 7);
}

}  // namespace
