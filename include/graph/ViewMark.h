// A named view of a display: a name and a world rectangle, stored at the end of the display file as
// a raw 72-byte record (name 40 bytes, then left, top, right, bottom as doubles).
#pragma once
#include <cstdio>
#include "compat/wintypes.h"
#include "graph/FGeometry.h"

constexpr int VIEWMARK_NAME_SIZE = 40;
constexpr int VIEWMARK_RECORD_SIZE = 72;

class AFX_EXT_CLASS CViewMark {
 public:
  CViewMark();
  CViewMark(const CViewMark&) = default;
  CViewMark& operator=(const CViewMark&) = default;
  virtual ~CViewMark() = default;
  // Writes the record or reads one; 0 for a short read or a failed write (the mark is then unchanged).
  virtual int RWPicFile(FILE* file, unsigned char write);

  char* Name() { return m_szName; }
  // At most 39 bytes, never half a double-byte character.
  void SetName(const char* name);
  CFRect GetViewRect() { return m_rcView; }
  void SetViewRect(CFRect rect) { m_rcView = rect; }

 private:
  char m_szName[VIEWMARK_NAME_SIZE];
  CFRect m_rcView;
};
