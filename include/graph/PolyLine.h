// The open polyline display object (shape code 2): the line base with its own shape code and Clone.
#pragma once

#include "graph/BaseLine.h"

class AFX_EXT_CLASS CPolyLine : public CBaseLine {
 public:
  CPolyLine();
  // Status 4 (being created).
  explicit CPolyLine(const CFRect& r);
  CPolyLine(const CPolyLine& other) = default;
  CPolyLine& operator=(const CPolyLine& other) = default;

  ~CPolyLine() override;
  int RWPicFile(FILE* file, unsigned char write) override;
  // A new polyline with this one's record, scripts, vertices and line style; status 4, no parent.
  // None when memory runs out.
  CBaseObj* Clone() override;
};
