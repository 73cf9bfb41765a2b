// The symbol object page on plain, device and status symbols of a symbol library built here: the
// names and state lists from the library, the logic list from logic.ini, parameter blocks, blink
// modes and the expression, what a list gets, and every control found again after a save.
#include <cstring>
#include <filesystem>

#include "Drafton/pages/PointAttrDlg.h"
#include "PagesFixture.h"
#include "SymbolPageFixture.h"
#include "graph/PointDevice.h"
#include "graph/StatusObj.h"
#include "live_object_pages_ids.h"

class SymbolPageTest : public SymbolPagesTest {};

TEST_F(SymbolPageTest, OpensFromTheSymbolLibraryAndTheLogicFile) {
  // An unknown symbol in a known class still shows the class name, with the bare id as its name
  // and no states. An unknown class leaves the class name empty too.
  struct Case {
    short classId, symbolId;
    std::string className, symbolName;
    size_t states;
  } cases[] = {
      {classId_, symbolId_, "开关", "断路器(ID:" + std::to_string(symbolId_) + ")", 12},
      {classId_, 99, "开关", "(ID:99)", 0},
      {77, 7, "", "(ID:7)", 0},
  };
  for (const Case& c : cases) {
    CPointObj* symbol = NewPlain(0);
    symbol->SetSymbolInfo(c.classId, c.symbolId, 0);
    symbol->SetDllType(3);
    Seen seen;
    Look(&seen);
    PressCancel();
    Run(symbol);
    EXPECT_EQ(c.className, seen.className);
    EXPECT_EQ(c.symbolName, seen.symbolName);
    EXPECT_EQ(c.states, seen.states.size());
    // Position 0 is the built-in single point, and logic n stands at position n. The missing
    // second key leaves an empty entry rather than closing the gap, so logic type 3 still selects
    // the third name.
    EXPECT_EQ((std::vector<std::string>{"单点", "联锁", "", "合成"}), seen.logics);
    EXPECT_EQ("合成", seen.logic);
  }
  // Twelve states: the state list in number order, the blink list in text order.
  Seen seen;
  Look(&seen);
  PressCancel();
  Run(NewPlain(0));
  // Stops the test before states[11] is read from a shorter list.
  ASSERT_EQ(12u, seen.states.size());
  EXPECT_EQ("11", seen.states[11]);
  // In text order "10" and "11" come before "2", so a position in this list is not the state
  // number: state 2 stands at position 4.
  EXPECT_EQ((std::vector<std::string>{"0", "1", "10", "11", "2"}),
            std::vector<std::string>(seen.flashStates.begin(), seen.flashStates.begin() + 5));
  // Without the file the logic list holds the single point alone.
  std::filesystem::remove(root_.Join("cfg/logic.ini"));
  // The file was removed between two openings, so the short list shows that it is read anew each
  // time the page opens. Look assigns the lists and does not append, so seen can be reused.
  Look(&seen);
  PressCancel();
  Run(NewPlain(0));
  EXPECT_EQ(std::vector<std::string>{"单点"}, seen.logics);
}

TEST_F(SymbolPageTest, TheLogicSwitchesTheBoxesAndParametersAreStoredInBlocksOfEight) {
  // The length is the next multiple of eight above the text, which leaves room for a closing zero:
  // 5 and 7 characters take 8 bytes, but exactly 8 characters take 16. An empty text stores
  // nothing.
  struct Case {
    std::string text;
    int length;
  } cases[] = {{"D:K1;", 8}, {"D:K1;A:", 8}, {"D:K12;A:", 16}, {"", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CPointObj* symbol = NewPlain(0);
    // The old block is longer than those stored afterwards, so a length or text left over from it
    // would be noticed.
    symbol->SetParamLen(24);
    symbol->SetParamData("D:OLD;\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0");
    bool before[2] = {}, after[2] = {};
    OnPage([&](CPointAttrDlg* p) {
      before[0] = Enabled(p, IDC_SYM_DATALINK_BUTTON);
      // Or before the switch and And after it, so that a single control in the wrong state fails
      // the test.
      before[1] = Enabled(p, IDC_SYM_PARAM) || Enabled(p, IDC_SYM_DI_ADD) || Enabled(p, IDC_SYM_AI_ADD);
      Choose(p, IDC_SYM_LOGIC, "联锁");
      after[0] = Enabled(p, IDC_SYM_DATALINK) || Enabled(p, IDC_SYM_DATALINK_BUTTON);
      after[1] = Enabled(p, IDC_SYM_PARAM) && Enabled(p, IDC_SYM_DI_ADD) && Enabled(p, IDC_SYM_AI_ADD);
      // Typed after the logic is chosen, since the parameter box is disabled until then.
      SetText(p, IDC_SYM_PARAM, c.text);
    });
    PressOk();
    Run(symbol);
    EXPECT_TRUE(before[0]);
    EXPECT_FALSE(before[1]);
    EXPECT_FALSE(after[0]);
    EXPECT_TRUE(after[1]);
    EXPECT_EQ(1, symbol->GetDllType());
    ASSERT_EQ(c.length, symbol->GetParamLen());
    if (c.length == 0) {
      // Length 0 goes with a null pointer, not with an empty string, so callers have to look at
      // the length first.
      EXPECT_EQ(nullptr, symbol->GetParamData());
    } else {
      // Built with an explicit length, so the zeros that fill up the block are compared too. The
      // length check before it is an ASSERT because this reads that many bytes.
      EXPECT_EQ(std::string(c.text) + std::string(c.length - c.text.size(), '\0'),
                std::string(symbol->GetParamData(), c.length));
    }
  }
}

TEST_F(SymbolPageTest, BlinkModesAndTheTrimmedExpression) {
  // Only mode 2 stores a blink state; the others reset the 7 set below to 0. Only mode 3 with some
  // text left after trimming replaces the expression, so a box of blanks keeps "old".
  struct Case {
    int radio;
    const char* state;  // chosen in the blink state list, or null
    const char* expression;
    int mode, flashState;
    std::string stored;  // the expression the symbol holds afterwards
  } cases[] = {
      {IDC_SYM_FLASH_NONE, nullptr, nullptr, 0, 0, "old"},
      {IDC_SYM_FLASH_ON_CHANGE, nullptr, nullptr, 1, 0, "old"},
      {IDC_SYM_FLASH_ON_STATE, "2", nullptr, 2, 2, "old"},
      {IDC_SYM_FLASH_BY_SCRIPT, nullptr, "  Q1.状态 == 1 ", 3, 0, "Q1.状态 == 1"},
      {IDC_SYM_FLASH_BY_SCRIPT, nullptr, "   ", 3, 0, "old"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    CPointObj* symbol = NewPlain(0);
    symbol->SetExprData("old", 3);
    symbol->SetFlashState(7);
    OnPage([&](CPointAttrDlg* p) {
      // The mode comes first, because switching modes empties the expression box, as the second
      // half of this test shows.
      Radio(p, c.radio);
      if (c.state) Choose(p, IDC_SYM_FLASH_STATE, c.state);
      if (c.expression) SetText(p, IDC_SYM_EXPR, c.expression);
    });
    PressOk();
    Run(symbol);
    EXPECT_EQ(c.mode, symbol->GetFlashType());
    EXPECT_EQ(c.flashState, symbol->GetFlashState());
    ASSERT_EQ(static_cast<int>(c.stored.size()), symbol->GetExprLength());
    // The expression is read by its length and not up to a closing zero, so the length is asserted
    // first.
    EXPECT_EQ(c.stored, std::string(symbol->GetExprData(), c.stored.size()));
  }
  // Opened in mode 3 the expression is shown; away and back empties the box, and the symbol keeps
  // its expression in mode 3.
  CPointObj* symbol = NewPlain(0);
  symbol->SetExprData("A>1", 3);
  symbol->SetFlashType(3);
  std::string shown, afterSwitch;
  OnPage([&](CPointAttrDlg* p) {
    shown = Text(p, IDC_SYM_EXPR);
    // Leaving mode 3 and returning clears the box but not the symbol. The OK then meets an empty
    // box in mode 3 and keeps "A>1", the same rule as for blanks.
    Radio(p, IDC_SYM_FLASH_NONE);
    Radio(p, IDC_SYM_FLASH_BY_SCRIPT);
    afterSwitch = Text(p, IDC_SYM_EXPR);
  });
  PressOk();
  Run(symbol);
  EXPECT_EQ("A>1", shown);
  EXPECT_EQ("", afterSwitch);
  EXPECT_EQ(3, symbol->GetFlashType());
  EXPECT_EQ("A>1", std::string(symbol->GetExprData(), symbol->GetExprLength()));
}

// State 2 is chosen because the blink list is in text order: it stands at position 4, so storing
// the position instead of the text's number would give 4.
TEST_F(SymbolPageTest, BlinkStateTwoIsStoredInSingleAndListMode) {
  std::vector<CBaseObj*> symbols = {NewPlain(0), NewPlain(1)};
  for (bool list : {false, true}) {
    for (CBaseObj* obj : symbols) {
      // Reset for each pass, or the list pass could succeed on what the single pass stored.
      static_cast<CPointObj*>(obj)->SetFlashType(0);
      static_cast<CPointObj*>(obj)->SetFlashState(0);
    }
    OnPage([](CPointAttrDlg* p) {
      Radio(p, IDC_SYM_FLASH_ON_STATE);
      Choose(p, IDC_SYM_FLASH_STATE, "2");
    });
    PressOk();
    list ? Run(symbols[0], symbols) : Run(symbols[0]);
    // In single mode only the first symbol was handed to the dialog, so only that one is checked.
    for (size_t i = 0; i < (list ? symbols.size() : 1); ++i) {
      auto* symbol = static_cast<CPointObj*>(symbols[i]);
      EXPECT_EQ(2, symbol->GetFlashType()) << list;
      EXPECT_EQ(2, symbol->GetFlashState()) << list;
    }
  }
}

TEST_F(SymbolPageTest, ListsWithoutASelectionKeepTheirValues) {
  // A symbol the library lacks has no states to list; an animation type 5 is not among the five
  // the list names.
  std::vector<CBaseObj*> symbols;
  for (int i = 0; i < 2; ++i) {
    CPointObj* symbol = NewPlain(i);
    // Symbol 99 is not in the library, so the state list is empty and can have no selection. The
    // states 3 and 4 must then stay as they are, each symbol keeping its own.
    symbol->SetSymbolInfo(classId_, 99, static_cast<short>(3 + i));
    symbol->SetIsMotion(1);
    symbol->SetMotionType(5);
    symbols.push_back(symbol);
  }
  // Run once for a single symbol and once for the list, with nothing edited. A combo box without a
  // selection reports -1, which must not be written over the state or the animation type.
  PressOk();
  Run(symbols[0]);
  PressOk();
  Run(symbols[0], symbols);
  for (int i = 0; i < 2; ++i) {
    auto* symbol = static_cast<CPointObj*>(symbols[i]);
    short state = 0;
    symbol->GetSymbolStatus(state);
    EXPECT_EQ(3 + i, state);
    EXPECT_EQ(5, symbol->GetMotionType());
  }
}

TEST_F(SymbolPageTest, AListGetsOnlyWhatChanged) {
  // Status symbols, only the left-right flip changed: each keeps its own binding.
  std::vector<CBaseObj*> statuses;
  for (int i = 0; i < 3; ++i) {
    auto* status = Add(new CStatusObj(CFRect(20 + 40 * i, 300, 50 + 40 * i, 330)));
    status->SetSymbolInfo(classId_, symbolId_, static_cast<short>(i));
    // Table, field and code differ per symbol, so copying the first one's binding to the others
    // would show.
    status->SetStatusBaseAttr(("T" + std::to_string(i)).c_str(), ("F" + std::to_string(i)).c_str(),
                              ("S" + std::to_string(i)).c_str());
    statuses.push_back(status);
  }
  OnPage([](CPointAttrDlg* p) { Choose(p, IDC_SYM_HTURN, "是"); });
  PressOk();
  Run(statuses[0], statuses);
  for (int i = 0; i < 3; ++i) {
    auto* status = static_cast<CStatusObj*>(statuses[i]);
    const std::string n = std::to_string(i);
    EXPECT_EQ(1, status->GetHTurnFlag());
    EXPECT_EQ(0, status->GetVTurnFlag());
    short state = -1;
    status->GetSymbolStatus(state);
    // The page showed state 0 of the first symbol; the others still have 1 and 2.
    EXPECT_EQ(i, state);
    EXPECT_EQ("T" + n, std::string(status->GetTableID()));
    EXPECT_EQ("F" + n, std::string(status->GetFieldID()));
    EXPECT_EQ("S" + n, std::string(status->GetStatusCode()));
  }
  // A plain symbol first, device symbols after it: a new logic and device code reach them all.
  std::vector<CBaseObj*> mixed = {NewPlain(0), NewDevice(1, 0), NewDevice(2, 0)};
  OnPage([](CPointAttrDlg* p) {
    Choose(p, IDC_SYM_LOGIC, "合成");
    Choose(p, IDC_SYM_VTURN, "是");
    // The first symbol is a plain one without a device, yet the code typed on its page has to
    // reach the devices behind it.
    SetText(p, IDC_SYM_DEVLINK, "DEV0009");
  });
  PressOk();
  Run(mixed[0], mixed);
  for (CBaseObj* obj : mixed) {
    auto* symbol = static_cast<CPointObj*>(obj);
    EXPECT_EQ(3, symbol->GetDllType()) << obj->GetObjectShape();
    EXPECT_EQ(1, symbol->GetVTurnFlag()) << obj->GetObjectShape();
  }
  // Starts at 1 because the first object is no device, and casting it to one would be invalid.
  for (int i = 1; i < 3; ++i) {
    auto* device = static_cast<CPointDevice*>(mixed[i]);
    EXPECT_EQ("DEV0009", std::string(device->GetDevCode()));
    STRUCT_DEVBASEINFO record{};
    device->GetDevInfo(record);
    EXPECT_EQ(i, record.nUGrade) << "the page's voltage level is the first object's, which has none";
    EXPECT_EQ("控" + std::to_string(i), std::string(record.szAttchCode)) << "list mode keeps the control text";
  }
}

TEST_F(SymbolPageTest, EveryControlSavedAndFoundAgain) {
  // One device serves every row, so the changes pile up and the order of the rows matters: the
  // data link is typed before the row that switches to a logic under which its box is disabled.
  CPointDevice* device = NewDevice(1, kSwitchFeature);
  const unsigned id = device->GetObjectID();
  using Check = std::function<bool(CPointDevice*)>;
  struct Row {
    const char* what;
    std::function<void(CPointAttrDlg*)> set;
    Check found;
  } rows[] = {
      {"当前状态", [](CPointAttrDlg* p) { Choose(p, IDC_SYM_STATE, "5"); },
       [](CPointDevice* d) { short s = 0; d->GetSymbolStatus(s); return s == 5; }},
      {"左右反转", [](CPointAttrDlg* p) { Choose(p, IDC_SYM_HTURN, "是"); }, [](CPointDevice* d) { return d->GetHTurnFlag() == 1; }},
      {"上下反转", [](CPointAttrDlg* p) { Choose(p, IDC_SYM_VTURN, "是"); }, [](CPointDevice* d) { return d->GetVTurnFlag() == 1; }},
      {"动画图元", [](CPointAttrDlg* p) {
         Click(p, IDC_SYM_MOTION);
         Choose(p, IDC_SYM_MOTION_TYPE, "双向");
       }, [](CPointDevice* d) { return d->GetIsMotion() == 1 && d->GetMotionType() == 2; }},
      {"数据链接", [](CPointAttrDlg* p) { SetText(p, IDC_SYM_DATALINK, "YX0003"); },
       [](CPointDevice* d) { return std::string(d->GetYXCode()) == "YX0003"; }},
      {"设备链接", [](CPointAttrDlg* p) { SetText(p, IDC_SYM_DEVLINK, "DEV0002"); },
       [](CPointDevice* d) { return std::string(d->GetDevCode()) == "DEV0002"; }},
      {"链接设置", [](CPointAttrDlg* p) {
         // The logic has to come first, because it enables the parameter box.
         Choose(p, IDC_SYM_LOGIC, "联锁");
         SetText(p, IDC_SYM_PARAM, "D:YX0001;A:YC0001;");
       }, [](CPointDevice* d) {
         return d->GetDllType() == 1 && d->GetParamLen() == 24 && std::strcmp(d->GetParamData(), "D:YX0001;A:YC0001;") == 0;
       }},
      {"自定义", [](CPointAttrDlg* p) {
         Radio(p, IDC_SYM_CON_CUSTOM);
         SetText(p, IDC_SYM_CONTROL, "YX0001:1;");
       }, [](CPointDevice* d) { return d->GetConType() == 2 && std::string(d->GetAttchCode()) == "YX0001:1;"; }},
      {"运行脚本触发闪烁", [](CPointAttrDlg* p) {
         Radio(p, IDC_SYM_FLASH_BY_SCRIPT);
         SetText(p, IDC_SYM_EXPR, "A>1");
       }, [](CPointDevice* d) { return d->GetFlashType() == 3 && std::string(d->GetExprData(), d->GetExprLength()) == "A>1"; }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // A copy for the queued step to capture, so that it holds its own function rather than a
    // reference to the row.
    auto set = row.set;
    OnPage([set](CPointAttrDlg* p) { set(p); });
    PressOk();
    const CPoint centre = ClientOf(Centre(device));
    // Takes the user's way through the canvas instead of Run: a click, then a double click that
    // opens the dialog. The edit and the OK are already queued by then.
    Click(centre);
    DoubleClick(centre);
    EXPECT_EQ(0u, compat::modal::PendingAnswers()) << "the dialog did not open on the double click";
    compat::modal::ClearAnswers();
    const std::string path = root_.Join("symbol71.svm");
    ASSERT_EQ(1, graph_->SavePic(path.c_str()));
    // Read back into a separate graph, so a value that reached the object but not the file fails
    // the row.
    CVGGraph reopened;
    ASSERT_EQ(1, reopened.OpenPic(path.c_str()));
    auto* found = dynamic_cast<CPointDevice*>(FindObjectById(reopened, 258, id));
    ASSERT_NE(found, nullptr);
    EXPECT_TRUE(row.found(found));
    // The device type and the connections are not the page's.
    STRUCT_DEVBASEINFO record{};
    found->GetDevInfo(record);
    EXPECT_EQ(4, record.nDevType);
    // The one connection made by NewDevice to the display's first object.
    EXPECT_EQ(1, record.nLinkNum);
  }
}
