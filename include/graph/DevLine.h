// The feeder line (shape SHAPE_DEVLINE): one power-network device drawn as a chain of power line
// segments joined head to tail. A group whose children are the segments in chain order (the last
// vertex of each is the first of the next), with its own device record, connection array and a
// 128-byte line name. Each segment's object id is a lead id: the feeder line's id with the
// segment's terminal number 1..255 in the top 8 bits.
//
// Its own connection array (BuildLinkInfo) holds a link kind where other devices hold a vertex:
// 0 a topology link at the chain's start, 1 at its end, 2 a branch at the last vertex of an inner
// segment to anything but the next segment.
//
// Stored: the group part, the CPowerBase part, the name as 128 raw bytes. Data block: the group's
// block, then the CPowerBase block.
#pragma once

#include <cstdio>

#include "compat/cstring.h"
#include "graph/ObjContainer.h"
#include "graph/PowerBase.h"

class CDevPowerLine;

constexpr int DEVLINE_NAME_SIZE = 128;
constexpr int DEVLINE_MAX_TERMINAL = 255;

// Feeder line link kinds.
constexpr WORD DEVLINE_LINK_START = 0;
constexpr WORD DEVLINE_LINK_END = 1;
constexpr WORD DEVLINE_LINK_BRANCH = 2;

class AFX_EXT_CLASS CDevLine : public CObjContainer, public CPowerBase {
 public:
  // Device type 14, empty name.
  CDevLine();
  explicit CDevLine(const CFRect& rect);
  ~CDevLine() override;

  int RWPicFile(FILE* file, unsigned char write) override;
  // The segments in chain order; nothing of its own.
  void Draw(CDC* dc, CTransDriver* td) override;
  OBJECT_STATUS SetObjectStatus(OBJECT_STATUS status) override;
  // Same rectangle, device record and name; each segment cloned and added (fresh lead ids); no
  // connections. A segment clone the chain refuses is deleted.
  CBaseObj* Clone() override;
  // The group's copy, then the source's segments added anew and its device record (this object's
  // connection count kept).
  int SetObjectProp(CBaseObj* source) override;
  int SearchByBox(CFRect box, int mode) override;
  int SearchByCircle(CFPoint centre, double radius, int mode) override;
  int SearchByPolygon(int count, CFPoint* points, int mode) override;
  int GetObjLength() override;
  int SetObjectData(char* data, int& used) override;
  int GetObjectData(char** data) override;
  // Segments without a style of their own take the colour and width (not the pen style).
  void SetLineStyle(CLineStyle style) override;
  // The label along each visible run of the chain.
  void DrawDynaLabel(CDC* dc, CTransDriver* td, int clip) override;
  LINKINFO_ARRAY* Link() override { return &m_LinkArray; }
  int IsContainer() override { return 1; }
  int IsTopu() override { return 1; }
  int IsDevice() override { return 1; }
  int GetDeviceInfo(STRUCT_DEVBASEINFO& info) override { return GetDevInfo(info); }
  void SetDevUGrade(int level) override;

  int AddObj(CBaseObj* obj, CString /*name*/) override { return AddObj(obj); }
  // Appends a power line segment to the chain, reversing the chain or the segment so that they
  // join head to tail. 0 (not owned) for anything else, for a segment of fewer than 2 points, one
  // that touches neither end of the chain, or when no terminal number is free.
  /* 76 */ virtual int AddObj(CBaseObj* obj);
  /* 77 */ virtual void BuildLinkInfo();
  /* 78 */ virtual void Sort() {}
  // 1 near the chain's start, else 2 near its end, else 0 (also for an empty chain).
  /* 79 */ virtual int IsPointAtTheEnd(CFPoint p);

  // The lead id of the next terminal: the highest in use plus 1, or the lowest free one when 255
  // is in use; 0 when all 255 are taken.
  unsigned GenLeadID();
  CBaseObj* FindLead(unsigned id);
  // Cut to 127 bytes, never inside a double-byte character; null is ignored.
  void SetLineName(const char* name);
  char* GetLineName() { return m_szLineName; }

 private:
  void InitDevLine();
  // As a new feeder line (device type 1 as before reading): no segments, record, entries or name.
  void ResetAfterFailedRead();
  CDevPowerLine* SegmentAt(int index);
  void ReverseChain();

  char m_szLineName[DEVLINE_NAME_SIZE];
};
