// The station box: storage, data blocks, copies, the label fitted into the box and the station's
// own display shown inside it.
#include "graph/DevStation.h"

#include <cmath>
#include <cstring>
#include <string>

#include "afxgdi.h"
#include "compat/diag.h"
#include "compat/gbk.h"
#include "compat/wnd/window_api.h"
#include "graph/RunPath.h"
#include "graph/TransDriver.h"
#include "graph/VGGraph.h"

CDevStation::CDevStation() : m_pStationGraph(std::make_unique<CVGGraph>()) {
  m_nObjectShape = SHAPE_STATION;
  std::memset(m_szJxtName, 0, sizeof m_szJxtName);
}

CDevStation::CDevStation(const CFRect& rect) : CRectObj(rect), m_pStationGraph(std::make_unique<CVGGraph>()) {
  m_nObjectShape = SHAPE_STATION;
  std::memset(m_szJxtName, 0, sizeof m_szJxtName);
}

CDevStation::CDevStation(const CDevStation& other)
    : CRectObj(other), CPowerBase(other), m_pStationGraph(std::make_unique<CVGGraph>()) {
  m_nObjectShape = SHAPE_STATION;
  std::memset(m_szJxtName, 0, sizeof m_szJxtName);
}

CDevStation& CDevStation::operator=(const CDevStation& other) {
  if (this == &other) return *this;
  CRectObj::operator=(other);
  CPowerBase::operator=(other);
  std::memset(m_szJxtName, 0, sizeof m_szJxtName);
  m_pStationGraph = std::make_unique<CVGGraph>();
  return *this;
}

CDevStation::~CDevStation() = default;

int CDevStation::ShowsStation() { return m_pStationGraph && m_pStationGraph->hasOpened() ? 1 : 0; }

int CDevStation::OpenStation(int) {
  if (!m_szJxtName[0]) return 0;
  // Names that are not bare could reach outside the displays folder: they give no path.
  const std::string path = RunPathFile("graph", m_szJxtName);
  if (path.empty()) {
    TRACE("CDevStation::OpenStation: %s 不是文件名\n", m_szJxtName);
    return 0;
  }
  // Read into a document of its own, so that a file that cannot be read leaves the shown one.
  auto opened = std::make_unique<CVGGraph>();
  const int result = opened->OpenPic(path.c_str());
  if (result != OPENPIC_OK) {
    TRACE("CDevStation::OpenStation: %s (%d)\n", path.c_str(), result);
    return 0;
  }
  m_pStationGraph = std::move(opened);
  FitStation();
  return 1;
}

void CDevStation::FitStation() {
  if (!ShowsStation()) return;
  // The bounds of what the display holds now, not the extents its layers were stored with.
  m_pStationGraph->ReCalcMapBound();
  CFRect from = m_pStationGraph->GetMapBound();
  from.NormalizeRect();
  from.InflateRect(0.1 * from.Width(), 0.1 * from.Height());
  m_pStationGraph->ChangeGraphPos(from, GetPosition(1));
  m_pStationGraph->ReCalcMapBound();
}

int CDevStation::MoveObject(CFSize d) {
  const int r = CRectObj::MoveObject(d);
  FitStation();
  return r;
}

CFSize CDevStation::ChangeSize(CFSize size) {
  const CFSize r = CRectObj::ChangeSize(size);
  FitStation();
  return r;
}

int CDevStation::ZoomObject(double sx, double sy) {
  const int r = CRectObj::ZoomObject(sx, sy);
  FitStation();
  return r;
}

void CDevStation::Draw(CDC* dc, CTransDriver* td) {
  if (!ShowsStation()) {
    CRectObj::Draw(dc, td);
    return;
  }
  if (!dc || !td || !CanDrawNow()) return;
  // Filled behind the station display from the first drawing on; the stored brush stays hollow
  // or not as it was, so saving after a draw writes the same bytes.
  const unsigned char hollow = m_BrushStyle.m_hollowFlag;
  m_BrushStyle.m_hollowFlag = 0;
  CRectObj::Draw(dc, td);
  m_BrushStyle.m_hollowFlag = hollow;

  CFRect position = GetPosition(1);
  CRect box;
  td->MapToClient(&position, &box);
  box.NormalizeRect();
  CRgn region;
  if (!region.CreateRectRgnIndirect(&box)) return;
  const int saved = dc->SaveDC();
  dc->IntersectClipRect(&box);
  m_pStationGraph->DrawPic(dc, td, region);
  dc->RestoreDC(saved);
  // The display covers the box: a selected box shows its handles on top of it.
  DrawHandle(dc, td);
}

void CDevStation::SetJxtName(const char* name) {
  if (!name) return;
  gbk::CopyToField(m_szJxtName, STATION_NAME_SIZE, name);
}

int CDevStation::RWPicFile(FILE* file, unsigned char write) {
  if (!CRectObj::RWPicFile(file, write)) return 0;
  if (CPowerBase::RWPicFile(file, write)) return 1;
  // A damaged device part leaves nothing of the record: the box's levels go back too.
  if (!write) {
    ResetLevelsAfterFailedRead();
    std::memset(&m_DevInfo, 0, sizeof m_DevInfo);
    m_LinkArray.RemoveAll();
  }
  return 0;
}

int CDevStation::GetObjLength() { return CRectObj::GetObjLength() + CPowerBase::GetObjLength(); }

int CDevStation::GetObjectData(char** data) {
  CRectObj::GetObjectData(data);
  char* at = *data + CRectObj::GetObjLength();
  return CPowerBase::GetObjectData(&at);
}

int CDevStation::SetObjectData(char* data, int& used) {
  int rectUsed = 0;
  if (!CRectObj::SetObjectData(data, rectUsed)) {
    used = rectUsed;
    return 0;
  }
  int powerUsed = 0;
  const int r = CPowerBase::SetObjectData(data + rectUsed, powerUsed);
  used = rectUsed + powerUsed;
  return r;
}

CBaseObj* CDevStation::Clone() {
  auto* clone = new CDevStation(GetObjectRect());
  RectClone(clone);
  PowerClone(clone);
  clone->m_DevInfo.nLinkNum = 0;
  return clone;
}

int CDevStation::SetObjectProp(CBaseObj* source) {
  const int r = CRectObj::SetObjectProp(source);
  if (!r) return r;
  if (auto* device = dynamic_cast<CPowerBase*>(source)) {
    STRUCT_DEVBASEINFO info;
    device->GetDevInfo(info);
    SetDevInfo(info);
  }
  return r;
}

double CDevStation::FitLabelSize(double width, double height, int length, double size) {
  if (length <= 0 || size <= 0) return size;
  const double perCharacter = width / length;
  if ((height / size) * perCharacter < size) {
    size = (perCharacter + std::sqrt(perCharacter * perCharacter + 4 * height)) / 2;
  }
  return size;
}

void CDevStation::DrawDynaLabel(CDC* dc, CTransDriver* td, int clip) {
  if (!dc || !td || !m_bDrawLabel || !m_pLabelText || !*m_pLabelText || !td->IsValidWnd()) return;
  CFRect position = GetPosition(1);
  CRect box;
  td->MapToClient(&position, &box);
  if (clip) {
    CRect client;
    ::GetClientRect(td->GetHWnd(), &client);
    box.IntersectRect(&box, &client);
  }
  if (!m_pLabelFont) InitLabelFont();
  if (!m_pLabelFont) return;

  LOGFONT font = *m_pLabelFont;
  const int length = static_cast<int>(std::strlen(m_pLabelText));
  const double width = box.Width();
  const double size = FitLabelSize(width, box.Height(), length, std::fabs(static_cast<double>(font.lfHeight)));
  if (!(size >= 4.0)) return;
  font.lfHeight = static_cast<int>(size + 0.5);

  CFont made;
  HGDIOBJ previousFont =
      made.CreateFontIndirect(&font) ? ::SelectObject(dc->GetSafeHdc(), made.GetSafeHandle()) : nullptr;
  const CSize extent = dc->GetTextExtent(m_pLabelText, length);
  // A box two pixels wide or less has no room to wrap in: one line.
  int lines = width > 2 ? static_cast<int>(extent.cx / (width - 2)) + 1 : 1;
  if (lines < 1) lines = 1;
  const double centreY = box.CenterPoint().y;
  const int margin = static_cast<int>(size / 2 + 0.5);
  CRect text(box.left + 1, static_cast<int>(centreY - lines / 2.0 * extent.cy + 0.5) - margin, box.right - 1,
             static_cast<int>(centreY + lines / 2.0 * extent.cy + 0.5) + margin);
  const int previousMode = dc->SetBkMode(TRANSPARENT);
  const COLORREF previousColour = dc->SetTextColor(m_LabelColor);
  dc->DrawText(m_pLabelText, length, &text, DT_CENTER | DT_WORDBREAK);
  dc->SetTextColor(previousColour);
  dc->SetBkMode(previousMode);
  if (previousFont) ::SelectObject(dc->GetSafeHdc(), previousFont);
}
