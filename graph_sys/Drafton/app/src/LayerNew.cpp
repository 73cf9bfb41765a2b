// Feature type, name and colour of a new layer.
#include "Drafton/LayerNew.h"

#include <cstdio>

#include "EasyList.h"
#include "graph/FeatureLayer.h"
#include "graph/VGGraph.h"

namespace drafton {

int NewLayerFeatureType(CVGGraph* graph) {
  if (graph == nullptr) return -1;
  CEasyList* layers = graph->GetAllFeatureLayers();
  const int count = layers != nullptr ? layers->GetListLen() : 0;
  if (count > kMaxFeatureLayers) return -1;
  bool used[kMaxFeatureLayers] = {};
  for (int i = 0; i < count; ++i) {
    const int type = static_cast<int>(static_cast<CFeatureLayer*>(layers->GetNth(i))->GetFeatureType());
    if (type >= 0 && type < kMaxFeatureLayers) used[type] = true;
  }
  for (int type = 0; type < kMaxFeatureLayers; ++type)
    if (!used[type]) return type;
  return kMaxFeatureLayers;
}

std::string NewLayerName(CVGGraph* graph, int featureType) {
  char name[64];
  std::snprintf(name, sizeof name, "New Layer %d", featureType);
  if (graph == nullptr || graph->GetLayer(name) == nullptr) return name;
  // The display would hand back the existing layer of that name: the new one gets its own.
  for (int n = 2;; ++n) {
    char numbered[80];
    std::snprintf(numbered, sizeof numbered, "%s (%d)", name, n);
    if (graph->GetLayer(numbered) == nullptr) return numbered;
  }
}

COLORREF NewLayerColour(const std::function<int()>& draw) {
  // Scaling the whole draw overflows when the generator gives more than 15 bits.
  auto channel = [&] { return static_cast<BYTE>((draw() & 0x7FFF) * 255 / 32767); };
  const BYTE red = channel();
  const BYTE green = channel();
  const BYTE blue = channel();
  return RGB(red, green, blue);
}

}  // namespace drafton
