// What the display windows' live values take from outside the window: the display settings, the
// subscription object, the logic table, the tag table, the selected train, the bar limits and the
// wall clock. The main frame answers by default; tests install their own.
#pragma once

#include <vector>

#include "KvTime.h"
#include "Wardeck/RdbWriter.h"
#include "Wardeck/Settings.h"

class CRdbSubScibe;
class CScriptRunner;
class CWardeckView;

typedef int (*LogicFunction)(int* values, int count);

class CLiveServices {
 public:
  virtual ~CLiveServices() = default;

  // [界面设置] switches and colours; the built-in defaults (every switch on, grey) without a frame.
  virtual const STRUCT_UISETTING& Ui();
  // [界面设置] 刷新节拍.
  virtual int RefreshPeriod();
  // [全局定义] 执行图形脚本.
  virtual bool RunDisplayScripts();
  virtual CRdbSubScibe* Subscription();
  virtual LogicFunction GetLogicFunction(int index);
  virtual int GetLogicCount();
  virtual void GetTagList(std::vector<STRUCT_TAGINFO>& list);
  virtual void RequestTagReload();
  virtual int GetSelectedTrain();
  // The model's limits of an analog point (non-zero when it has limits).
  virtual int GetYcLimit(const char* code, double limits[4]);
  // Local time now, as a clock record and in seconds.
  virtual void GetClock(SKV_CLOCK& clock);
  virtual long GetSeconds();
  virtual bool GetYesterday(SKV_DATE& date);
  // The script runner of a view (null for none).
  virtual CScriptRunner* Runner(CWardeckView* view);

  // The installed services (the main frame's when none was installed).
  static CLiveServices& Get();
  static void Set(CLiveServices* services);
};
