// Resources compiled from res/ResTest.rc into this test program, a plug-in holding the same
// numbers, compat's own table, and the platform functions over the chain.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "afxgdi.h"
#include "compat/res/framework_ids.h"
#include "compat/res/resources.h"
#include "compat/sys/library.h"
#include "res/resource.h"

using namespace compat::res;

namespace {

std::string Bytes(std::initializer_list<unsigned> bytes) {
  std::string out;
  for (unsigned b : bytes) out += static_cast<char>(b);
  return out;
}

struct ExpectedItem {
  const char* className;
  UINT id;
  DWORD style;
  DWORD exStyle;
  short x, y, cx, cy;
};

TEST(ScriptResources, DialogTemplateHoldsTheScriptsRectanglesStylesAndFont) {
  const DialogTemplate* dialog = FindDialog(IDD_RUNTIME);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->caption, Bytes({0xD4, 0xCB, 0xD0, 0xD0, 0xB2, 0xCE, 0xCA, 0xFD}));  // 运行参数 in GBK
  EXPECT_EQ(dialog->fontFace, Bytes({0xCB, 0xCE, 0xCC, 0xE5}));                          // 宋体
  EXPECT_EQ(dialog->fontPointSize, 9);
  EXPECT_EQ(dialog->fontCharset, 0x86);
  EXPECT_EQ(dialog->style, 0x80C800C0u);  // DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU
  EXPECT_EQ(dialog->cx, 200);
  EXPECT_EQ(dialog->cy, 120);
  // Statement defaults: WS_CHILD | WS_VISIBLE, plus each statement's own; NOT removes one.
  const ExpectedItem expected[] = {
      {"STATIC", 0xFFFF, 0x50020000, 0, 7, 9, 30, 8},
      {"EDIT", IDC_NAME, 0x50810080, 0, 40, 7, 100, 14},
      {"EDIT", IDC_COUNT, 0x50012000, 0x200, 40, 25, 40, 14},
      {"BUTTON", IDC_ENABLED, 0x50010003, 0, 7, 45, 60, 10},
      {"Button", IDC_MODE_A, 0x50030009, 0, 7, 60, 50, 10},
      {"BUTTON", IDC_MODE_B, 0x50000009, 0, 60, 60, 50, 10},
      {"LISTBOX", IDC_LIST, 0x50A00003, 0, 120, 40, 70, 50},
      {"BUTTON", 1, 0x50010001, 0, 40, 100, 50, 14},
      {"BUTTON", 2, 0x50010000, 0, 110, 100, 50, 14},
  };
  ASSERT_EQ(dialog->items.size(), std::size(expected));
  for (size_t k = 0; k < std::size(expected); ++k) {
    SCOPED_TRACE(k);
    const DialogItem& item = dialog->items[k];
    EXPECT_EQ(item.className, expected[k].className);
    EXPECT_EQ(item.id, expected[k].id);
    EXPECT_EQ(item.style, expected[k].style);
    EXPECT_EQ(item.exStyle, expected[k].exStyle);
    EXPECT_EQ(item.x, expected[k].x);
    EXPECT_EQ(item.y, expected[k].y);
    EXPECT_EQ(item.cx, expected[k].cx);
    EXPECT_EQ(item.cy, expected[k].cy);
  }
  EXPECT_EQ(dialog->items[3].text, Bytes({0xC6, 0xF4, 0xD3, 0xC3, '(', '&', 'E', ')'}));  // 启用(&E)
}

TEST(ScriptResources, MenuTreeAndItsBinaryForm) {
  const MenuTemplate* menu = FindMenu(MAKEINTRESOURCE(IDR_MAIN));
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->items.size(), 2u);
  const MenuItem& file = menu->items[0];
  EXPECT_EQ(file.flags, static_cast<UINT>(MF_POPUP));
  ASSERT_EQ(file.children.size(), 3u);
  EXPECT_EQ(file.children[0].id, static_cast<UINT>(ID_FILE_SAVE2));
  EXPECT_EQ(file.children[0].text, "保存(&S)\tCtrl+S");
  EXPECT_EQ(file.children[1].flags, static_cast<UINT>(MF_SEPARATOR));
  EXPECT_EQ(file.children[2].id, 0xE141u);  // ID_APP_EXIT, a built-in name
  EXPECT_EQ(file.children[2].flags, static_cast<UINT>(MF_GRAYED));
  const MenuItem& view = menu->items[1];
  EXPECT_EQ(view.children[0].flags, static_cast<UINT>(MF_CHECKED));
  ASSERT_EQ(view.children[1].children.size(), 1u);
  EXPECT_EQ(view.children[1].children[0].id, static_cast<UINT>(ID_VIEW_ZOOM));

  // FindResource(RT_MENU): version and offset, then flag word, id unless a pop-up, UTF-16 caption.
  HRSRC found = FindResource(nullptr, MAKEINTRESOURCE(IDR_MAIN), RT_MENU);
  ASSERT_NE(found, nullptr);
  const auto* words = static_cast<const WORD*>(LockResource(LoadResource(nullptr, found)));
  ASSERT_NE(words, nullptr);
  EXPECT_EQ(words[0], 0);
  EXPECT_EQ(words[1], 0);
  EXPECT_EQ(words[2], MF_POPUP);  // 文件(&F), not the last at its level
  const WORD caption[] = {0x6587, 0x4EF6, '(', '&', 'F', ')', 0};
  EXPECT_EQ(std::memcmp(words + 3, caption, sizeof caption), 0);
  // The last top-level item carries MF_END; walk to it and check the end of the whole form.
  DWORD size = SizeofResource(nullptr, found);
  std::vector<WORD> all(words, words + size / 2);
  // ... 放大 is the very last item: flags MF_END, id, caption, at the end of the form.
  const WORD zoomTail[] = {MF_END, ID_VIEW_ZOOM, 0x653E, 0x5927, 0};
  ASSERT_GE(all.size(), std::size(zoomTail));
  EXPECT_EQ(std::memcmp(all.data() + all.size() - std::size(zoomTail), zoomTail, sizeof zoomTail), 0);
}

TEST(ScriptResources, AcceleratorEntries) {
  const AcceleratorTable* table = FindAccelerators(MAKEINTRESOURCE(IDR_MAIN));
  ASSERT_NE(table, nullptr);
  struct Row {
    BYTE fVirt;
    WORD key;
    WORD cmd;
  } expected[] = {
      {FVIRTKEY | FCONTROL | FNOINVERT, 'S', ID_FILE_SAVE2},  // Ctrl+S
      {FVIRTKEY, 0x74, ID_VIEW_GRID},                          // F5
      {0, 0x1A, ID_VIEW_ZOOM},                                 // "^Z": the character Ctrl+Z types
      {FALT, 'g', ID_VIEW_GRID},
  };
  ASSERT_EQ(table->entries.size(), std::size(expected));
  for (size_t k = 0; k < std::size(expected); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(table->entries[k].fVirt, expected[k].fVirt);
    EXPECT_EQ(table->entries[k].key, expected[k].key);
    EXPECT_EQ(table->entries[k].cmd, expected[k].cmd);
  }
}

TEST(ScriptResources, StringsAreGbkBytesAndLoadStringNeverSplitsACharacter) {
  char buffer[64];
  int length = LoadString(nullptr, IDS_GREETING, buffer, sizeof buffer);
  std::string expected = Bytes({0xBB, 0xB6, 0xD3, 0xAD}) + "使用 \"电力监控\"\n第二行";
  EXPECT_EQ(std::string(buffer, static_cast<size_t>(length)), expected);
  // Room for 4 bytes: 欢 whole, 迎 would be split and is left out.
  EXPECT_EQ(LoadString(nullptr, IDS_GREETING, buffer, 4), 2);
  EXPECT_EQ(std::string(buffer), Bytes({0xBB, 0xB6}));
  EXPECT_EQ(LoadString(nullptr, 4242, buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "");
}

TEST(ScriptResources, BitmapPixelsAndIcon) {
  HBITMAP bitmap = LoadBitmap(nullptr, MAKEINTRESOURCE(IDB_SWATCH));
  ASSERT_NE(bitmap, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 1, 0), RGB(0, 255, 0));
  EXPECT_EQ(GetPixel(dc, 2, 0), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(dc, 0, 1), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dc, 2, 1), RGB(128, 128, 128));
  SelectObject(dc, old);
  DeleteObject(bitmap);

  HICON icon = LoadIcon(nullptr, MAKEINTRESOURCE(IDI_STATION));
  ASSERT_NE(icon, nullptr);
  HBITMAP canvas = CreateBitmap(16, 16, 1, 32, nullptr);
  old = SelectObject(dc, canvas);
  DrawIconEx(dc, 0, 0, icon, 16, 16, 0, nullptr, DI_NORMAL);
  EXPECT_EQ(GetPixel(dc, 2, 8), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 13, 8), RGB(0, 0, 255));
  SelectObject(dc, old);
  DeleteObject(canvas);
  DestroyIcon(icon);
  DeleteDC(dc);
  EXPECT_EQ(LoadBitmap(nullptr, MAKEINTRESOURCE(999)), nullptr);
}

TEST(ScriptResources, ProgramComesBeforeCompatsOwnTable) {
  const std::string* caption = FindString(COMPAT_IDS_DEFAULT_CAPTION);
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(*caption, "测试提示");
  const std::string* parse = FindString(AFX_IDP_PARSE_INT);  // only in compat's own table
  ASSERT_NE(parse, nullptr);
  EXPECT_EQ(*parse, "请输入一个整数。");
}

// The plug-in holds dialog 262 too: the resource handle decides which one is found.
TEST(ScriptResources, ResourceHandleChoosesThePluginsTemplate) {
  // Libraries are built in lib/ beside the programs' bin/.
  std::string path = compat::ProgramFolder() + "/../lib/libres_test_plugin.so";
  HMODULE plugin = LoadLibrary(path.c_str());
  ASSERT_NE(plugin, nullptr);
  auto anchor = reinterpret_cast<const void* (*)()>(GetProcAddress(plugin, "ResTestPluginAnchor"));
  ASSERT_NE(anchor, nullptr);
  EXPECT_EQ(ModuleHandleOf(anchor()), static_cast<HINSTANCE>(plugin));

  const DialogTemplate* program = FindDialog(IDD_RUNTIME);
  ASSERT_NE(program, nullptr);
  EXPECT_EQ(program->cx, 200);  // the program comes before loaded libraries

  SetResourceHandle(plugin);
  const DialogTemplate* page = FindDialog(IDD_RUNTIME);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->cx, 120);
  EXPECT_EQ(page->items.at(0).text, "插件页");
  EXPECT_EQ(ModuleOfResource(page), static_cast<HINSTANCE>(plugin));
  EXPECT_EQ(*FindString(IDS_PLAIN), "plug-in");
  EXPECT_EQ(*FindString(IDS_ONLY_PROGRAM), "程序");  // what the plug-in lacks comes from the program
  SetResourceHandle(nullptr);
  EXPECT_EQ(*FindString(IDS_PLAIN), "plain");
  // An explicit module goes first without touching the resource handle.
  EXPECT_EQ(*FindString(IDS_PLAIN, plugin), "plug-in");

  EXPECT_TRUE(FreeLibrary(plugin));
  EXPECT_EQ(FindDialog(IDD_RUNTIME, plugin)->cx, 200);  // unloaded: its table is gone
}

TEST(ScriptResources, TablesRegisteredByHandFollowTheSameChain) {
  static ModuleResources extra;
  extra.module = "by hand";
  extra.strings[60001] = "hand";
  MenuTemplate menu;
  menu.name = ResName("POPUPS");
  menu.items.push_back(MenuItem{"x", 5, 0, {}});
  extra.menus.push_back(menu);
  RegisterModuleAs(&extra, nullptr);
  EXPECT_EQ(*FindString(60001), "hand");
  EXPECT_NE(FindMenu("popups"), nullptr);  // names compare without case
  EXPECT_NE(FindMenu("#128"), nullptr);    // "#n" is the number n
  UnregisterModule(&extra);
  EXPECT_EQ(FindString(60001), nullptr);
}

}  // namespace
