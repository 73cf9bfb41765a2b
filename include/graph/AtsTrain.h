// The train marker (shape SHAPE_ATSTRAIN): one live train on a train overview display. Never
// stored and never made by the factory: the runtime makes one per train record with the display's
// overview as parent and hands it each new descriptor text. The marker places itself on the piece
// of track edge that holds the train and draws an arrow-shaped body coloured by state, labelled with
// the train number.
#pragma once

#include <cstddef>

#include "Kestane/RdbTypes.h"
#include "graph/AtsObj.h"
#include "graph/BaseObj.h"

class CAtsEdge;

struct STRUCT_ATSDATA {
  char TrainNo[24];   // key of the train's real-time record
  DWORD TrainID;
  BYTE Dir;           // 1 towards higher chainage, 2 towards lower, else no direction
  BYTE State;         // body colour index
  BYTE reserved1[2];
  DWORD ParentEdge;   // edge id; 0 means no position
  float Offset;       // distance of the head from the edge's start
  BYTE HeadCode;      // index of a head-code text of the overview
  BYTE reserved2[3];
  DWORD TDN;          // train number shown on the marker
  BYTE reserved3[256];
};
static_assert(sizeof(STRUCT_ATSDATA) == 304, "the train record is passed whole");
static_assert(offsetof(STRUCT_ATSDATA, TrainID) == 24 && offsetof(STRUCT_ATSDATA, Dir) == 28 &&
                  offsetof(STRUCT_ATSDATA, State) == 29 && offsetof(STRUCT_ATSDATA, ParentEdge) == 32 &&
                  offsetof(STRUCT_ATSDATA, Offset) == 36 && offsetof(STRUCT_ATSDATA, HeadCode) == 40 &&
                  offsetof(STRUCT_ATSDATA, TDN) == 44,
              "offsets of the train record");

enum TRAIN_VALUE {
  TRAIN_ID = 0,
  TRAIN_TDN = 1,
  TRAIN_DIR = 2,
  TRAIN_PARENTEDGE = 3,
  TRAIN_OFFSET = 4,
  TRAIN_STATE = 5,
  TRAIN_HEADCODE = 6,
  TRAIN_DESCRIPTOR = 7,
};

class AFX_EXT_CLASS CAtsTrain : public CBaseObj {
 public:
  CAtsTrain(CAtsObj* overview, STRUCT_ATSDATA data);
  CAtsTrain(const CAtsTrain&) = delete;
  CAtsTrain& operator=(const CAtsTrain&) = delete;
  ~CAtsTrain() override;

  // Nothing without a position, a piece that holds the train, or an anchor the window can hold.
  void Draw(CDC* dc, CTransDriver* driver) override;
  // Where it was drawn last; a train without a position (ParentEdge 0) is hit nowhere.
  int SearchByCircle(CFPoint centre, double radius, int mode) override;

  void SetValue(TRAIN_VALUE selector, SREALDB_VAR value);
  char* GetTrianNo() { return m_Data.TrainNo; }
  CString GetHeadCode() const { return m_Label; }
  void SetFlag(int flag) { m_nFlag = flag; }
  int GetFlag() const { return m_nFlag; }
  void ShowID(int show) { m_nShowID = show; }
  unsigned long GetStatusColor(int index) const;
  // The piece of the train's edge that holds offset, enabling the marker; none disables it.
  CAtsEdge* InEdge(float offset);
  // The platform reached (arrival colour) or just left (departure colour); none leaves colour.
  CBaseObj* CheckArrivalPlatForm(unsigned long& colour);
  void DrawTrain(CDC* dc, CTransDriver* driver);
  int CalcFontSize(CRect body, double& height, double& width);
  int CalcRotatePoints(CPoint* points, CPoint* out, int count, CPoint centre);

  const STRUCT_ATSDATA& GetData() const { return m_Data; }
  float GetPieceOffset() const { return m_fPieceOffset; }
  CFPoint GetPieceStart() const { return m_Start; }
  CFPoint GetPieceEnd() const { return m_End; }
  float GetAnchorX() const { return m_fX; }
  float GetAnchorY() const { return m_fY; }

 private:
  void ParseDescriptor(const char* text, std::size_t size);
  CAtsObj* Overview() { return static_cast<CAtsObj*>(GetParent()); }

  STRUCT_ATSINFO m_AtsInfo;
  STRUCT_ATSDATA m_Data;
  CString m_Label;
  int m_nShowID;
  int m_nFlag;
  char m_szPlatForm[64];
  double m_dZoom;
  float m_fX;
  float m_fY;
  float m_fPieceOffset;
  CFPoint m_Start;
  CFPoint m_End;
};
