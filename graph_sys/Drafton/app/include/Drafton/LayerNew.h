// What a new layer of a display gets: the limit of 32 feature layers (and the smallest feature
// type free), a generated name and its random colour. The layer bar's "新建图层" takes the limit and
// the colour from here and the name and kind from the engineer (CDlgNewLayer); they are kept apart
// so they can be checked without the tree.
#pragma once

#include <functional>
#include <string>

#include "afxwin.h"

class CVGGraph;

namespace drafton {

constexpr int kMaxFeatureLayers = 32;

// The smallest feature type in 0..31 that no feature layer of the display uses (32 when all are);
// -1 when the display already has more than 32 feature layers.
int NewLayerFeatureType(CVGGraph* graph);

// "New Layer <type>"; when the display already has a layer of that name, the first free of
// "New Layer <type> (2)", "(3)", ...
std::string NewLayerName(CVGGraph* graph, int featureType);

// Red, green and blue from three draws of `draw`, each from its low 15 bits scaled to 0..255.
COLORREF NewLayerColour(const std::function<int()>& draw);

}  // namespace drafton
