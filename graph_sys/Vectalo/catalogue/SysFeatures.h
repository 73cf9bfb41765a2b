// The built-in feature kinds.
#pragma once

struct _featureinfo;

constexpr int SYS_FEATURE_COUNT = 72;

// Built-in kind number index (0..SYS_FEATURE_COUNT-1) in catalogue order, free-id counter 0.
_featureinfo SysFeatureRecord(int index);
