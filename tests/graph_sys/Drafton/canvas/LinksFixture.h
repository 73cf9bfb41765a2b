// Helpers for the connection tests: records read back as plain tuples, new network objects added
// to the canvas's display, and the checker that every record has its partner's record back.
#pragma once

#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "CanvasFixture.h"
#include "graph/LinkLine.h"
#include "graph/LinkNode.h"

using Record = std::tuple<int, int, unsigned>;  // point index, feature type, id

inline std::vector<Record> Records(CBaseObj* obj) {
  std::vector<Record> out;
  LINKINFO_ARRAY* links = obj->Link();
  for (int i = 0; links && i < links->GetSize(); ++i) {
    const STRUCT_LINKINFO& r = links->GetAt(i);
    out.emplace_back(r.nPointIndex, r.nFeatureType, r.nObjectID);
  }
  return out;
}

inline Record RecordOf(int point, CBaseObj* partner) {
  return Record(point, partner->GetFeatureType(), partner->GetObjectID());
}

inline CLinkLine* NewLinkLine(std::initializer_list<FPOINT> points) {
  auto* line = Own(new CLinkLine(), RGB(0, 0, 0));
  line->SetFeatureType(52);
  std::vector<FPOINT> pts(points);
  line->SetLineData(pts.data(), static_cast<int>(pts.size()));
  return line;
}

inline CLinkNode* NewNode(double x, double y) {
  auto* node = Own(new CLinkNode(CFRect(x - 3, y - 3, x + 3, y + 3)), RGB(0, 0, 0));
  node->SetFeatureType(51);
  return node;
}

// Every non-empty record names an object of the display that names this one back (a track edge's
// nodes need only exist), with a point index that fits the holder's kind, and no record repeats.
// Returns the breaches, one a line.
inline std::string CheckLinks(CVGGraph* graph) {
  std::ostringstream out;
  CEasyList* layers = graph->GetAllFeatureLayers();
  for (int l = 0; layers && l < layers->GetListLen(); ++l) {
    const CEasyList* objects = static_cast<CFeatureLayer*>(layers->GetNth(l))->GetObjects();
    for (int i = 0; i < objects->GetListLen(); ++i) {
      auto* obj = static_cast<CBaseObj*>(objects->GetNth(i));
      LINKINFO_ARRAY* links = obj->Link();
      if (!links) continue;
      std::set<Record> seen;
      for (int k = 0; k < links->GetSize(); ++k) {
        const STRUCT_LINKINFO& r = links->GetAt(k);
        if (r.nPointIndex == 0xFFFF) continue;
        const std::string who = "object " + std::to_string(obj->GetObjectID()) + " record " + std::to_string(k) +
                                " -> " + std::to_string(r.nObjectID);
        if (!seen.insert(Record(r.nPointIndex, r.nFeatureType, r.nObjectID)).second) out << who << ": repeated\n";
        const int shape = obj->GetObjectShape();
        if (shape == 19 && r.nPointIndex != k) out << who << ": link line record off its end's position\n";
        if ((shape == 18 || shape == 259) && r.nPointIndex != 0) out << who << ": point index not 0\n";
        if (shape == 260 && static_cast<int>(r.nPointIndex) >= obj->GetOutlinePtNums()) out << who << ": no vertex\n";
        CBaseObj* other = nullptr;
        for (int m = 0; !other && m < layers->GetListLen(); ++m) {
          const CEasyList* all = static_cast<CFeatureLayer*>(layers->GetNth(m))->GetObjects();
          for (int j = 0; !other && j < all->GetListLen(); ++j) {
            auto* candidate = static_cast<CBaseObj*>(all->GetNth(j));
            if (candidate->GetObjectID() == r.nObjectID && static_cast<WORD>(candidate->GetFeatureType()) == r.nFeatureType) {
              other = candidate;
            }
          }
        }
        if (!other) {
          out << who << ": partner missing\n";
          continue;
        }
        if (shape == 32) continue;  // a track edge names its nodes one way
        bool back = false;
        LINKINFO_ARRAY* theirs = other->Link();
        for (int j = 0; theirs && j < theirs->GetSize(); ++j) {
          const STRUCT_LINKINFO& t = theirs->GetAt(j);
          back |= t.nPointIndex != 0xFFFF && t.nObjectID == obj->GetObjectID() &&
                  t.nFeatureType == static_cast<WORD>(obj->GetFeatureType());
        }
        if (!back) out << who << ": partner holds no record back\n";
      }
    }
  }
  return out.str();
}
