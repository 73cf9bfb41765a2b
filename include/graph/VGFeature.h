// A stand-alone holder of one feature kind: a copy of its catalogue record, a further 32-byte block
// and a number that it only carries, and a list of objects that it does not own.
#pragma once

#include <cstdio>

#include "EasyList.h"
#include "graph/FeatureManage.h"

class CBaseObj;

class AFX_EXT_CLASS CVGFeature {
 public:
  CVGFeature();
  CVGFeature(const CVGFeature&) = delete;
  CVGFeature& operator=(const CVGFeature&) = delete;
  // Empties the list; the objects are not deleted.
  virtual ~CVGFeature();
  // Stores nothing and reads nothing: 0.
  virtual int RWPicFile(FILE* file, unsigned char write);

  void SetFeatureInfo(const _featureinfo& info) { m_FeatureInfo = info; }
  _featureinfo& GetFeatureInfo() { return m_FeatureInfo; }
  char* GetName() { return m_FeatureInfo.szName; }
  int IsPower() { return m_FeatureInfo.nPower; }
  unsigned GetMaxID() { return m_FeatureInfo.nFreeID; }
  void SetMaxID(unsigned id) { m_FeatureInfo.nFreeID = id; }
  unsigned GenNewID() { return m_FeatureInfo.nFreeID++; }
  void AddObject(CBaseObj* obj) { m_Objects.AddLast(obj); }
  void Empty() {}
  CEasyList* GetObjects() { return &m_Objects; }

 private:
  _featureinfo m_FeatureInfo;
  unsigned char m_Extra[32];
  int m_nExtra = 0;
  CEasyList m_Objects;  // not owned
};
