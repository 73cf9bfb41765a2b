// Module resources in memory. This header is the contract between the resource compiler
// (tools/rescomp writes code that fills these forms), the dialogs (compat_dlg) and the menus
// (compat_menu): all three read and write resources only through the types and functions here.
//
// Each program, library or plug-in carries its own table, compiled in from res/<Module>.rc and
// registered when the module is loaded (unregistered when it is unloaded). Every lookup walks one
// chain: the module of the resource handle (AfxSetResourceHandle), the program, loaded libraries
// in load order, compat's own table. Numbers are unique per module only, so the first module of
// the chain that holds the number wins. Texts are GBK bytes.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "compat/wintypes.h"

#ifndef MAKEINTRESOURCE
#define MAKEINTRESOURCE(i) (reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(i))))
#define IS_INTRESOURCE(r) ((reinterpret_cast<ULONG_PTR>(r) >> 16) == 0)
#endif

// Menu item flags, as templates store them and the menu functions take them.
#ifndef MF_POPUP
#define MF_INSERT 0x00000000L
#define MF_CHANGE 0x00000080L
#define MF_APPEND 0x00000100L
#define MF_DELETE 0x00000200L
#define MF_REMOVE 0x00001000L
#define MF_BYCOMMAND 0x00000000L
#define MF_BYPOSITION 0x00000400L
#define MF_SEPARATOR 0x00000800L
#define MF_ENABLED 0x00000000L
#define MF_GRAYED 0x00000001L
#define MF_DISABLED 0x00000002L
#define MF_UNCHECKED 0x00000000L
#define MF_CHECKED 0x00000008L
#define MF_USECHECKBITMAPS 0x00000200L
#define MF_STRING 0x00000000L
#define MF_BITMAP 0x00000004L
#define MF_OWNERDRAW 0x00000100L
#define MF_POPUP 0x00000010L
#define MF_MENUBARBREAK 0x00000020L
#define MF_MENUBREAK 0x00000040L
#define MF_UNHILITE 0x00000000L
#define MF_HILITE 0x00000080L
#define MF_DEFAULT 0x00001000L
#define MF_SYSMENU 0x00002000L
#define MF_HELP 0x00004000L
#define MF_RIGHTJUSTIFY 0x00004000L
#define MF_MOUSESELECT 0x00008000L
#define MF_END 0x00000080L
#endif

// Accelerator entries, as templates store them and CreateAcceleratorTable takes them.
#ifndef FVIRTKEY
#define FVIRTKEY 0x01
#define FNOINVERT 0x02
#define FSHIFT 0x04
#define FCONTROL 0x08
#define FALT 0x10
struct ACCEL {
  BYTE fVirt;  // FVIRTKEY (key is a virtual key) and the FSHIFT/FCONTROL/FALT it needs
  WORD key;    // a virtual key, or a character code without FVIRTKEY
  WORD cmd;
};
typedef ACCEL* LPACCEL;
#endif

// Standard resource types, for FindResource.
#ifndef RT_CURSOR
#define RT_CURSOR MAKEINTRESOURCE(1)
#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_ICON MAKEINTRESOURCE(3)
#define RT_MENU MAKEINTRESOURCE(4)
#define RT_DIALOG MAKEINTRESOURCE(5)
#define RT_STRING MAKEINTRESOURCE(6)
#define RT_ACCELERATOR MAKEINTRESOURCE(9)
#define RT_GROUP_CURSOR MAKEINTRESOURCE(12)
#define RT_GROUP_ICON MAKEINTRESOURCE(14)
#define RT_TOOLBAR MAKEINTRESOURCE(241)
#endif

namespace compat::res {

// A resource's name: a number (MAKEINTRESOURCE) or a text compared without ASCII case.
struct ResName {
  UINT id = 0;       // used when name is empty
  std::string name;  // GBK

  ResName() = default;
  ResName(UINT number) : id(number) {}  // NOLINT: numbers are the usual names
  ResName(const char* text);            // MAKEINTRESOURCE values become numbers; "#12" is 12
  bool IsNumber() const { return name.empty(); }
  bool Matches(const ResName& other) const;
  std::string ToString() const;  // "#12" or the name, for log lines
};

struct MenuItem {
  std::string text;  // GBK; '&' marks the mnemonic, '\t' starts the shortcut text; empty for a separator
  UINT id = 0;       // command id; 0 for pop-ups and separators
  UINT flags = 0;    // MF_POPUP, MF_SEPARATOR, MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_MENUBREAK, MF_MENUBARBREAK, MF_HELP
  std::vector<MenuItem> children;  // a pop-up's items
};

struct MenuTemplate {
  ResName name;
  std::vector<MenuItem> items;  // the bar (or the one pop-up holder) in order
};

struct AcceleratorTable {
  ResName name;
  std::vector<ACCEL> entries;
};

struct DialogItem {
  std::string className;  // as written: "BUTTON", "EDIT", "STATIC", "LISTBOX", "COMBOBOX", "SCROLLBAR" or any class name
  std::string text;       // GBK caption (for SS_ICON/SS_BITMAP given by name: the image's name)
  UINT imageId = 0;       // SS_ICON/SS_BITMAP/BS_ICON given by number: the image's number (text stays empty)
  UINT id = 0;            // 0xFFFF (IDC_STATIC written as -1) for items nobody addresses
  DWORD style = 0;        // complete: WS_CHILD | WS_VISIBLE and the statement's defaults included
  DWORD exStyle = 0;
  short x = 0, y = 0, cx = 0, cy = 0;  // dialog units
};

struct DialogTemplate {
  ResName name;
  DWORD style = 0;  // complete, DS_SETFONT included when the script gives a FONT
  DWORD exStyle = 0;
  short x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  std::string caption;                 // GBK
  ResName menu;                        // id 0 and no name: none
  std::string className;               // empty: the dialog class
  std::string fontFace;                // GBK, e.g. "宋体"; empty: the system font
  WORD fontPointSize = 0;
  WORD fontWeight = 0;
  BYTE fontItalic = 0;
  BYTE fontCharset = 0;
  std::vector<DialogItem> items;  // in tab (and creation) order
};

// BITMAP: the whole .bmp file (file header included); ICON and CURSOR: the whole .ico/.cur file.
struct ImageResource {
  ResName name;
  std::string bytes;
};

struct ToolbarTemplate {
  ResName name;
  WORD buttonWidth = 16, buttonHeight = 15;
  std::vector<UINT> buttons;  // command ids in order; 0 is a separator
};

// One module's table. The compiler's output builds one and registers it.
struct ModuleResources {
  std::string module;  // a name for log lines, e.g. the script's file name
  std::vector<DialogTemplate> dialogs;
  std::vector<MenuTemplate> menus;
  std::vector<AcceleratorTable> accelerators;
  std::map<UINT, std::string> strings;  // GBK
  std::vector<ImageResource> bitmaps;
  std::vector<ImageResource> icons;
  std::vector<ImageResource> cursors;
  std::vector<ToolbarTemplate> toolbars;
};

// Registers `table` (kept by address: it must outlive its registration) as the resources of the
// module that holds the address `anchor` (the compiled table passes itself). A table of the module
// that holds compat_res itself is compat's own and comes last in the chain. A null anchor stands
// for the program. Registering the same table twice is ignored.
void RegisterModule(const ModuleResources* table, const void* anchor);
// The same, for an explicit module handle (tests; a library's handle from LoadLibrary).
void RegisterModuleAs(const ModuleResources* table, HINSTANCE module);
void UnregisterModule(const ModuleResources* table);

// What the compiled table holds: registers on load, unregisters on unload.
class ModuleRegistration {
 public:
  ModuleRegistration(const ModuleResources* table, const void* anchor) : table_(table) {
    RegisterModule(table, anchor);
  }
  ~ModuleRegistration() { UnregisterModule(table_); }
  ModuleRegistration(const ModuleRegistration&) = delete;
  ModuleRegistration& operator=(const ModuleRegistration&) = delete;

 private:
  const ModuleResources* table_;
};

// The handle of the module that holds `address` (null for the program itself): what LoadLibrary
// returns for that module, and what AfxSetResourceHandle takes.
HINSTANCE ModuleHandleOf(const void* address);

// The module searched first (AfxSetResourceHandle keeps it here); null: start with the program.
void SetResourceHandle(HINSTANCE module);
HINSTANCE ResourceHandle();

// Lookups along the chain. `first`, when not null, is searched before the chain (a module handle
// passed to LoadString and the like); otherwise the resource handle starts it. The pointers stay
// valid while their module stays loaded. Not found: null, no log line (callers log with context).
const DialogTemplate* FindDialog(const ResName& name, HINSTANCE first = nullptr);
const MenuTemplate* FindMenu(const ResName& name, HINSTANCE first = nullptr);
const AcceleratorTable* FindAccelerators(const ResName& name, HINSTANCE first = nullptr);
const std::string* FindString(UINT id, HINSTANCE first = nullptr);
const ImageResource* FindBitmap(const ResName& name, HINSTANCE first = nullptr);
const ImageResource* FindIcon(const ResName& name, HINSTANCE first = nullptr);
const ImageResource* FindCursor(const ResName& name, HINSTANCE first = nullptr);
const ToolbarTemplate* FindToolbar(const ResName& name, HINSTANCE first = nullptr);

// The module (as ModuleHandleOf gives it) whose table a found resource belongs to; null for the
// program or an unknown pointer.
HINSTANCE ModuleOfResource(const void* resource);

// Menu templates in the standard binary form (version and offset words, then per item a flag word,
// an id word unless MF_POPUP, a zero-terminated UTF-16 caption; MF_END on each level's last item),
// as FindResource(RT_MENU) hands it out.
std::vector<BYTE> EncodeMenuTemplate(const MenuTemplate& menu);

}  // namespace compat::res

// ---- The resource functions of the platform, on the chain above ----
struct HRSRC__ {
  int unused;
};
typedef HRSRC__* HRSRC;

// RT_MENU (the binary form above), RT_BITMAP (the DIB: the .bmp file without its file header),
// RT_ICON/RT_GROUP_ICON and RT_CURSOR/RT_GROUP_CURSOR (the whole file), RT_TOOLBAR (version 1,
// width, height, count, then the ids, all words), RT_STRING (a block of 16 counted UTF-16 strings).
// `module` null: the chain; otherwise that module first.
HRSRC FindResource(HINSTANCE module, LPCSTR name, LPCSTR type);
HGLOBAL LoadResource(HINSTANCE module, HRSRC resource);
void* LockResource(HGLOBAL data);
DWORD SizeofResource(HINSTANCE module, HRSRC resource);
BOOL FreeResource(HGLOBAL data);
// Copies string `id` (GBK, cut to fit and always terminated); returns its length, 0 when missing.
int LoadString(HINSTANCE module, UINT id, LPSTR buffer, int bufferMax);
#define LoadStringA LoadString
#define FindResourceA FindResource
