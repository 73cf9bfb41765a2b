/*
 * Keeps the runtime's shared tables in fixed arrays and checks each index before use, answering a
 * bad one with a neutral result such as -1, null or "Overflow". Display variables and subscription
 * slots each have their own lock; the window and dialog tables have none. Windows are only
 * referenced, whereas control dialogs still in the table are deleted with it.
 */
#include "Wardeck/Registries.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "compat/gbk.h"
#include "compat/wnd/wnd.h"

// Lookup goes by code, not by position. Some names end in blanks, which are returned with them.
const CommandTypeRow CommandTypeTable[25] = {
    {1, "离散控制"},   {2, "升降控制"},         {3, "遥控返校"},       {4, "遥控结果"},
    {5, "升降结果"},   {6, "前置机YK返校"},     {7, "人工置入"},       {8, "使不活动"},
    {9, "激活"},       {10, "标志牌操作"},      {11, "撤消挂牌  "},    {12, "旁路替代"},
    {13, "取消旁路替代"}, {14, "停止闪烁 "},    {15, "禁止报警"},      {16, "许可报警"},
    {17, "切换通道"},  {18, "保护事件"},        {19, "生事项"},        {20, "启动事故追忆"},
    {21, "报警服务"},  {22, "清开关事故跳闸次数"}, {23, "清设备变位次数"}, {24, "发布报警"},
    {25, "厂站操作"},
};

namespace wardeck {

namespace {
constexpr const char* kOverflow = "Overflow";
bool InRange(int n, int count) { return n >= 0 && n < count; }
}  // namespace

// The block comes from calloc, so it has to go back through free rather than delete.
void Registries::FreeMemory::operator()(char* memory) const { std::free(memory); }

Registries::Registries() : varText_(static_cast<char*>(std::calloc(kVarCount, kVarTextSize))) {
  if (!varText_) throw std::bad_alloc();
  std::memset(varInt_, 0, sizeof varInt_);
  for (CWnd*& w : windows_) w = nullptr;
  for (CWnd*& d : controlDialogs_) d = nullptr;
  std::memset(slots_, 0, sizeof slots_);
  std::memset(platformValues_, 0, sizeof platformValues_);
}

Registries::~Registries() { DeleteControlDialogs(); }

void Registries::SetVarInt(int n, int value) {
  if (!InRange(n, kVarCount)) return;
  std::lock_guard<std::mutex> lock(varLock_);
  varInt_[n] = value;
}

int Registries::GetVarInt(int n) const {
  if (!InRange(n, kVarCount)) return -1;
  std::lock_guard<std::mutex> lock(varLock_);
  return varInt_[n];
}

void Registries::SetVarStr(int n, const char* text) {
  if (!InRange(n, kVarCount)) return;
  std::lock_guard<std::mutex> lock(varLock_);
  gbk::CopyToField(VarText(n), kVarTextSize, text != nullptr ? text : "");
}

const char* Registries::GetVarStr(int n) const {
  if (!InRange(n, kVarCount)) return kOverflow;
  // Points into the live table without taking the lock, so a later SetVarStr for the same index
  // changes the text behind the pointer.
  return VarText(n);
}

std::string Registries::CopyVarStr(int n) const {
  if (!InRange(n, kVarCount)) return kOverflow;
  std::lock_guard<std::mutex> lock(varLock_);
  return gbk::FieldText(VarText(n), kVarTextSize);
}

int Registries::RegisterWnd(CWnd* window, int kind) {
  if (window == nullptr || !InRange(kind, kWindowKinds)) return -1;
  for (int i = 0; i < kWindowsPerKind; ++i) {
    // Each kind owns five neighbouring places: kind 2 has 10 to 14. The place in the whole table
    // is returned, or -1 when the kind is full.
    int at = kind * kWindowsPerKind + i;
    if (windows_[at] == nullptr) {
      windows_[at] = window;
      ++windowCount_;
      return at;
    }
  }
  return -1;
}

void Registries::UnregisterWnd(CWnd* window, int kind) {
  if (window == nullptr || !InRange(kind, kWindowKinds)) return;
  for (int i = 0; i < kWindowsPerKind; ++i) {
    int at = kind * kWindowsPerKind + i;
    // Clears one place per call, so a window registered twice must be unregistered twice.
    if (windows_[at] == window) {
      windows_[at] = nullptr;
      --windowCount_;
      return;
    }
  }
}

int Registries::GetWndCount(int kind) const {
  if (!InRange(kind, kWindowKinds)) return 0;
  int count = 0;
  for (int i = 0; i < kWindowsPerKind; ++i) count += windows_[kind * kWindowsPerKind + i] != nullptr;
  return count;
}

CWnd* Registries::GetControlDlg(int n) const { return InRange(n, kControlDialogs) ? controlDialogs_[n] : nullptr; }

void Registries::SetControlDlg(int n, CWnd* dialog) {
  // The dialog replaced here is not deleted; the table deletes only what it holds at the end.
  if (InRange(n, kControlDialogs)) controlDialogs_[n] = dialog;
}

void Registries::DeleteControlDialogs() {
  for (CWnd*& d : controlDialogs_) {
    delete d;
    // Nulling the entry makes a second call harmless, as the destructor calls this again.
    d = nullptr;
  }
}

int Registries::AllocSubscriptionSlot() {
  std::lock_guard<std::mutex> lock(slotLock_);
  // Slots 0 and 1 are never handed out, which leaves 2 to 127.
  for (int n = 2; n < kSubscriptionSlots; ++n) {
    if (slots_[n] == 0) {
      slots_[n] = 1;
      return n;
    }
  }
  return -1;
}

void Registries::FreeSubscriptionSlot(int n) {
  // Also ignores the -1 of a failed allocation.
  if (n < 1 || n >= kSubscriptionSlots) return;
  std::lock_guard<std::mutex> lock(slotLock_);
  slots_[n] = 0;
}

int Registries::GetPlatformValue(int n) const { return n >= 1 && n < kPlatformValues ? platformValues_[n] : 0; }

int Registries::GetClickScreen() {
  // The cut is stored: a screen set to 9 reads as 7 from then on.
  if (clickScreen_ > 7) clickScreen_ = 7;
  return clickScreen_;
}

CString Registries::GetCommandTypeName(int code) {
  for (const CommandTypeRow& row : CommandTypeTable) {
    if (static_cast<int>(row.code) == code) return CString(row.name);
  }
  // An unknown code gives an empty name.
  return CString();
}

}  // namespace wardeck
