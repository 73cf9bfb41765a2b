// The stand-alone feature holder.
#include "graph/VGFeature.h"

#include <cstring>

// Zeroes both plain records, calls DelAll on its objects when destroyed, and leaves files
// untouched, returning 0.
CVGFeature::CVGFeature() {
  std::memset(&m_FeatureInfo, 0, sizeof m_FeatureInfo);
  std::memset(m_Extra, 0, sizeof m_Extra);
}

CVGFeature::~CVGFeature() { m_Objects.DelAll(nullptr); }

int CVGFeature::RWPicFile(FILE*, unsigned char) { return 0; }
