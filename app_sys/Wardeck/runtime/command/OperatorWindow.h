// What the operator commands ask of the display window they run for, and nothing more: the window
// as the owner of the boxes and dialogs they open, the client point the device window opens beside,
// its value cache and flashing points, its point descriptions, its configured hot-link menu and its
// view marks, and the few things of its view a command needs (the pick mode, the next operation,
// the routing of a named command, the base window's flash clear, opening a display, the big
// screen). The display window implements it; a test may give the commands a window of its own.
// The commands see nothing of the window or the view beyond this.
#pragma once

#include <functional>
#include <string>

#include "afxwin.h"
#include "compat/geometry.h"
#include "host/HotRecord.h"

struct SRDB_PARAINFO;
struct STRUCT_LIVEVALUE;

// The point a display-wide flash clear names for a flashing record of an object.
struct FlashingPoint {
  bool digital = false;  // "digital" when set, else "analog"
  std::string code;
};

class COperatorWindow {
 public:
  virtual ~COperatorWindow() = default;

  // The window itself: the owner of a command's boxes and modal dialogs, and where it stands on
  // the screen.
  virtual CWnd* CommandOwner() = 0;
  // The client point of the last tip or click, beside which the device window opens; a click that
  // takes its own operation notes its point.
  virtual CPoint LastClickPoint() = 0;
  virtual void NoteClickPoint(CPoint client) = 0;
  // Every record of the window's value cache, in cache order, with the point it reads (null when
  // the window's point table lacks it).
  virtual void ForEachLiveRecord(const std::function<void(const STRUCT_LIVEVALUE&, const SRDB_PARAINFO*)>& visit) = 0;
  // The point of each flashing quality record whose object names one, in cache order.
  virtual void ForEachFlashingPoint(const std::function<void(const FlashingPoint&)>& visit) = 0;
  // The description of a model point into a 40-byte buffer; 1 found, 0 not ("查无此点").
  virtual BYTE DescribePoint(const char* code, char* desc, int digital) = 0;
  // The configured menu of the hot link of hit, opened at a client point beside the linked object.
  virtual void ShowLinkMenu(const HotRecord& hit, CPoint client) = 0;
  // Shows the view mark of the name; 1 when found.
  virtual int ShowViewMark(const char* name) = 0;

  // Of the window's view; without a view there is none of it: no pick mode (-1), nothing opens,
  // routes or is published, and the base flash clear reports false.
  virtual bool HasView() = 0;
  // The pick mode the operator chose on the view's toolbar (0: none).
  virtual int PickMode() = 0;
  // The operation the view's next click takes.
  virtual void SelectNextOperation(int operation) = 0;
  // A named command: the view's base window handles it first, else the view.
  virtual void RouteCommand(UINT id) = 0;
  // The display-wide flash clear of the view's base window; false when there is none.
  virtual bool ClearBaseFlashing() = 0;
  // Opens the display name at the screen point at (null: where it opens), at the view mark.
  virtual void OpenDisplay(const char* name, POINT* at, const char* viewMark) = 0;
  // The display a hot link goes to, recorded in the view's history when it is an ordinary display.
  virtual void GoToDisplay(const char* name, const char* viewMark) { OpenDisplay(name, nullptr, viewMark); }
  // Tells the big-screen host the view's current display set.
  virtual void PublishBigScreen() = 0;
};
