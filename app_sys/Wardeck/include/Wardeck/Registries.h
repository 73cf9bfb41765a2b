// The main frame's fixed-size tables shared by the runtime's windows, dialogs and display scripts:
// display variables, the window registry, the control-dialog slots, the subscription slots,
// platform values, the clicked screen and the SCADA command-type names.
//
// A bad index never touches memory outside a table. Display variables are guarded by a lock,
// since queued display scripts run on the script runner's thread; GetVarStr's pointer is for the
// user-interface thread, other threads use CopyVarStr.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "compat/cstring.h"
#include "compat/wintypes.h"

class CWnd;

struct CommandTypeRow {
  uint32_t code;
  char name[40];
};
// The SCADA command types, codes 1 to 25 in row order.
extern const CommandTypeRow CommandTypeTable[25];

namespace wardeck {

// The slots of the control-dialog table: the one dialog of each kind the runtime keeps, shared by
// every display window and opened again for each new point.
enum class ControlSlot : int {
  DigitalSubstitution = 1,  // manual entry of a digital point
  LockAnalog = 2,           // lock of a measured value
  RemoteControl = 3,
  Tag = 4,
  ControlPanel = 5,
  Bypass = 7,
  RaiseLower = 8,
  SequenceControl = 9,
  AlarmInhibit = 10,
  ChangeCount = 11,
  ProtectionGet = 12,       // 12 to 14: the protection commands read, set and reset, in order
  ProtectionSet = 13,
  ProtectionReset = 14,
  History = 15,
  DigitalOutput = 17,
  SetPoint = 18,
  ManualSet = 19,           // the device window's manual set
};

class Registries {
 public:
  static constexpr int kVarCount = 2048;
  static constexpr int kVarTextSize = 256;
  static constexpr int kWindowKinds = 5;
  static constexpr int kWindowsPerKind = 5;
  static constexpr int kControlDialogs = 20;
  static constexpr int kSubscriptionSlots = 128;
  static constexpr int kPlatformValues = 100;

  Registries();
  ~Registries();
  Registries(const Registries&) = delete;
  Registries& operator=(const Registries&) = delete;

  void SetVarInt(int n, int value);
  int GetVarInt(int n) const;
  void SetVarStr(int n, const char* text);
  const char* GetVarStr(int n) const;
  std::string CopyVarStr(int n) const;

  int RegisterWnd(CWnd* window, int kind);
  void UnregisterWnd(CWnd* window, int kind);
  int GetWndCount(int kind) const;
  int GetRegisteredCount() const { return windowCount_; }

  // Control dialogs are owned: DeleteControlDialogs (the main frame's destructor) deletes them.
  CWnd* GetControlDlg(int n) const;
  void SetControlDlg(int n, CWnd* dialog);
  CWnd* GetControlDlg(ControlSlot slot) const { return GetControlDlg(static_cast<int>(slot)); }
  void SetControlDlg(ControlSlot slot, CWnd* dialog) { SetControlDlg(static_cast<int>(slot), dialog); }
  void DeleteControlDialogs();

  int AllocSubscriptionSlot();
  void FreeSubscriptionSlot(int n);

  int GetPlatformValue(int n) const;

  void SetClickScreen(int screen) { clickScreen_ = screen; }
  int GetClickScreen();

  static CString GetCommandTypeName(int code);

 private:
  struct FreeMemory {
    void operator()(char* memory) const;
  };
  char* VarText(int n) const { return varText_.get() + static_cast<size_t>(n) * kVarTextSize; }

  mutable std::mutex varLock_;
  int varInt_[kVarCount];
  // kVarCount texts of kVarTextSize bytes: half a MiB from calloc, so pages no script writes to are
  // never touched.
  std::unique_ptr<char, FreeMemory> varText_;
  CWnd* windows_[kWindowKinds * kWindowsPerKind];
  int windowCount_ = 0;
  CWnd* controlDialogs_[kControlDialogs];
  std::mutex slotLock_;
  BYTE slots_[kSubscriptionSlots];
  int platformValues_[kPlatformValues];
  int clickScreen_ = 0;
};

}  // namespace wardeck
