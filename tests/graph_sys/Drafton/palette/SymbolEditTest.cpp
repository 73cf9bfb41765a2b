// Renaming, deleting and the properties (name and id) of library symbols from a toolbox item's
// context menu, worked as a user works them: the right button through the input driver, the menu,
// the dialogs and the message boxes answered from compat's modal queue. The library file is watched
// on disk.
#include <filesystem>

#include "PaletteFixture.h"
#include "compat/wnd/input_driver.h"
#include "app_ids.h"
#include "core_ids.h"

using palettetest::Picture;
using palettetest::Pump;
using palettetest::ReadBytes;

namespace {

void Type(int id, const std::string& text) {
  compat::modal::QueueAction([id, text](HWND d) {
    HWND field = GetDlgItem(d, id);
    SetFocus(field);
    SendMessage(field, EM_SETSEL, 0, -1);
    compat::input::TypeText(text.c_str());
  });
}
void Press(int id) {
  compat::modal::QueueAction([id](HWND d) { SendMessage(d, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); });
}

}  // namespace

class SymbolEditTest : public PaletteTest {
 protected:
  void SetUp() override {
    PaletteTest::SetUp();
    library_ = root_->Join("cfg/graphset/symbolset.dat");
    g_SymLib.SetLoadPath(library_.c_str());
    for (const char* name : {"分闸", "合闸", "检修"}) g_SymLib.AddSymbolObject("状态量", name, Picture(20, 10));
    g_SymLib.AddSymbolObject("标志牌", "接地", Picture(10, 10));
    ASSERT_EQ(1, g_SymLib.Save());
    saved_ = ReadBytes(library_);
    UseToolboxes({{"开关量", {253, 252}}});
    MakePalette(140, 400);
    palette_->SetSelFolder(2);
  }

  void LogIn(const char* user, const char* password) {
    ASSERT_EQ(1, RBAC_InitUserInfo(0, user, password));
    g_EditorDefaults.RefreshUserRight();
  }

  // A right press on an item, then whatever the queue answers.
  void RightClick(int item) {
    const POINT at = Screen(palette_->GetItemRect(item).CenterPoint());
    compat::input::PressButton(VK_RBUTTON, at);
    Pump();
    compat::input::ReleaseButton(VK_RBUTTON, at);
    Pump();
  }

  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (int i = 0; i < palette_->GetItemCount(2); ++i) {
      names.push_back(palette_->FindToolboxSymbol(g_FeatureMan.GetToolBoxInfo(0), i, nullptr)->GetSymbolName());
    }
    return names;
  }

  // The names of class 253 as the file on disk holds them.
  std::vector<std::string> NamesOnDisk() {
    CSymbolLib reread;
    reread.SetLoadPath(library_.c_str());
    std::vector<std::string> names;
    if (!reread.Load()) return names;
    _symclass* symClass = reread.GetSymByClass(253);
    for (int i = 0; symClass != nullptr && i < symClass->lstSymbol.GetListLen(); ++i) {
      names.push_back(static_cast<CSymbol*>(symClass->lstSymbol.GetNth(i))->GetSymbolName());
    }
    return names;
  }

  std::string library_;
  std::string saved_;
};

TEST_F(SymbolEditTest, RightClickChoosesTheSymbolAndOffersTheThreeCommands) {
  LogIn(kEditor, kEditorPassword);
  main_->tools.clear();
  // The menu's first entry: the rename dialog opens with the name, and is cancelled.
  std::string shown;
  // The menu draws its own entries: three rows of text on the menu face.
  int inkRows = 0;
  compat::modal::QueueAction([&](HWND menu) {
    UpdateWindow(menu);
    compat::PixelSurface pixels(1, 1);
    ASSERT_TRUE(compat::CaptureWindow(menu, pixels));
    pixels.WritePng(compat::ProgramFolder() + "/palette_menu.png");
    const std::uint32_t face = pixels.GetPixel(pixels.Width() - 3, pixels.Height() / 2);
    bool previous = false;
    for (int y = 3; y < pixels.Height() - 3; ++y) {  // inside the menu's border
      bool ink = false;
      for (int x = 30; x < pixels.Width() - 4; ++x) ink = ink || pixels.GetPixel(x, y) != face;
      if (ink && !previous) ++inkRows;
      previous = ink;
    }
  });
  compat::modal::QueueAnswer(ID_SYMBOL_RENAME);
  compat::modal::QueueAction([&](HWND d) {
    char text[64] = {};
    GetDlgItemText(d, IDC_TEXTEDIT_TEXT, text, sizeof text);
    shown = text;
  });
  Press(IDCANCEL);
  RightClick(1);
  EXPECT_EQ(std::vector<int>{266}, main_->tools);
  EXPECT_EQ("合闸", shown);
  EXPECT_EQ(3, inkRows);
  EXPECT_EQ(0u, compat::modal::PendingAnswers());

  // On a fixed item no menu opens: the queued answer stays.
  palette_->SetSelFolder(0);
  main_->tools.clear();
  compat::modal::QueueAnswer(ID_SYMBOL_DELETE);
  RightClick(2);
  EXPECT_EQ(1u, compat::modal::PendingAnswers());
  EXPECT_TRUE(main_->tools.empty());
  compat::modal::ClearAnswers();
}

TEST_F(SymbolEditTest, RenameRewritesTheLibraryOnlyWhenConfirmed) {
  LogIn(kEditor, kEditorPassword);
  struct Case {
    const char* name;
    std::string typed;
    int button;
    bool written;
    std::vector<std::string> names;
    const char* message;
  };
  const std::string tooLong(40, 'x');
  const Case cases[] = {
      {"cancelled", "新名", IDCANCEL, false, {"分闸", "合闸", "检修"}, nullptr},
      {"same text", "合闸", IDOK, true, {"分闸", "合闸", "检修"}, nullptr},
      {"new name", "试验位置", IDOK, true, {"分闸", "试验位置", "检修"}, nullptr},
      {"40 bytes", tooLong, IDOK, false, {"分闸", "试验位置", "检修"}, "图元名称不能超过39个字节!"},
      {"a sibling's name", "检修", IDOK, false, {"分闸", "试验位置", "检修"}, "同类图元中已有此名称!"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    std::filesystem::remove(library_);
    compat::modal::ClearShownMessageBoxes();
    compat::modal::QueueAnswer(ID_SYMBOL_RENAME);
    Type(IDC_TEXTEDIT_TEXT, k.typed);
    Press(k.button);
    if (k.message != nullptr) compat::modal::QueueAnswer(IDOK);
    RightClick(1);
    EXPECT_EQ(k.written, std::filesystem::exists(library_));
    std::vector<std::string> shown = k.names;
    shown.push_back("接地");  // the sign class after the status class
    EXPECT_EQ(shown, Names());
    if (k.written) {
      EXPECT_EQ(k.names, NamesOnDisk());
    }
    if (k.message != nullptr) {
      EXPECT_EQ(std::vector<std::string>{k.message}, BoxTexts());
    } else {
      EXPECT_TRUE(BoxTexts().empty());
    }
    EXPECT_EQ(0u, compat::modal::PendingAnswers());
  }
}

TEST_F(SymbolEditTest, DeleteAsksForTheHoldersPassword) {
  LogIn(kEditor, kEditorPassword);
  // Cancelled: the library is still written, the symbol stays.
  std::filesystem::remove(library_);
  compat::modal::QueueAnswer(ID_SYMBOL_DELETE);
  Press(IDCANCEL);
  RightClick(0);
  EXPECT_TRUE(std::filesystem::exists(library_));
  EXPECT_EQ((std::vector<std::string>{"分闸", "合闸", "检修", "接地"}), Names());

  // Confirmed: the first of three goes, the frame sits on the former second, no symbol is chosen.
  main_->tools.clear();
  compat::modal::QueueAnswer(ID_SYMBOL_DELETE);
  Type(IDC_CONFIRM_PASSWORD, kEditorPassword);
  Press(IDOK);
  RightClick(0);
  EXPECT_EQ(std::vector<int>{266}, main_->tools) << "the right click chose the symbol first";
  EXPECT_EQ((std::vector<std::string>{"合闸", "检修", "接地"}), Names());
  EXPECT_EQ((std::vector<std::string>{"合闸", "检修"}), NamesOnDisk());
  EXPECT_EQ(0, palette_->m_nChosenItem);
  EXPECT_EQ(2, palette_->m_nChosenFolder);
  short c = 0, s = 0, t = 0;
  EXPECT_FALSE(palette_->GetCurSymbol(&c, &s, &t));
  EXPECT_EQ(0, palette_->GetCurSymbolClass());
  EXPECT_EQ(0u, compat::modal::PendingAnswers());
}

TEST_F(SymbolEditTest, WithoutTheEditRightTheLibraryKeepsItsBytes) {
  LogIn(kOperator, kOperatorPassword);
  for (UINT command : {ID_SYMBOL_RENAME, ID_SYMBOL_DELETE, ID_SYMBOL_PROPERTIES}) {
    SCOPED_TRACE(command);
    compat::modal::ClearShownMessageBoxes();
    compat::modal::QueueAnswer(command);
    compat::modal::QueueAnswer(IDCANCEL);  // the log-in offered for the right
    compat::modal::QueueAnswer(IDOK);      // the refusal
    RightClick(0);
    EXPECT_EQ(std::vector<std::string>{"您无权限保存编辑过的图形画面!"}, BoxTexts());
    EXPECT_EQ(saved_, ReadBytes(library_));
    EXPECT_EQ((std::vector<std::string>{"分闸", "合闸", "检修", "接地"}), Names());
    EXPECT_EQ(0u, compat::modal::PendingAnswers());
  }
}

// "属性...": the name and id of the symbol, checked as the dialog checks them; a change rewrites the
// library (the file read back holds the new id under the new name), a refusal keeps the dialog open
// and Cancel writes nothing.
TEST_F(SymbolEditTest, PropertiesGiveTheSymbolANewIdAndName) {
  LogIn(kEditor, kEditorPassword);
  auto idOf = [](CSymbolLib& lib, const char* name) {
    CSymbol* symbol = lib.GetSymbol("状态量", name);
    return symbol != nullptr ? static_cast<int>(symbol->m_nSymbolID) : -1;
  };
  const int first = idOf(g_SymLib, "分闸");
  const int second = idOf(g_SymLib, "合闸");
  ASSERT_GE(first, 0);
  ASSERT_NE(first, second);
  struct Case {
    const char* name;
    std::string typedName;
    std::string typedId;
    std::vector<std::string> messages;  // each refusal, the dialog then cancelled
    bool written;
    std::string expectedName;
    int expectedId;  // of the second symbol
  };
  const Case cases[] = {
      {"cancelled", "新名", "77", {}, false, "合闸", second},
      {"negative id", "合闸", "-1", {"符号ID应大于0"}, false, "合闸", second},
      {"empty name", "  ", "77", {"符号名称不能为空"}, false, "合闸", second},
      {"an id the class holds", "合闸", std::to_string(first), {"图符新ID已存在!"}, false, "合闸", second},
      {"past the library's range", "合闸", "40000", {"符号ID不能大于32767"}, false, "合闸", second},
      {"a sibling's name", "检修", "77", {"同类图元中已有此名称!"}, false, "合闸", second},
      {"nothing changed", "合闸", std::to_string(second), {}, false, "合闸", second},
      {"new id and name", "试验位置", "77", {}, true, "试验位置", 77},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    std::filesystem::remove(library_);
    compat::modal::ClearShownMessageBoxes();
    main_->tools.clear();
    std::string shownName, shownId;
    compat::modal::QueueAnswer(ID_SYMBOL_PROPERTIES);
    compat::modal::QueueAction([&](HWND d) {
      char text[64] = {};
      GetDlgItemText(d, IDC_SP_NAME, text, sizeof text);
      shownName = text;
      GetDlgItemText(d, IDC_SP_ID, text, sizeof text);
      shownId = text;
    });
    Type(IDC_SP_NAME, k.typedName);
    Type(IDC_SP_ID, k.typedId);
    const bool cancel = std::string(k.name) == "cancelled";
    Press(cancel ? IDCANCEL : IDOK);
    if (!k.messages.empty()) {
      compat::modal::QueueAnswer(IDOK);
      Press(IDCANCEL);
    }
    RightClick(1);
    EXPECT_EQ("合闸", shownName);
    EXPECT_EQ(std::to_string(second), shownId);
    EXPECT_EQ(k.messages, BoxTexts());
    EXPECT_EQ(k.written, std::filesystem::exists(library_));
    EXPECT_EQ(k.expectedId, idOf(g_SymLib, k.expectedName.c_str()));
    if (k.written) {
      CSymbolLib reread;
      reread.SetLoadPath(library_.c_str());
      ASSERT_TRUE(reread.Load());
      EXPECT_EQ(77, idOf(reread, "试验位置"));
      EXPECT_EQ(-1, idOf(reread, "合闸"));
      EXPECT_EQ(nullptr, reread.GetSymbol(253, static_cast<short>(second)));
      // The symbol chosen by the right click is placed under its new id.
      short c = 0, s = 0, t = 0;
      ASSERT_TRUE(palette_->GetCurSymbol(&c, &s, &t));
      EXPECT_EQ(77, s);
      EXPECT_NE(nullptr, g_SymLib.GetCopyOfSymbolObject(c, s, 0)) << "the copy set knows the new id";
    }
    EXPECT_EQ(0u, compat::modal::PendingAnswers());
  }
}
