// Appending to a display window's object table and value cache, shared by the subscription, the
// train layer and the point lists.
#pragma once

#include <string>
#include <vector>

class CBaseObj;
class CGWnd;

// Appends one unit (table, code, field; each cut to 23 bytes) and its record (initial type code,
// zero value, changed, kind, sub-index); the index of both.
int AppendLiveUnit(CGWnd* wnd, CBaseObj* obj, const char* table, const char* code, const char* field, int type,
                   int kind, int subIndex);
// The energy field a measured-value text subscribes, by its energy type (others count as 0).
const char* EnergyFieldName(int energyType);
// The monthly history table of a trend curve (curve type 0 analog, else energy).
std::string CurveHistoryTable(int curveType, int year, int month);
// The objects of one shape in layer order (a copy: the window's shape list is reused).
std::vector<CBaseObj*> ShapeObjects(CGWnd* wnd, int shape);
