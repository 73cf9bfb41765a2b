// The road section: a link line whose road name is its label, drawn along its visible runs.
#include <cstring>

#include "compat/gbk.h"
#include "graph/LinkLine.h"
#include "graph/PathLabel.h"
#include "graph/PolyLine.h"
#include "graph/RecordReader.h"

CRoadSect::CRoadSect() : m_szRoadName() { m_nObjectShape = SHAPE_ROADSECT; }

CRoadSect::CRoadSect(const CFRect& rect) : CLinkLine(rect), m_szRoadName() { m_nObjectShape = SHAPE_ROADSECT; }

CRoadSect::~CRoadSect() = default;

// A null name changes nothing. The label is taken from the field, not from the argument, so a name
// cut to fit looks the same on screen as after saving and loading.
void CRoadSect::SetRoadName(const char* name) {
  if (!name) return;
  gbk::CopyToField(m_szRoadName, sizeof m_szRoadName, name);
  SetLabelInfo(m_szRoadName);
  SetDrawLabelFlag(1);
}

// Without a polyline only the name is cleared. The points go through a temporary array that is
// freed here, so TakeVertices must not keep the pointer.
void CRoadSect::Init(CPolyLine* polyline) {
  std::memset(m_szRoadName, 0, sizeof m_szRoadName);
  if (!polyline) return;
  SetObjectRect(polyline->GetObjectRect());
  const int n = static_cast<int>(polyline->GetPointCount());
  CFPoint* points = n > 0 ? new CFPoint[n] : nullptr;
  for (int i = 0; i < n; ++i) points[i] = polyline->GetPointPos(i);
  if (n > 0) TakeVertices(points, n, n);
  delete[] points;
}

int CRoadSect::RWPicFile(FILE* file, unsigned char write) {
  const int r = CLinkLine::RWPicFile(file, write);
  if (write) {
    // The whole fixed-size field is written, so the space a name takes in the file does not depend
    // on its length.
    if (std::fwrite(m_szRoadName, 1, sizeof m_szRoadName, file) != sizeof m_szRoadName) {
      return vectalo::SetRecordFault(vectalo::RecordFault::kWriteFailed, "CRoadSect name"), 0;
    }
    return r;
  }
  std::memset(m_szRoadName, 0, sizeof m_szRoadName);
  vectalo::RecordReader reader(file);
  if (!reader.ReadTextField(m_szRoadName, sizeof m_szRoadName, "CRoadSect name")) {
    // The return below comes before SetLabelInfo, so a name that failed to load never becomes the
    // label.
    std::memset(m_szRoadName, 0, sizeof m_szRoadName);
    return 0;
  }
  SetLabelInfo(m_szRoadName);
  SetDrawLabelFlag(1);
  return r;
}

CBaseObj* CRoadSect::Clone() {
  auto* clone = new CRoadSect(GetObjectRect());
  BasLineClone(clone);
  return clone;
}

// GetPosition(1), the bounds without line width, serves as the visible area only when clip is 0;
// otherwise DrawPathLabel uses the window's client area.
void CRoadSect::DrawDynaLabel(CDC* dc, CTransDriver* driver, int clip) {
  if (!dc || !driver || !m_bDrawLabel || !m_pLabelText || !*m_pLabelText) return;
  if (!m_pLabelFont) InitLabelFont();
  if (!m_pLabelFont) return;
  vectalo::DrawPathLabel(dc, driver, m_pPoints, PointCount(), clip, GetPosition(1), m_pLabelText, m_pLabelFont,
                         m_LabelColor);
}
