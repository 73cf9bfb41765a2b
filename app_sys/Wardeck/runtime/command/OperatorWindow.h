// What the operator commands ask of the display window they run for, and nothing more: the window
// as the owner of the boxes and dialogs they open, its view, the client point the device window
// opens beside, its value cache, its point descriptions, its configured hot-link menu and its view
// marks. The display window implements it; a test may give the commands a window of its own.
#pragma once

#include <functional>

#include "afxwin.h"
#include "compat/geometry.h"
#include "display/HotRecord.h"

class CWardeckView;
struct SRDB_PARAINFO;
struct STRUCT_LIVEVALUE;

class COperatorWindow {
 public:
  virtual ~COperatorWindow() = default;

  // The window itself: the owner of a command's boxes and modal dialogs, and where it stands on
  // the screen.
  virtual CWnd* CommandOwner() = 0;
  // The view the window belongs to (null: none).
  virtual CWardeckView* CommandView() = 0;
  // The client point of the last tip or click, beside which the device window opens; a click that
  // takes its own operation notes its point.
  virtual CPoint LastClickPoint() = 0;
  virtual void NoteClickPoint(CPoint client) = 0;
  // Every record of the window's value cache, in cache order, with the point it reads (null when
  // the window's point table lacks it).
  virtual void ForEachLiveRecord(const std::function<void(const STRUCT_LIVEVALUE&, const SRDB_PARAINFO*)>& visit) = 0;
  // The description of a model point into a 40-byte buffer; 1 found, 0 not ("查无此点").
  virtual BYTE DescribePoint(const char* code, char* desc, int digital) = 0;
  // The configured menu of the hot link of hit, opened at a client point beside the linked object.
  virtual void ShowLinkMenu(const HotRecord& hit, CPoint client) = 0;
  // Shows the view mark of the name; 1 when found.
  virtual int ShowViewMark(const char* name) = 0;
};
