// Accident recall: the recorded disturbances of a chosen day, replayed one section a second into
// the base display window of the first screen, which shows them instead of live values while it
// is in data mode 9. Modal, opened by the view's command "事故返演". The table and curve of the
// selected event open from its buttons (PdrDataDlg.h).
#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "afxcmn.h"
#include "afxdlg.h"
#include "compat/collections.h"

class CGWnd;

// One recorded event (a row of rk_pdrDESCRIPTION).
#pragma pack(push, 4)
struct STRUCT_PDRINFO {
  char breakerCode[24];
  int32_t timeStamp;      // time of the last section
  int32_t preSection;
  int32_t groupNo;
  int32_t postSection;
  int32_t period;         // seconds between sections
  char reason[40];
};
#pragma pack(pop)
static_assert(sizeof(STRUCT_PDRINFO) == 84, "recall records are 84 bytes");

namespace wardeck_curves {
// Largest pre- or post-section count a recall may have to be played or shown.
constexpr int kMaxRecallSections = 3600;
// True when the event's section counts can be played (neither negative nor absurd).
bool IsPlayableRecall(const STRUCT_PDRINFO& info);
// Time of section s of the event.
long SectionTime(const STRUCT_PDRINFO& info, int section);
}  // namespace wardeck_curves

class CPdrRecallDlg : public CDialog {
 public:
  enum { IDD = 167 };
  enum State { kStopped = 0, kPlaying = 1, kPaused = 2 };

  explicit CPdrRecallDlg(CWnd* parent = nullptr);
  ~CPdrRecallDlg() override;

  // The view's command: runs the dialog modally with no parent.
  static INT_PTR Run();

  void LoadRecallList();
  void ShowSelectedRecall();

  // What the table and curve dialogs read: the recall list and the list box's selection.
  const CArray<STRUCT_PDRINFO, const STRUCT_PDRINFO&>& GetRecallList() const { return m_RecallList; }
  int GetSelectedIndex() const;
  // The selected event when it lies inside the recall list, else null.
  const STRUCT_PDRINFO* GetSelectedRecall() const;

  int IsPlaying() const { return m_bPlaying; }
  int GetPosition() const { return m_nPosition; }
  int GetState() const { return m_nState; }
  CListBox& GetListBox() { return m_List; }
  CSliderCtrl& GetSlider() { return m_Slider; }
  // The display window put into data mode 9 by this replay (null before the first play).
  CGWnd* GetRecallWnd() const { return m_pRecallWnd; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

  afx_msg void OnPlay();
  afx_msg void OnPause();
  afx_msg void OnStop();
  afx_msg void OnTable();
  afx_msg void OnCurve();
  afx_msg void OnExit();
  afx_msg void OnDateTimeChange(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnSelChange();
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnClose();
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  void EnableItem(int id, BOOL enable);
  void EndReplay();
  void PlaySection();
  // The remembered recall window while it is still a live display window, else null.
  CGWnd* LiveRecallWnd() const;
  // Stops the timer and gives the recall window back to live values.
  void RestoreLive();

  CArray<STRUCT_PDRINFO, const STRUCT_PDRINFO&> m_RecallList;
  int m_bPlaying = 0;
  int m_nPosition = 0;
  int m_nCurrent = 0;
  int m_nState = kStopped;
  CSliderCtrl m_Slider;
  CDateTimeCtrl m_Picker;
  CListBox m_List;
  CGWnd* m_pRecallWnd = nullptr;   // not owned
  HWND m_hRecallWnd = nullptr;     // its handle, to tell it from a later window at the same address
  int m_bTimer = 0;
  // Points of the current event already logged as recorded with a type no display can show.
  std::set<std::string> m_LoggedUnplayable;
};
