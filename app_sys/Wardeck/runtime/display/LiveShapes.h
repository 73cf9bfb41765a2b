// The parts of the live-shape entries (LiveBinders.h) that show values, fill the hot record, give
// the data-source check its codes, name the points of the display-wide flash clear and anchor tag
// signs, one function per shape, named after it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "display/LiveBinders.h"

class CGWnd;

namespace live_shapes {

// Showing values (LiveShapeAppliers.cpp).
void ApplyMeasuredValue(CGWnd& wnd, CBaseObj* obj, LiveKind kind, const SREALDB_VAR& value, int subIndex);
void ApplyBar(CGWnd& wnd, CBaseObj* obj, LiveKind kind, const SREALDB_VAR& value, int subIndex);
void ApplyCurves(CGWnd& wnd, CBaseObj* obj, LiveKind kind, const SREALDB_VAR& value, int subIndex);
void ApplyPie(CGWnd& wnd, CBaseObj* obj, LiveKind kind, const SREALDB_VAR& value, int subIndex);
void ApplyMeter(CGWnd& wnd, CBaseObj* obj, LiveKind kind, const SREALDB_VAR& value, int subIndex);
void ApplyButton(CGWnd& wnd, CBaseObj* obj, LiveKind kind, const SREALDB_VAR& value, int subIndex);
void ApplyDevice(CGWnd& wnd, CBaseObj* obj, LiveKind kind, const SREALDB_VAR& value, int subIndex);
void ApplyTerminal(CGWnd& wnd, CBaseObj* obj, LiveKind kind, const SREALDB_VAR& value, int subIndex);
void ApplyStatusSymbol(CGWnd& wnd, CBaseObj* obj, LiveKind kind, const SREALDB_VAR& value, int subIndex);
void ApplyRealTimeText(CGWnd& wnd, CBaseObj* obj, LiveKind kind, const SREALDB_VAR& value, int subIndex);
void ApplyRemoteControl(CGWnd& wnd, CBaseObj* obj, LiveKind kind, const SREALDB_VAR& value, int subIndex);
void ApplyCounter(CGWnd& wnd, CBaseObj* obj, LiveKind kind, const SREALDB_VAR& value, int subIndex);

// A symbol of flash type 2 flashes while it shows its flash state: state is the state it shows
// (or, when its symbol is missing, the state its value names).
void FlashOnState(CGWnd& wnd, CBaseObj* symbol, int state);

// The hot record, the data-source check and tag signs (LiveShapeHits.cpp).
HitStep HitDevice(HotRecord& hot, CBaseObj* obj, const CFPoint& world, bool click);
HitStep HitMeasuredValue(HotRecord& hot, CBaseObj* obj, const CFPoint& world, bool click);
HitStep HitStatusSymbol(HotRecord& hot, CBaseObj* obj, const CFPoint& world, bool click);
HitStep HitTerminal(HotRecord& hot, CBaseObj* obj, const CFPoint& world, bool click);
HitStep HitRemoteControl(HotRecord& hot, CBaseObj* obj, const CFPoint& world, bool click);

CheckTable DeviceCheckCodes(CBaseObj* obj, std::vector<std::string>& codes, std::string& tip);
CheckTable MeasuredValueCheckCodes(CBaseObj* obj, std::vector<std::string>& codes, std::string& tip);
void MarkDevice(CBaseObj* obj, bool on, COLORREF colour);
void MarkMeasuredValue(CBaseObj* obj, bool on, COLORREF colour);

bool MeasuredValueFlashingPoint(CBaseObj* obj, LiveKind quality, const SRDB_PARAINFO* unit, FlashingPoint& point);
bool DeviceFlashingPoint(CBaseObj* obj, LiveKind quality, const SRDB_PARAINFO* unit, FlashingPoint& point);

bool DeviceAnchorsTag(CBaseObj* obj, const char* code);
bool StatusSymbolAnchorsTag(CBaseObj* obj, const char* code);
bool MeasuredValueAnchorsTag(CBaseObj* obj, const char* code);

}  // namespace live_shapes
