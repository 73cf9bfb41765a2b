// The station box: storage, data blocks, copies and the label fitted into the box.
#include "graph/DevStation.h"

#include <cmath>
#include <cstring>

#include "afxgdi.h"
#include "compat/gbk.h"
#include "compat/wnd/window_api.h"
#include "graph/TransDriver.h"

CDevStation::CDevStation() {
  m_nObjectShape = SHAPE_STATION;
  std::memset(m_szJxtName, 0, sizeof m_szJxtName);
}

CDevStation::CDevStation(const CFRect& rect) : CRectObj(rect) {
  m_nObjectShape = SHAPE_STATION;
  std::memset(m_szJxtName, 0, sizeof m_szJxtName);
}

CDevStation::~CDevStation() = default;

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
