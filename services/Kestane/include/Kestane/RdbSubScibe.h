// Kestane: subscriptions. Each subscription (an id) watches its units at its refresh period,
// queues the values that changed and posts RDB_NEWS_MESSAGE (WM_USER+500) with the id as wParam
// to its window; GetNews hands the queued changes over, GetVal reads them in order.
//
// The refresh period counts ticks of 100 ms (kTickMilliseconds): 1 watches every 100 ms, the
// display default 4 every 400 ms. Right after SetSubScibePara the current values of all units
// that exist are queued once; afterwards only changes are. A unit that changes several times
// before GetNews is queued once, with its latest value, at the place of its first change. One
// message is posted per batch of news: the next comes after GetNews took the batch.
// Changes are queued in the order a cycle sees them, which is not the order of the writes: a cycle
// reads the units one after another while writers go on, so of two units written at nearly the
// same time the one written later may be seen first.
#pragma once

#include <memory>

#include "Kestane/RdbNewsSink.h"
#include "Kestane/RdbTypes.h"

class CRdbSubScibe {
 public:
  static constexpr int kTickMilliseconds = 100;
  // CancelSubScibe with this id cancels every subscription of the object.
  static constexpr int kCancelAllId = 255;

  CRdbSubScibe();
  ~CRdbSubScibe();
  CRdbSubScibe(const CRdbSubScibe&) = delete;
  CRdbSubScibe& operator=(const CRdbSubScibe&) = delete;

  // Null uses the process default (RdbSetDefaultNewsSink).
  void SetNewsSink(RdbNewsSink* sink);

  // Subscribes count units under id, replacing the id's earlier units and news. dataMode is
  // kept for the caller and does not change what is delivered.
  int SetSubScibePara(int period, int count, const SRDB_PARAINFO* units, int id, HWND window, int dataMode);
  // Takes the queued changes of id over: their number (0 when none).
  int GetNews(int id);
  // Change n of those taken over: fills value and returns the index of its unit in the array
  // last given, or -1.
  int GetVal(int id, int n, SREALDB_VAR* value);
  int GetVal(int id, int n, SREALDB_VAR& value) { return GetVal(id, n, &value); }
  int GetFloatVal(int id, int n, float* value);
  int GetFloatVal(int id, int n, float& value) { return GetFloatVal(id, n, &value); }
  // No further messages or changes for id (kCancelAllId: for every id).
  int CancelSubScibe(int id);

  // Watch cycles completed so far (a cycle completes once its messages are posted), and a bounded
  // wait until more than after have completed (false on time-out): lets a caller know that a change
  // had its chance to be seen and posted.
  unsigned GetScanCount() const;
  bool WaitForScans(unsigned after, int timeoutMilliseconds) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
