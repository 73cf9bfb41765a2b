// Appending to a display window's object table and value cache, shared by the subscription, the
// train layer and the point lists, and the walks over a display's objects they share.
#pragma once

#include <string>
#include <vector>

#include "host/LiveData.h"
#include "graph/FeatureLayer.h"
#include "graph/VGGraph.h"

class CBaseObj;
class CGWnd;

// Appends one unit (table, code, field; each cut to 23 bytes) and its record (initial type code,
// zero value, changed, kind, sub-index); the index of both.
int AppendLiveUnit(CGWnd* wnd, CBaseObj* obj, const char* table, const char* code, const char* field, int type,
                   LiveKind kind, int subIndex);
// The monthly history table of a trend curve (curve type 0 analog, else energy).
std::string CurveHistoryTable(int curveType, int year, int month);
// The objects of one shape in layer order (a copy: the window's shape list is reused).
std::vector<CBaseObj*> ShapeObjects(CGWnd* wnd, int shape);
// Every object of every feature layer, in layer and list order.
template <typename T>
void ForEachFeatureObject(CVGGraph& graph, T&& fn) {
  CEasyList* layers = graph.GetAllFeatureLayers();
  for (int l = 0; layers && l < layers->GetListLen(); ++l) {
    auto* layer = static_cast<CFeatureLayer*>(layers->GetNth(l));
    const CEasyList* objects = layer ? layer->GetObjects() : nullptr;
    for (int o = 0; objects && o < objects->GetListLen(); ++o) {
      if (auto* obj = static_cast<CBaseObj*>(objects->GetNth(o))) fn(obj);
    }
  }
}
