// The control dialogs, each a thin class on CBaseOstrum (one source file each under src/dialogs).
// Slot and template: where the runtime keeps the dialog and what it creates it from.
#pragma once

#include <string>
#include <vector>

#include "Ostrum/BaseOstrum.h"
#include "Ostrum/TagDb.h"

namespace ostrum {
// The tags of a device from a dialog that acts on one of its points (the device window's control
// and manual-set dialogs): the tag dialog, modal, over parent; tags null reads the tag database
// anew. Nothing without a device.
void ShowDeviceTags(CWnd* parent, CTagDb* tags, const std::string& device);
}  // namespace ostrum

// Remote control (slot 3, template 4506): choose off or on, execute DiscreteControl. A manual-set
// part (set to a state by hand, end the manual value) sits below the control part.
class CMMIYKDlg : public CBaseOstrum {
 public:
  explicit CMMIYKDlg(CWnd* parent = nullptr, CWnd* displayWnd = nullptr);
  void SetRelYxFlag(BYTE flag) { relYx_ = flag; }  // show the related device's status point too
  void SetPara1(const char* device);
  void SetTagPara(CTagDb* tags) { tags_ = tags; }
  void SetPowerFlag(int flag) { power_ = flag; }
  void SetGroundFlag(int flag) { ground_ = flag; }
  void SetWnd(CWnd* window) { wnd_ = window; }
  // The set right without the control right: the control part is hidden.
  void SetHideControls();
  // The control right without the set right: the manual-set part is disabled (1) or enabled (0).
  void SetRgzwDisabled(int disabled);
  // 2 when the model asks for a supervisor for this point's control, 1 for a confirmation, 0 none.
  int GetSuperviseFlag() const { return supervise_; }
  void SetSuperviseMan(const char* name);
  // Refreshes the current value and the enabling of the buttons.
  void UpdateDlgShowState();
  // True while a control waits for its reply (execute is disabled meanwhile).
  bool GetCurrentYKStatus() const { return IsWaiting(); }

 protected:
  CMMIYKDlg(UINT templateId, CWnd* parent);
  ostrum::PointKind Kind() const override { return ostrum::PointKind::DigitalOutput; }
  int StateValue() const override { return OSTRUM_STATE_REMOTE; }
  void OnPrepared() override;
  void OnButton(UINT id) override;
  void OnWaitEnded(bool replied, bool success) override;
  // The control type DiscreteControl is sent with.
  virtual int ControlType() const { return 5; }

  BYTE relYx_ = 0;
  CTagDb* tags_ = nullptr;
  int power_ = 0, ground_ = 0;
  CWnd* wnd_ = nullptr;
  int supervise_ = 0;
  bool hideControls_ = false, rgzwDisabled_ = false;
  std::string table_;
};

// Digital output (slot 17, template 4534): the remote-control dialog sending an output command.
class CMMIYKDODlg : public CMMIYKDlg {
 public:
  explicit CMMIYKDODlg(CWnd* parent = nullptr);

 protected:
  int StateValue() const override { return OSTRUM_STATE_DIGITAL_OUTPUT; }
  int ControlType() const override { return 4; }
};

// Raise/lower (slot 8, template 4505): raise or lower an analog output by the amount typed. The
// current value shown follows the point's live value once a second while the dialog shows.
class CMMIYTDlg : public CBaseOstrum {
 public:
  explicit CMMIYTDlg(CWnd* parent = nullptr);
  int GetSuperviseFlag() const { return supervise_; }
  void SetSuperviseMan(const char* name);
  // The line of the current value and the point's range, read now.
  void ShowCurrentValue();

 protected:
  CMMIYTDlg(UINT templateId, CWnd* parent);
  ostrum::PointKind Kind() const override { return ostrum::PointKind::AnalogOutput; }
  int StateValue() const override { return OSTRUM_STATE_RAISE_LOWER; }
  BOOL OnInitDialog() override;
  void OnPrepared() override;
  void OnButton(UINT id) override;
  void OnWaitEnded(bool replied, bool success) override;
  // The number typed, checked; false with the message shown.
  bool ReadValue(float& value);
  afx_msg void OnTimer(UINT_PTR id);
  DECLARE_MESSAGE_MAP()

  int supervise_ = 0;
};

// Set-point (slot 18, template 4535): the value typed, within the point's limits, set at once.
class CMMIYTAODlg : public CMMIYTDlg {
 public:
  explicit CMMIYTAODlg(CWnd* parent = nullptr);

 protected:
  int StateValue() const override { return OSTRUM_STATE_SET_POINT; }
  void OnButton(UINT id) override;
};

// Manual entry of a digital point's state, and its end: the base of the substitution and
// manual-set dialogs.
class CManualStateDlg : public CBaseOstrum {
 public:
  using CBaseOstrum::CBaseOstrum;

 protected:
  ostrum::PointKind Kind() const override { return ostrum::PointKind::Digital; }
  void OnPrepared() override;
  void OnButton(UINT id) override;
  void OnWaitEnded(bool replied, bool success) override;
  // The line "当前状态: ..." from the point's value and status as they are now.
  void ShowCurrentState();
  std::string table_;
};

// Digital substitution (slot 1, template 4503).
class CMMIYXZRDlg : public CManualStateDlg {
 public:
  explicit CMMIYXZRDlg(CWnd* parent = nullptr);
};

// Manual set with the point's state texts (slot 19, template 4540).
class CMMIRGZWDlg : public CManualStateDlg {
 public:
  explicit CMMIRGZWDlg(CWnd* parent = nullptr);

 protected:
  int StateValue() const override { return OSTRUM_STATE_MANUAL_SET; }
};

// Lock a measured value (slot 2, template 4501): enter a value by hand, or end it.
class CMMIYCZRDlg : public CBaseOstrum {
 public:
  explicit CMMIYCZRDlg(CWnd* parent = nullptr);

 protected:
  ostrum::PointKind Kind() const override { return ostrum::PointKind::Analog; }
  void OnPrepared() override;
  void OnButton(UINT id) override;
};

// Tags (slot 4, template 4500): the device's tags, tag on and off.
class CMMITagDlg : public CBaseOstrum {
 public:
  explicit CMMITagDlg(CWnd* parent = nullptr);
  using CBaseOstrum::SetPara;
  // Before creation: the tag database to show types and tags from.
  void SetTagPara(CTagDb* tags) { tags_ = tags; }
  BYTE SetPara(const char* device);
  // Runs the dialog modally for a device (as the device window's control dialogs open it).
  INT_PTR RunFor(const std::string& device);
  void SetPowerFlag(int flag) { power_ = flag; }
  void SetGroundFlag(int flag) { ground_ = flag; }
  void SetWnd(CWnd* window) { wnd_ = window; }

 protected:
  ostrum::PointKind Kind() const override { return ostrum::PointKind::Device; }
  bool Accepts(const std::string& point, const std::string& device, std::string& why) override;
  BOOL OnInitDialog() override;
  void OnPrepared() override;
  void OnButton(UINT id) override;
  void OnWaitEnded(bool replied, bool success) override;

 private:
  void FillTags();
  CTagDb* Tags();
  std::string runFor_;  // the device of a modal run, taken when the dialog starts
  CTagDb* tags_ = nullptr;
  CTagDb ownTags_;  // when the caller gave none
  std::vector<TAGSIGN> shown_;
  int power_ = 0, ground_ = 0;
  CWnd* wnd_ = nullptr;
};

// Bypass (slot 7, template 4502): a list of points to bypass or restore.
class CMMIPLDlg : public CBaseOstrum {
 public:
  explicit CMMIPLDlg(CWnd* parent = nullptr);
  // Adds a point to the list (a point already listed or unknown is not added); 1 when added.
  int AddPlBreak(const char* code);

 protected:
  ostrum::PointKind Kind() const override { return ostrum::PointKind::Digital; }
  void OnPrepared() override;
  void OnButton(UINT id) override;

 private:
  std::vector<std::string> points_;
};

// Alarm inhibit and release (slot 10, template 4519) of an analog or digital point.
class CAlarmCtrl : public CBaseOstrum {
 public:
  explicit CAlarmCtrl(CWnd* parent = nullptr);
  using CBaseOstrum::SetPara;
  // flag 1 offers inhibit, 0 release.
  BYTE SetPara(const char* code, BYTE flag);

 protected:
  bool Accepts(const std::string& point, const std::string& device, std::string& why) override;
  void OnPrepared() override;
  void OnButton(UINT id) override;

 private:
  BYTE flag_ = 1;
  bool analog_ = false;
  std::string table_;
};

// Change-counter clear (slot 11, template 212).
class ManageKGBHDlg : public CBaseOstrum {
 public:
  explicit ManageKGBHDlg(CWnd* parent = nullptr);
  // The user the caller names is only shown: the command goes out as the logged-in user.
  BYTE setpara(const char* user, const char* code, const char* table);

 protected:
  ostrum::PointKind Kind() const override { return ostrum::PointKind::Digital; }
  void OnButton(UINT id) override;
};

// Sequence control (slot 9, template 4537): the listed controls one after another, each after the
// previous one's reply; a refused or failed one stops the rest.
class CSeqYkDlg : public CBaseOstrum {
 public:
  explicit CSeqYkDlg(CWnd* parent = nullptr);
  // Appends n entries (points unknown as digital outputs are left out); the number added.
  int AddObjs(const YKOBJNAME* objs, int n);
  int Count() const { return static_cast<int>(items_.size()); }
  // The entry being run (-1 when none).
  int Running() const { return running_; }

 protected:
  bool AsksConfirmation() const override { return true; }
  void OnButton(UINT id) override;
  void OnWaitEnded(bool replied, bool success) override;

 private:
  void SendNext();
  void FillList();
  std::vector<YKOBJNAME> items_;
  int running_ = -1;
};

// Protection dialogs (slots 12 to 14): read a setting group, set a value, reset a relay.
class CProtectionDlg : public CBaseOstrum {
 public:
  using CBaseOstrum::CBaseOstrum;
  // With a point: its device, when it is a protection device. With NULL: the list of protection
  // devices for the operator to pick from. Non-zero when there is a device to act on.
  int CreateDlgAccordingDev(const char* code);

 protected:
  int StateValue() const override { return OSTRUM_STATE_PROTECTION; }
  void OnButton(UINT id) override;
  virtual bool SendFor(const std::string& device) = 0;
  // Before a setting or a reset of the relay goes: the user and the area (a refusal shown and
  // logged), then the question about the tags hung on the device. False when it may not go.
  bool MayWriteTo(const std::string& device, std::uint16_t commandType);

 private:
  std::vector<std::string> devices_;
};

// Reads a setting group; once the read is answered with success, the group's values are listed
// ("<item>. <name>  <value> <unit>").
class CDlgGetPreValue : public CProtectionDlg {
 public:
  explicit CDlgGetPreValue(CWnd* parent = nullptr);
  // The lines of the values listed now.
  std::vector<std::string> ValueLines() const;

 protected:
  bool SendFor(const std::string& device) override;
  void OnWaitEnded(bool replied, bool success) override;

 private:
  int group_ = 0;
};

// Sets one value of a setting group, only after the operator confirmed the device, the group, the
// item (with its name and present value when the relay's table has them) and the value.
class CDlgSetPreValue : public CProtectionDlg {
 public:
  explicit CDlgSetPreValue(CWnd* parent = nullptr);

 protected:
  bool SendFor(const std::string& device) override;
};

class CDlgProtReset : public CProtectionDlg {
 public:
  explicit CDlgProtReset(CWnd* parent = nullptr);

 protected:
  bool SendFor(const std::string& device) override;
};

// Stored values (slot 15, template 4529): SetPara(code, 0) for an analog point, SetPara(0,
// device) for every analog point of a device, from the month typed (YYYYMM, this month first).
class CHisDataDlg : public CBaseOstrum {
 public:
  explicit CHisDataDlg(CWnd* parent = nullptr);
  int RowCount() const { return rows_; }

 protected:
  bool Accepts(const std::string& point, const std::string& device, std::string& why) override;
  void OnPrepared() override;
  void OnButton(UINT id) override;

 private:
  void Query();
  std::vector<std::string> codes_;
  int rows_ = 0;
};

// The watch (slot 5, template 4504), created at start-up and polled while no command dialog is:
// the commands waiting and the latest replies.
class CMMIYKXKDlg : public CBaseOstrum {
 public:
  explicit CMMIYKXKDlg(CWnd* parent = nullptr);
  void TimerProc() override;
};

// Kept for the slot table (16): nothing creates it; the base dialog with its own template.
class CHMIEPCDlg : public CBaseOstrum {
 public:
  explicit CHMIEPCDlg(CWnd* parent = nullptr);
};

// The channel-mode dialogs, modal and without parent: a channel of the front end's channel
// configuration (KVROOT/cfg/GastrelChannels.ini) and the mode to switch its outstation to
// (0 automatic, 1 main, 2 standby), sent as the channel-mode command on OK.
class CChannelModeDlg : public CBaseOstrum {
 public:
  CChannelModeDlg(UINT templateId, int defaultMode);

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  std::vector<int> units_;
  int defaultMode_;
};

class UniqueModeDlg : public CChannelModeDlg {
 public:
  UniqueModeDlg();
};
class MenualModeDlg : public CChannelModeDlg {
 public:
  MenualModeDlg();
};
class FocusModeDlg : public CChannelModeDlg {
 public:
  FocusModeDlg();
};

// Snapshots (modal, no parent): saves the screen as PNG under KVROOT/data/snapshot and lists the
// earlier ones.
class SnapOstrum : public CBaseOstrum {
 public:
  SnapOstrum();
  // Saves one now; the file's path (GBK system path), empty on failure.
  std::string TakeSnapshot();

 protected:
  BOOL OnInitDialog() override;
  void OnButton(UINT id) override;

 private:
  void FillList();
};

// Choice of items (modal, no parent): OK sets flags[i] to 1 for each chosen item i < count and
// writes nothing else.
class CDlgSelectItem : public CBaseOstrum {
 public:
  CDlgSelectItem(int count, const char* const* texts, int* flags);
  CDlgSelectItem(int count, CString* texts, int* flags);

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  std::vector<std::string> texts_;
  int* flags_;
};
