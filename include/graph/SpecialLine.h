// A polyline that can carry an arrow head at its first and at its last point and a moving
// two-colour dash pattern along its length ("flow"), with its dynamic label drawn along the
// visible runs of the line. The base of the link line, power line and road section objects,
// which set their own shape codes.
//
// Flow direction and phase live only in memory: after a file or a data block is read the line
// flows forward from phase -1.
//
// Keeps the line base's 80 virtual operations and appends FlowObject (slot 80).
#pragma once

#include <cstddef>

#include "graph/BaseLine.h"

// The kind of an arrow head; stored in one byte. Other values draw nothing.
enum ARROW_TYPE : int {
  ARROW_NONE = 0,
  ARROW_TRIANGLE = 1,  // filled triangle
  ARROW_OPEN = 2,      // two strokes, no fill
  ARROW_SWALLOW = 3,   // filled head notched halfway to the tip
  ARROW_DIAMOND = 4,   // filled diamond, widest at the middle
  ARROW_CIRCLE = 5,    // circle whose diameter is the arrow length
};

// The special-line record, 28 bytes little-endian, stored as it lies in memory.
struct STRUCT_SPECIALLINEINFO {
  BYTE nFrontArrowType;   // at the first point
  BYTE nRearArrowType;    // at the last point
  WORD nFrontDegree;      // angle at the tip between the line and each side of the head
  WORD nRearDegree;
  WORD nFrontLength;      // world units from the tip along the line
  WORD nRearLength;
  BYTE bFlow;             // non-zero draws the flow
  BYTE reserved1;
  COLORREF crFlowColor;
  short nFlowStep;        // world units the phase moves per animation step
  short nFlowSpace;       // world length of one dash
  BYTE reserved2[8];
};
static_assert(sizeof(STRUCT_SPECIALLINEINFO) == 28 && offsetof(STRUCT_SPECIALLINEINFO, nFrontDegree) == 2 &&
                  offsetof(STRUCT_SPECIALLINEINFO, nFrontLength) == 6 && offsetof(STRUCT_SPECIALLINEINFO, bFlow) == 10 &&
                  offsetof(STRUCT_SPECIALLINEINFO, crFlowColor) == 12 &&
                  offsetof(STRUCT_SPECIALLINEINFO, nFlowStep) == 16 && offsetof(STRUCT_SPECIALLINEINFO, nFlowSpace) == 18,
              "files rely on the layout of the special-line record");

class AFX_EXT_CLASS CSpecialLine : public CBaseLine {
 public:
  static constexpr int kRecordSize = 28;
  // The ten columns of the original layout, then the whole flow spacing under a name of its own
  // (the original tenth column carries only its low byte; older readers skip the new name).
  static constexpr int kColumnCount = 11;

  CSpecialLine();
  // Status 4 (being created).
  explicit CSpecialLine(const FRECT& rect);
  CSpecialLine(const CSpecialLine& other) = default;
  CSpecialLine& operator=(const CSpecialLine& other) = default;

  ~CSpecialLine() override;
  // Reading resets the record to the defaults first, so columns a file lacks keep them.
  int RWPicFile(FILE* file, unsigned char write) override;
  void Draw(CDC* dc, CTransDriver* td) override;
  // The rotated bounding box of the position; unless flag is non-zero widened on every side by
  // half the longer arrow present, times CGlobal::basescale.
  CFRect GetPosition(int flag) override;
  // A new special line with this one's record, scripts, vertices, line style, special-line record
  // and flow direction (not the phase); none when memory runs out.
  CBaseObj* Clone() override;
  int SetObjectProp(CBaseObj* source) override;
  int GetObjLength() override;
  int SetObjectData(char* data, int& used) override;
  int GetObjectData(char** data) override;
  // The label along each visible run of the line (the window's client area with windowArea set,
  // else the line's own rectangle).
  void DrawDynaLabel(CDC* dc, CTransDriver* td, int windowArea) override;

  // Advances the flow phase by one step and draws the flow pattern; a spacing below 1 counts as 1.
  /* 80 */ virtual void FlowObject(CDC* dc, CTransDriver* td);

  // Draws one arrow head in client pixels from tip towards base; 1 when a head was drawn, 0 for a
  // type outside 1 to 5. length is not used: the size comes from tip and base.
  int DrawArrow(CDC* dc, unsigned long colour, ARROW_TYPE type, CPoint tip, CPoint base, unsigned short degree,
                unsigned short length);
  void SpecialClone(CSpecialLine* target);

  ARROW_TYPE GetFrontArrowType() { return static_cast<ARROW_TYPE>(m_SpecialInfo.nFrontArrowType); }
  void SetFrontArrowType(ARROW_TYPE type) { m_SpecialInfo.nFrontArrowType = static_cast<BYTE>(type); }
  ARROW_TYPE GetRearArrowType() { return static_cast<ARROW_TYPE>(m_SpecialInfo.nRearArrowType); }
  void SetRearArrowType(ARROW_TYPE type) { m_SpecialInfo.nRearArrowType = static_cast<BYTE>(type); }
  unsigned short GetFrontDegree() { return m_SpecialInfo.nFrontDegree; }
  void SetFrontDegree(unsigned short degree) { m_SpecialInfo.nFrontDegree = degree; }
  unsigned short GetRearDegree() { return m_SpecialInfo.nRearDegree; }
  void SetRearDegree(unsigned short degree) { m_SpecialInfo.nRearDegree = degree; }
  unsigned short GetFrontLength() { return m_SpecialInfo.nFrontLength; }
  void SetFrontLength(unsigned short length) { m_SpecialInfo.nFrontLength = length; }
  unsigned short GetRearLength() { return m_SpecialInfo.nRearLength; }
  void SetRearLength(unsigned short length) { m_SpecialInfo.nRearLength = length; }
  int IsFlow() { return m_SpecialInfo.bFlow; }
  void SetFlow(unsigned char flow) { m_SpecialInfo.bFlow = flow; }
  int GetFlowDirect() { return m_nFlowDirect; }
  void SetFlowDirect(unsigned char direct) { m_nFlowDirect = direct; }
  unsigned short GetFlowStep() { return static_cast<unsigned short>(m_SpecialInfo.nFlowStep); }
  void SetFlowStep(unsigned short step) { m_SpecialInfo.nFlowStep = static_cast<short>(step); }
  unsigned long GetFlowColor() { return m_SpecialInfo.crFlowColor; }
  void SetFlowColor(unsigned long colour) { m_SpecialInfo.crFlowColor = static_cast<COLORREF>(colour); }
  unsigned short GetFlowPointSpace() { return static_cast<unsigned short>(m_SpecialInfo.nFlowSpace); }
  void SetFlowPointSpace(unsigned short space) { m_SpecialInfo.nFlowSpace = static_cast<short>(space); }
  // The flow phase in world units: -1 until the first FlowObject.
  int GetFlowPhase() const { return m_nFlowPhase; }

  static const STRUCT_FILECOLINFO m_CurFileColInfo[kColumnCount];
  static STRUCT_FILECOLBASEINFO m_FileColBaseInfo;
  static STRUCT_FILECOLINFO* m_FileColInfo;
  static int RWPicColInfo(FILE* file, unsigned char write);
  static int FreeColInfo();

 protected:
  void ResetLevelsAfterFailedRead();
  STRUCT_SPECIALLINEINFO m_SpecialInfo;
  int m_nFlowDirect;  // 1 forward, 0 reverse
  int m_nFlowPhase;

 private:
  void InitSpecialLineInfo();
  COLORREF ArrowColour();
};
