// The train marker: descriptor text, placing on the track pieces, platform check and drawing.
#include "graph/AtsTrain.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <string>

#include "afxgdi.h"
#include "compat/diag.h"
#include "graph/AtsEdge.h"
#include "graph/GeoFunctions.h"
#include "graph/Global.h"
#include "graph/TransDriver.h"

namespace {

// Radians in one degree. Angles are kept in whole degrees and multiplied by this before a sine or
// cosine; Draw divides by it to turn an arctangent into degrees.
constexpr double kDegree = 0.017453292519943295;
// Anchors beyond this many pixels are not drawn: the body's corners must stay within int.
constexpr double kMaxClient = 1.0e8;

// Cuts toward zero, so 2.7 gives 2 and -2.7 gives -2. The value must fit an int, which is why Draw
// bounds its sizes and positions by kMaxClient before DrawTrain uses this.
int T(double v) { return static_cast<int>(v); }

// A real as a float; one beyond the float range becomes an infinity rather than undefined.
float ToFloat(double v) {
  // A NaN fails both comparisons and comes out as a NaN. Draw turns away both NaN and infinity
  // with its isfinite test on the offset.
  if (v > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
  if (v < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(v);
}
// Rounds to the nearest integer with halves going away from zero: 2.5 gives 3 and -2.5 gives -3.
int R(double v) { return static_cast<int>(std::lround(v)); }

}  // namespace

CAtsTrain::CAtsTrain(CAtsObj* overview, STRUCT_ATSDATA data)
    : m_Data(data), m_nShowID(1), m_nFlag(0), m_dZoom(1.0), m_fX(0), m_fY(0), m_fPieceOffset(0) {
  m_nObjectShape = SHAPE_ATSTRAIN;
  SetParent(overview);
  if (overview) {
    m_AtsInfo = overview->GetAtsInfo();
  } else {
    // Without an overview the sizes and colours come from a default object that lives only in this
    // block, so m_AtsInfo is filled in either case.
    CAtsObj defaults;
    m_AtsInfo = defaults.GetAtsInfo();
  }
  // The caller's number may fill the whole array without a terminator. The last byte is given up
  // for one, so the text can be read as a C string.
  m_Data.TrainNo[sizeof m_Data.TrainNo - 1] = '\0';
  std::memset(m_szPlatForm, 0, sizeof m_szPlatForm);
  SetObjectRect(CFRect(0, 0, 250, 150));
}

CAtsTrain::~CAtsTrain() { m_Label.Empty(); }

// DrawTrain passes m_Data.State here, so the state number picks the fill directly. A number
// outside 0 to 9 gives 0, which is black as a COLORREF.
unsigned long CAtsTrain::GetStatusColor(int index) const {
  switch (index) {
    case 0: return m_AtsInfo.crRun;
    case 1: return m_AtsInfo.crHold;
    case 2: return m_AtsInfo.crBlock;
    case 3: return m_AtsInfo.crSkip;
    case 4: return m_AtsInfo.crStop;
    case 5: return m_AtsInfo.crClear;
    case 6: return m_AtsInfo.crUnplanned;
    case 7: return m_AtsInfo.crFrame;
    case 8: return m_AtsInfo.crFrameSelect;
    case 9: return m_AtsInfo.crText;
    default: return 0;
  }
}

// The selector decides which member of value is read: fVal for the offset, strVal for the
// descriptor, lVal for the other handled selectors. The caller must have filled that one. Nothing
// is drawn here; a new position or state shows at the next Draw. An unknown selector changes
// nothing.
void CAtsTrain::SetValue(TRAIN_VALUE selector, SREALDB_VAR value) {
  CAtsObj* overview = Overview();
  switch (selector) {
    case TRAIN_ID: m_Data.TrainID = static_cast<DWORD>(value.value.lVal); break;
    case TRAIN_TDN: m_Data.TDN = static_cast<DWORD>(value.value.lVal); break;
    // Only the low eight bits fit the field: 258 is stored as 2.
    case TRAIN_DIR: m_Data.Dir = static_cast<BYTE>(value.value.lVal & 0xFF); break;
    case TRAIN_PARENTEDGE: m_Data.ParentEdge = static_cast<DWORD>(value.value.lVal); break;
    case TRAIN_OFFSET: m_Data.Offset = value.value.fVal; break;
    case TRAIN_STATE: m_Data.State = static_cast<BYTE>(value.value.lVal & 0xFF); break;
    case TRAIN_HEADCODE:
      m_Data.HeadCode = static_cast<BYTE>(value.value.lVal & 0xFF);
      // The label is the head code's description alone here, while the descriptor case also
      // appends the train id. Without an overview there is no description and the text is empty.
      m_Label = overview ? overview->GetItemDesc(m_Data.HeadCode) : CString("");
      break;
    case TRAIN_DESCRIPTOR: {
      ParseDescriptor(value.value.strVal, sizeof value.value.strVal);
      char id[16];
      // The longest int has 11 characters; with two brackets and the terminator that makes 14, so
      // 16 bytes hold it.
      std::snprintf(id, sizeof id, "(%d)", static_cast<int>(m_Data.TrainID));
      // This lookup must follow ParseDescriptor, because it uses the head code just read. If the
      // text held no valid head code line, the former code still applies.
      m_Label = overview ? overview->GetItemDesc(m_Data.HeadCode) : CString("");
      m_Label += id;
      break;
    }
    default: break;
  }
}

// Reads up to seven "key=value" lines, each key accepted only on its own line number.
// "TrainID=12\nDir=1\n" sets the id and direction and leaves the other five fields as they were. A
// line with the wrong key is passed over but still uses up its place, so later keys keep their
// positions.
void CAtsTrain::ParseDescriptor(const char* text, std::size_t size) {
  // The text field may arrive without its terminator: only its own bytes are read.
  const std::string all(text, strnlen(text, size));
  static const char* const kKeys[7] = {"TrainID", "Dir", "ParentEdge", "Offset", "State", "HeadCode", "TDN"};
  std::size_t start = 0;
  for (int line = 1; line <= 7; ++line) {
    const std::size_t end = all.find('\n', start);
    if (end == std::string::npos) break;  // a last piece without its newline is not read
    const std::string piece = all.substr(start, end - start);
    start = end + 1;
    const std::size_t eq = piece.find('=');
    if (eq == std::string::npos || eq == 0) continue;
    // The whole text before the equals sign must match, including case: neither "Train=5" nor "
    // TrainID=5" is taken as the id.
    if (piece.compare(0, eq, kKeys[line - 1]) != 0) continue;
    const char* v = piece.c_str() + eq + 1;
    // A value without leading digits reads as 0 and is stored as such, not skipped. For
    // ParentEdge, 0 means no position, and Draw then shows nothing.
    switch (line) {
      case 1: m_Data.TrainID = static_cast<DWORD>(std::atoi(v)); break;
      case 2: m_Data.Dir = static_cast<BYTE>(std::atoi(v) & 0xFF); break;
      case 3: m_Data.ParentEdge = static_cast<DWORD>(std::atoi(v)); break;
      case 4: m_Data.Offset = ToFloat(std::atof(v)); break;
      case 5: m_Data.State = static_cast<BYTE>(std::atoi(v) & 0xFF); break;
      case 6: m_Data.HeadCode = static_cast<BYTE>(std::atoi(v) & 0xFF); break;
      default: m_Data.TDN = static_cast<DWORD>(std::atoi(v)); break;
    }
  }
}

// Finds the track piece that holds an offset along the parent edge, walking the pieces in list
// order and taking each passed length off the remainder. With pieces at chainage 0 to 100 and 100
// to 250, offset 120 passes the first, leaves 20 and stops in the second. On success
// m_fPieceOffset, m_Start and m_End describe the place in map coordinates and the object is
// enabled.
CAtsEdge* CAtsTrain::InEdge(float offset) {
  m_fPieceOffset = 0;
  float r = offset;
  CAtsObj* overview = Overview();
  if (overview) {
    CEasyList pieces;
    overview->GetWndEdges(pieces, m_Data.ParentEdge);
    for (int i = 0; i < pieces.GetListLen(); ++i) {
      auto* edge = static_cast<CAtsEdge*>(pieces.GetNth(i));
      CEasyList* nodes = edge->GetWndNodes();
      // A piece needs both end nodes to give a direction and a chainage range. One without exactly
      // two is passed over before its length is taken off r.
      if (nodes->GetListLen() != 2) continue;
      auto* a = static_cast<CAtsNode*>(nodes->GetNth(0));
      auto* b = static_cast<CAtsNode*>(nodes->GetNth(1));
      const float dA = a->GetObjectInfo().fChainage;
      const float dB = b->GetObjectInfo().fChainage;
      const CFPoint pA = a->GetObjectRect().CenterPoint();
      const CFPoint pB = b->GetObjectRect().CenterPoint();
      // Chainage rises from the first node to the second. An offset exactly at the far end still
      // belongs to this piece.
      if (dA + r <= dB) {
        m_fPieceOffset = r;
        m_Start = pA;
        m_End = pB;
        EnableObject(1);
        return edge;
      }
      // The nodes are stored the other way round, so the ends are swapped: m_Start is the end from
      // which the offset is measured. With chainages 250 and 100 and r at 20, the train stands 20
      // from the second node.
      if (dB + r <= dA) {
        m_fPieceOffset = r;
        m_Start = pB;
        m_End = pA;
        EnableObject(1);
        return edge;
      }
      r -= edge->GetObjectInfo().fLength;
    }
  }
  // No piece holds the offset, or there is no overview: the object is disabled, the train's data
  // is traced with the local time, and the null result makes Draw stop.
  EnableObject(0);
  const auto clock = std::chrono::system_clock::now();
  const std::time_t now = std::chrono::system_clock::to_time_t(clock);
  const int millis = static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(clock.time_since_epoch()).count() % 1000);
  std::tm local{};
  localtime_r(&now, &local);
  TRACE("%04d年%02d月%02d日 %02d:%02d:%02d:%03d %04d %04d %d %02d %02d %0.3f\n", local.tm_year + 1900,
        local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, millis,
        static_cast<int>(m_Data.TrainID), static_cast<int>(m_Data.TDN), m_Data.Dir, m_Data.HeadCode,
        static_cast<int>(m_Data.ParentEdge), static_cast<double>(m_Data.Offset));
  return nullptr;
}

// Meant to be called repeatedly, as m_szPlatForm carries the last platform's name from one call to
// the next. At a platform it returns that object and the arrival colour. On the first call after
// leaving, it looks the remembered name up and gives the departure colour. Otherwise it returns
// null and leaves colour untouched.
CBaseObj* CAtsTrain::CheckArrivalPlatForm(unsigned long& colour) {
  CAtsObj* overview = Overview();
  if (!overview) return nullptr;
  CBaseObj* platform =
      overview->GetPlatFormObj(m_Data.Dir, static_cast<int>(m_Data.ParentEdge), m_Data.Offset);
  if (platform) {
    std::snprintf(m_szPlatForm, sizeof m_szPlatForm, "%s", platform->GetObjectName());
    colour = overview->GetArrivalColor();
    return platform;
  }
  if (m_szPlatForm[0]) {
    CBaseObj* left = overview->GetPlatForm(m_szPlatForm);
    colour = overview->GetDisArrivalColor();
    // Forgetting the name makes the departure reported once; the next call away from a platform
    // returns null.
    m_szPlatForm[0] = '\0';
    return left;
  }
  return nullptr;
}

// Places the train, then draws it. InEdge supplies the piece and its ends, the driver maps them to
// window pixels, and the offset's share of the piece length gives the anchor. m_dZoom, m_fX, m_fY
// and the rotation angle must all be set before DrawTrain, which reads them. With a null dc only
// the position is worked out.
void CAtsTrain::Draw(CDC* dc, CTransDriver* driver) {
  if (m_Data.ParentEdge == 0 || !driver) return;
  if (!std::isfinite(m_Data.Offset)) return;
  const double scale = driver->GetCurScale();
  // The body grows as the scale number falls: with a base scale of 1000, a current scale of 500
  // gives a zoom of 2. A scale of zero or less falls back to 1 rather than dividing by it.
  m_dZoom = scale > 0 ? CGlobal::basescale / scale : 1.0;
  // A zoom at which the body itself would not fit the window's integers draws nothing.
  const double reach = (m_AtsInfo.nWidth * 1.25 + m_AtsInfo.nHeight + 4) * m_dZoom;
  if (!std::isfinite(reach) || reach > kMaxClient) return;
  CAtsEdge* edge = InEdge(m_Data.Offset);
  if (!edge) return;
  CFPoint ends[2] = {m_Start, m_End};
  driver->MapToClient(ends, nullptr, 2);
  // Taken from the mapped ends, so the angle is the one seen in the window. It lies between -180
  // and 180 degrees and therefore fits the short given to SetRotateAngle.
  const double theta = std::atan2(ends[1].y - ends[0].y, ends[1].x - ends[0].x) / kDegree;
  const double span = std::hypot(ends[1].x - ends[0].x, ends[1].y - ends[0].y);
  if (!std::isfinite(span) || span > kMaxClient) return;
  const int length = T(span);
  const float pieceLength = edge->GetObjectInfo().fLength;
  if (pieceLength == 0) return;
  // Pixels from the start of the piece: an offset of 20 on a piece 150 long that is drawn 300
  // pixels long gives 40.
  const double d = (m_fPieceOffset / pieceLength) * length;
  // The body turns by whole degrees, cut toward zero, while the anchor below uses the exact angle
  // so that it stays on the track.
  SetRotateAngle(static_cast<short>(T(theta)));
  const double ax = ends[0].x + T(std::cos(theta * kDegree) * d + 0.5);
  const double ay = ends[0].y + T(std::sin(theta * kDegree) * d + 0.5);
  // An offset far outside its piece would put the anchor beyond what the window's integers hold.
  if (!std::isfinite(ax) || !std::isfinite(ay) || std::fabs(ax) > kMaxClient || std::fabs(ay) > kMaxClient) return;
  m_fX = static_cast<float>(ax);
  m_fY = static_cast<float>(ay);
  // From here the two ends hold window pixels instead of map coordinates. InEdge sets them afresh
  // at the next Draw.
  m_Start = ends[0];
  m_End = ends[1];
  if (dc) DrawTrain(dc, driver);
}

// Lays the body out unrotated around the anchor, turns it about that point, fills and frames it,
// stores its box in map coordinates and finally writes the number. The dc must not be null. The
// box is stored even when the label is left out, since SearchByCircle depends on it.
void CAtsTrain::DrawTrain(CDC* dc, CTransDriver* driver) {
  const double h = m_AtsInfo.nHeight;
  const double w = m_AtsInfo.nWidth;
  const double z = m_dZoom;
  const double x = m_fX;
  const double y = m_fY;
  // Length of the pointed nose, a quarter of the body's width: width 40 at zoom 2 gives 20 pixels.
  const int q = T((m_AtsInfo.nWidth / 4) * z);
  const int top = T(R(y) - h * z / 2);
  const int bottom = T(R(y) + h * z / 2);
  const CPoint tip(T(x), T(y));
  CPoint body[5];
  int count = 4;
  int left = 0, right = 0;
  // In direction 1 the anchor is the tip of the nose and the body trails to its left; direction 2
  // is the mirror image. Any other direction gives a plain rectangle centred on the anchor.
  if (m_Data.Dir == 1) {
    left = T(R(x) - w * z - q);
    right = R(x) - q;
    body[0] = CPoint(left, top);
    body[1] = CPoint(right, top);
    body[2] = tip;
    body[3] = CPoint(right, bottom);
    body[4] = CPoint(left, bottom);
    count = 5;
  } else if (m_Data.Dir == 2) {
    left = R(x) + q;
    right = T(R(x) + w * z + q);
    body[0] = CPoint(left, top);
    body[1] = CPoint(right, top);
    body[2] = CPoint(right, bottom);
    body[3] = CPoint(left, bottom);
    // The tip comes last here so that the points still run round the outline in order, from the
    // lower left corner through the tip to the upper left.
    body[4] = tip;
    count = 5;
  } else {
    left = T(R(x) - w * z / 2);
    right = T(R(x) + w * z / 2);
    body[0] = CPoint(left, top);
    body[1] = CPoint(right, top);
    body[2] = CPoint(right, bottom);
    body[3] = CPoint(left, bottom);
  }
  // Room for five corners and the repeated first point that closes the frame.
  CPoint turned[6];
  CalcRotatePoints(body, turned, count, tip);
  // The box starts from the first point, so bodies anywhere (other monitors, negative) are boxed.
  int minX = turned[0].x, minY = turned[0].y, maxX = turned[0].x, maxY = turned[0].y;
  for (int i = 1; i < count; ++i) {
    minX = std::min<int>(minX, turned[i].x);
    minY = std::min<int>(minY, turned[i].y);
    maxX = std::max<int>(maxX, turned[i].x);
    maxY = std::max<int>(maxY, turned[i].y);
  }
  const HRGN region = ::CreatePolygonRgn(turned, count, WINDING);
  if (region) {
    const HBRUSH brush = ::CreateSolidBrush(static_cast<COLORREF>(GetStatusColor(m_Data.State)));
    ::FillRgn(dc->m_hDC, region, brush);
    ::DeleteObject(brush);
    ::DeleteObject(region);
    const bool tracked = m_nFlag > 0;
    const HPEN pen = ::CreatePen(PS_SOLID, tracked ? 4 : 1, tracked ? m_AtsInfo.crFrameSelect : m_AtsInfo.crFrame);
    // The former pen is kept because the new one has to be selected out of the dc before it can be
    // deleted.
    const HGDIOBJ oldPen = ::SelectObject(dc->m_hDC, pen);
    // Polyline does not close a figure by itself, so the first point is repeated at the end.
    turned[count] = turned[0];
    ::Polyline(dc->m_hDC, turned, count + 1);
    ::SelectObject(dc->m_hDC, oldPen);
    ::DeleteObject(pen);
  }
  // Widens the box for the frame: at zoom 1 this is 2 pixels, half of the 4 pixel pen used for a
  // tracked train.
  const int border = T(2 * z + 0.5);
  CRect box(minX - border, minY - border, maxX + border, maxY + border);
  CFRect world;
  driver->ClientToMap(&box, &world);
  SetObjectRect(world);
  SetRotateAngle(static_cast<short>(GetRotateAngle()));

  double fontHeight = 0, fontWidth = 0;
  if (!CalcFontSize(CRect(left, top, right, bottom), fontHeight, fontWidth)) return;
  // The limits also keep the font's width, one less than fontWidth, at 1 or more; a width of 0
  // would let GDI choose its own.
  if (fontHeight < 5 || fontWidth < 2 || m_nShowID == 0) return;
  // GDI counts tenths of a degree counterclockwise, while the body's angle runs clockwise on the
  // screen. A body turned by 30 gives 3300, which is 330 degrees counterclockwise.
  const int escapement = 3600 - 10 * GetRotateAngle();
  const HFONT font = ::CreateFont(T(fontHeight - 1), T(fontWidth - 1), escapement, escapement, 400, 0, 0, 0, 1, 1,
                                  0x12, 1, 0x22, "Arial");
  if (!font) return;
  char text[16];
  std::snprintf(text, sizeof text, "%05d", static_cast<int>(m_Data.TDN));
  const int length = static_cast<int>(std::strlen(text));
  const HGDIOBJ oldFont = ::SelectObject(dc->m_hDC, font);
  SIZE extent{};
  ::GetTextExtentPoint32(dc->m_hDC, text, length, &extent);
  const int mx = (left + right) / 2;
  const int my = (top + bottom) / 2;
  // The text's upper left corner is first centred on the unrotated body, then turned about the tip
  // with the same formulas as the outline, so the number stays in the body at any angle.
  const double ox = T(mx - extent.cx / 2.0 + 0.5 + 1);
  const double oy = T(my - extent.cy / 2.0 + 0.5);
  const double a = GetRotateAngle() * kDegree;
  const double rx = std::cos(a) * (ox - tip.x) - std::sin(a) * (oy - tip.y) + tip.x;
  const double ry = std::cos(a) * (oy - tip.y) + std::sin(a) * (ox - tip.x) + tip.y;
  // A transparent background keeps the state's fill visible between the digits. The dc belongs to
  // the caller, so its mode, colour and font are put back afterwards.
  const int oldMode = ::SetBkMode(dc->m_hDC, TRANSPARENT);
  const COLORREF oldColour = ::SetTextColor(dc->m_hDC, m_AtsInfo.crText);
  ::TextOut(dc->m_hDC, T(rx + 0.5), T(ry + 0.5), text, length);
  ::SetTextColor(dc->m_hDC, oldColour);
  ::SetBkMode(dc->m_hDC, oldMode);
  ::SelectObject(dc->m_hDC, oldFont);
  ::DeleteObject(font);
}

// Fits the font to the unrotated body, one character more than the text needs so that a margin is
// left: a width of 62 with five digits gives 62 / 6 = 10. For a body without area it returns 0 and
// leaves height and width as they were.
int CAtsTrain::CalcFontSize(CRect body, double& height, double& width) {
  if (body.Width() == 0 || body.Height() == 0) return 0;
  char text[16];
  const int n = std::snprintf(text, sizeof text, "%05d", static_cast<int>(m_Data.TDN));
  height = body.Height();
  width = body.Width() / (n + 1);
  return 1;
}

// Turns the points about centre by the object's angle. A return of 0 does not mean out is
// unfilled: at angle 0 the points are copied over and 0 is returned as well.
int CAtsTrain::CalcRotatePoints(CPoint* points, CPoint* out, int count, CPoint centre) {
  if (!points || !out) return 0;
  const int angle = GetRotateAngle();
  if (angle == 0) {
    for (int i = 0; i < count; ++i) out[i] = points[i];
    return 0;
  }
  const double a = angle * kDegree;
  const double c = std::cos(a);
  const double s = std::sin(a);
  for (int i = 0; i < count; ++i) {
    const double px = points[i].x - centre.x;
    const double py = points[i].y - centre.y;
    // With y growing downward a positive angle turns clockwise: (110, 50) about (100, 50) by 90
    // degrees becomes (100, 60).
    out[i] = CPoint(T(c * px - s * py + centre.x), T(c * py + s * px + centre.y));
  }
  return 1;
}

// Mode 1 asks whether the circle encloses the whole rectangle, which holds when all four corners
// lie within the radius. Other modes ask whether the circle touches the rectangle at all.
int CAtsTrain::SearchByCircle(CFPoint centre, double radius, int mode) {
  // A train without a position is drawn nowhere, so it is hit nowhere: its rectangle is the one it
  // was made with, or where it was last drawn.
  if (m_Data.ParentEdge == 0) return 0;
  const CFRect rect = GetObjectRect();
  CFPoint corners[4] = {CFPoint(rect.left, rect.top), CFPoint(rect.right, rect.top),
                        CFPoint(rect.right, rect.bottom), CFPoint(rect.left, rect.bottom)};
  CalcRotatePointArray(corners, nullptr, 4);
  if (mode == 1) {
    for (const CFPoint& p : corners) {
      if (std::hypot(p.x - centre.x, p.y - centre.y) > radius) return 0;
    }
    return 1;
  }
  for (int i = 0; i < 4; ++i) {
    if (LineIntersectCircle(corners[i], corners[(i + 1) % 4], centre, radius, 0)) return 1;
  }
  // A small circle wholly inside the rectangle crosses no side, so its centre is tested as well.
  return PointInPolygon(centre, corners, 4) ? 1 : 0;
}
