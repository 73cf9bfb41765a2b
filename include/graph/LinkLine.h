// The link line (shape SHAPE_LINKLINE), a special line that joins devices and nodes without being
// a device, and the road section (shape SHAPE_ROADSECT), a link line with a road name shown as its
// label along its visible path. Both keep a connection array (no device record).
//
// Stored: the line base's part only (the arrow and flow record is not stored, so after reading
// it has its defaults), the 8-byte link record, the entries; a road section then its 24-byte name.
// The toward code and type live in memory only (the type also rides in the data block).
#pragma once

#include <cstdio>

#include "graph/LinkNode.h"
#include "graph/SpecialLine.h"

class CPolyLine;

constexpr int LINK_TOWARD_CODE_SIZE = 24;
constexpr int ROAD_NAME_SIZE = 24;

class AFX_EXT_CLASS CLinkLine : public CSpecialLine {
 public:
  static constexpr int kRecordSize = 8;
  static constexpr int kColumnCount = 1;

  CLinkLine();
  explicit CLinkLine(const CFRect& rect);
  CLinkLine(const CLinkLine& other);
  CLinkLine& operator=(const CLinkLine& other);
  ~CLinkLine() override;

  // The line base's part, the record, the entries (see the file's head). A part that cannot be
  // read, or a count the file cannot hold, gives 0 and no entries.
  int RWPicFile(FILE* file, unsigned char write) override;
  void Draw(CDC* dc, CTransDriver* driver) override { CSpecialLine::Draw(dc, driver); }
  // Same rectangle and special-line data, no links, no toward code.
  CBaseObj* Clone() override;
  int SetObjectProp(CBaseObj* source) override { return CSpecialLine::SetObjectProp(source); }
  // The line base's block, the record, the entries, the toward type (2 bytes).
  int GetObjLength() override;
  int SetObjectData(char* data, int& used) override;
  int GetObjectData(char** data) override;
  LINKINFO_ARRAY* Link() override { return &m_LinkArray; }
  int IsTopu() override { return 1; }

  // Nothing for null or for a code equal to the current one without regard to ASCII case; else the
  // code, cut to 23 bytes (never inside a double-byte character).
  void SetTowardCode(const char* code);
  char* GetTowardCode() { return m_pTowardCode; }
  void SetTowardType(short type) { m_nTowardType = type; }
  short GetTowardType() { return m_nTowardType; }

  static const STRUCT_FILECOLINFO m_CurFileColInfo[kColumnCount];
  static STRUCT_FILECOLBASEINFO m_FileColBaseInfo;
  static STRUCT_FILECOLINFO* m_FileColInfo;
  static int RWPicColInfo(FILE* file, unsigned char write);
  static int FreeColInfo();

 protected:
  STRUCT_LINKOBJINFO m_LinkInfo;
  LINKINFO_ARRAY m_LinkArray;
  char* m_pTowardCode;  // LINK_TOWARD_CODE_SIZE bytes, owned, or null
  short m_nTowardType;  // -1 when unset

 private:
  void InitLinkLine();
  void FreeTowardCode();
};

class AFX_EXT_CLASS CRoadSect : public CLinkLine {
 public:
  CRoadSect();
  explicit CRoadSect(const CFRect& rect);
  CRoadSect(const CRoadSect&) = default;
  CRoadSect& operator=(const CRoadSect&) = default;
  ~CRoadSect() override;

  // The link line's part, then the name (written, or read, whatever that part gave); a name read
  // becomes the label, switched on. The link line's result.
  int RWPicFile(FILE* file, unsigned char write) override;
  void Draw(CDC* dc, CTransDriver* driver) override { CLinkLine::Draw(dc, driver); }
  // Same rectangle and vertices only: no links, no name.
  CBaseObj* Clone() override;
  // The road name along each visible run of the section (the window's area with clip set, else
  // the section's own rectangle).
  void DrawDynaLabel(CDC* dc, CTransDriver* driver, int clip) override;

  // The name (cut to 23 bytes, never inside a double-byte character) becomes the label, switched
  // on; null is ignored.
  void SetRoadName(const char* name);
  char* GetRoadName() { return m_szRoadName; }
  // Takes the polyline's rectangle and a copy of its vertices; the name is cleared.
  void Init(CPolyLine* polyline);

 protected:
  char m_szRoadName[ROAD_NAME_SIZE];
};
