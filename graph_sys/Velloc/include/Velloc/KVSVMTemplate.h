// CKVSVMTemplate: a display template, the objects of one area of a display stored in a *.svt file.
//
// File (little-endian): the 8-byte magic "KVSVT\0\0\0", version (uint32, 1), the stored area
// (four int32: left, top, right, bottom; world units, y up, so top < bottom), the class-version
// block of the display library (its column tables, so that files of later record layouts load),
// the object count (uint32), then per object its shape code (int32), the byte length of its
// record (uint32) and the record as the object itself writes it in display files. A shape code
// this build cannot make is skipped by its length; any other fault fails the whole open.
//
// Opening places the objects into the area given to SetTemplatePara: each is moved by the offset
// between the stored area's corner of least x and y and the given area's, so the objects keep
// their size and their place relative to that corner. Without a usable area (empty rectangle)
// they stay where they were stored.
#pragma once

#include "compat/collections.h"
#include "compat/geometry.h"
#include "compat/wintypes.h"

class CBaseObj;

class CKVSVMTemplate {
 public:
  CKVSVMTemplate();
  ~CKVSVMTemplate();
  CKVSVMTemplate(const CKVSVMTemplate&) = delete;
  CKVSVMTemplate& operator=(const CKVSVMTemplate&) = delete;

  // The area for the following save or open; window is the canvas the objects go into (or null),
  // flags 0.
  void SetTemplatePara(CRect area, HWND window, int flags);
  // Writes the objects of list (CBaseObj pointers stored as CObject pointers, not taken) with the
  // area; through a temporary file renamed over path. 1 when written, 0 otherwise (old file kept).
  int SaveDocument(const char* path, CObList* list);
  // Reads path and places its objects in the area. 1 when read whole; 0 for a missing, damaged,
  // truncated or foreign file, with no object kept.
  int OpenDocument(const char* path);
  // The objects read, in file order (CBaseObj pointers stored as CObject pointers), owned by this
  // template until it is destroyed or opens another file.
  const CObList& GetSVMObjlist() const { return m_objects; }

  // The area stored in the file last opened.
  CRect GetStoredArea() const { return m_storedArea; }
  // How many objects of unknown shapes the last open skipped.
  int GetSkippedCount() const { return m_skipped; }

  static CBaseObj* ObjectAt(CObject* element) { return reinterpret_cast<CBaseObj*>(element); }
  static CObject* ElementOf(CBaseObj* object) { return reinterpret_cast<CObject*>(object); }

 private:
  void FreeObjects();

  CRect m_area;
  CRect m_storedArea;
  HWND m_window;
  int m_skipped;
  CObList m_objects;
};
