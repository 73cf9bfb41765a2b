// The line-shaped devices of the power network. The bus bar (shape SHAPE_BUSLINE) is drawn as a
// band of its pen width between its first and its last vertex; the power line segment (shape
// SHAPE_POWERLINE) is a special line drawn as a marker line (laying mode 0) or as a cable with a
// terminal arrow at each end (laying mode 1). Both carry the device record and connection array of
// CPowerBase; a power line keeps its connection entries on their vertices while vertices are
// inserted, deleted or reversed, and splits in two at a point.
//
// Stored: the line part, the CPowerBase part, and for a power line one raw laying-mode byte.
// Data block: the line's block, then the CPowerBase block (the laying mode is not in it).
#pragma once

#include <cstdio>

#include "graph/BaseLine.h"
#include "graph/PowerBase.h"
#include "graph/SpecialLine.h"

class AFX_EXT_CLASS CDevBusLine : public CBaseLine, public CPowerBase {
 public:
  // Device type left for the stored record.
  CDevBusLine();
  // Pen width 3, device type 2.
  explicit CDevBusLine(const CFRect& rect);
  ~CDevBusLine() override;

  int RWPicFile(FILE* file, unsigned char write) override;
  // The band between the first and the last vertex; a plain line below width 3 and on a printer.
  void Draw(CDC* dc, CTransDriver* td) override;
  // Same rectangle, vertices and device record; no connections.
  CBaseObj* Clone() override;
  // The line's copy, then the source's device record (this object's connection count kept).
  int SetObjectProp(CBaseObj* source) override;
  int GetObjLength() override;
  int SetObjectData(char* data, int& used) override;
  int GetObjectData(char** data) override;
  LINKINFO_ARRAY* Link() override { return &m_LinkArray; }
  int IsTopu() override { return 1; }
  int IsDevice() override { return 1; }
  int GetDeviceInfo(STRUCT_DEVBASEINFO& info) override { return GetDevInfo(info); }
};

constexpr unsigned char LAYMODE_MARKER = 0;  // "标示线"
constexpr unsigned char LAYMODE_CABLE = 1;   // "电缆"

class AFX_EXT_CLASS CDevPowerLine : public CSpecialLine, public CPowerBase {
 public:
  // Device type 1.
  explicit CDevPowerLine(unsigned char mode = LAYMODE_MARKER);
  CDevPowerLine(const CFRect& rect, unsigned char mode);
  ~CDevPowerLine() override;

  int RWPicFile(FILE* file, unsigned char write) override;
  // The special line, then the terminals of a cable.
  void Draw(CDC* dc, CTransDriver* td) override;
  // The rotated bounding box; unless flag is non-zero widened by 3 x width (cable) or width
  // (marker) times CGlobal::basescale when the pen is wider than 1.
  CFRect GetPosition(int flag) override;
  // Same rectangle, special-line data, device record and laying mode; no connections.
  CBaseObj* Clone() override;
  int SetObjectProp(CBaseObj* source) override;
  int GetObjLength() override;
  int SetObjectData(char* data, int& used) override;
  int GetObjectData(char** data) override;
  LINKINFO_ARRAY* Link() override { return &m_LinkArray; }
  int IsTopu() override { return 1; }
  int IsDevice() override { return 1; }
  int GetDeviceInfo(STRUCT_DEVBASEINFO& info) override { return GetDevInfo(info); }
  // The vertex operations keep every connection entry on its vertex; an index outside the line
  // leaves the entries alone.
  int AddPoint(CFPoint p, int index) override;
  int DelPoint(int index) override;
  void ReversePointOrder() override;

  // The cable terminals: an arrow at each end, left out when the line is short on screen.
  /* 81 */ virtual void DrawTerminal(CDC* dc, CTransDriver* td);
  // Splits the segment at the vertex near p, or at the foot of the perpendicular from p on the
  // segment p is near. This segment keeps the part up to the split point, the new segment (handed
  // back through out, owned by the caller unless the segment lies in a feeder line, which then
  // holds it after this one) the rest; entries at the split point stay in both. 0 (nothing
  // changed) when p is off the line, at its first or last vertex, or the feeder line has no free
  // terminal number.
  /* 82 */ virtual int CleaveAtPoint(CFPoint p, CDevPowerLine** out);

  void SetLayMode(unsigned char mode) { m_nLayMode = mode; }
  unsigned char GetLayMode() const { return m_nLayMode; }

  // 1 when an entry sits on that vertex with that object id; 0 outside the line.
  int IsLinkIDAtThisPoint(int point, unsigned id);
  // Entries whose feature type has device type 13 (poles) in the feature catalogue.
  void GetPoleArray(LINKINFO_ARRAY& out);
  // Entries whose feature type has a device type other than 0 and 13 (the topology links).
  void GetTPLinkArray(LINKINFO_ARRAY& out);
  // The topology links on one vertex; empty outside the line.
  void GetLinksAtThisPoint(int point, LINKINFO_ARRAY& out);

 protected:
  unsigned char m_nLayMode;

 private:
  // As a new power line: no vertices, record, entries or laying mode of a damaged file.
  void ResetAfterFailedRead();
};

namespace vectalo {

// The colour of a bus bar or cable terminal: the line colour, the selection colour for a selected
// object at run time; for a bus bar (busBar true) also the fresh and run-time colours and, on a
// printer, the printing colour.
COLORREF PowerLineColour(CBaseObj& obj, CDC* dc, bool busBar);

}  // namespace vectalo
