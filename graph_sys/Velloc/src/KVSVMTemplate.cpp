// CKVSVMTemplate: saving a list of objects with an area, opening them into another area.
#include "Velloc/KVSVMTemplate.h"

#include <string>
#include <vector>

#include "TemplateFile.h"
#include "compat/paths.h"
#include "graph/BaseObj.h"

// The empty area makes OpenDocument leave objects where they were stored until SetTemplatePara
// gives a real one.
CKVSVMTemplate::CKVSVMTemplate()
    : m_area(0, 0, 0, 0), m_storedArea(0, 0, 0, 0), m_window(nullptr), m_skipped(0), m_objects(10) {}

CKVSVMTemplate::~CKVSVMTemplate() { FreeObjects(); }

void CKVSVMTemplate::FreeObjects() {
  // GetNext advances pos before the object is deleted. The list holds reinterpreted pointers, so
  // they must go back through ObjectAt to be deleted as CBaseObj.
  POSITION pos = m_objects.GetHeadPosition();
  while (pos != nullptr) delete ObjectAt(m_objects.GetNext(pos));
  m_objects.RemoveAll();
}

void CKVSVMTemplate::SetTemplatePara(CRect area, HWND window, int /*flags*/) {
  m_area = area;
  m_window = window;
}

int CKVSVMTemplate::SaveDocument(const char* path, CObList* list) {
  if (path == nullptr || *path == '\0') return 0;
  std::vector<CBaseObj*> objects;
  if (list != nullptr) {
    POSITION pos = list->GetHeadPosition();
    while (pos != nullptr) {
      CBaseObj* obj = ObjectAt(list->GetNext(pos));
      // Null entries are dropped here because BuildTemplate fails on one. A null list still writes
      // a template with no objects.
      if (obj != nullptr) objects.push_back(obj);
    }
  }
  std::string bytes;
  if (!velloc::BuildTemplate(m_area, objects, bytes)) return 0;
  return compat::WriteFileAtomically(path, bytes) ? 1 : 0;
}

int CKVSVMTemplate::OpenDocument(const char* path) {
  // Frees the earlier objects even if this open then fails, so pointers taken from GetSVMObjlist
  // end here.
  FreeObjects();
  m_skipped = 0;
  m_storedArea.SetRect(0, 0, 0, 0);
  CRect stored;
  std::vector<CBaseObj*> objects;
  int skipped = 0;
  if (!velloc::ReadTemplate(path, stored, objects, skipped)) return 0;
  m_storedArea = stored;
  m_skipped = skipped;
  // Placed by the corner of least x and y; a locked object is moved too, since it is new here.
  bool place = !m_area.IsRectEmpty();
  // A stored corner (100, 50) and an area corner (300, 20) give the offset (200, -30).
  CFSize offset(static_cast<double>(m_area.left) - stored.left, static_cast<double>(m_area.top) - stored.top);
  for (CBaseObj* obj : objects) {
    if (place && (offset.cx != 0 || offset.cy != 0)) {
      int locked = obj->IsLock();
      if (locked) obj->SetLock(0);
      obj->MoveObject(offset);
      if (locked) obj->SetLock(locked);
    }
    // From here the template owns the object and FreeObjects deletes it.
    m_objects.AddTail(ElementOf(obj));
  }
  return 1;
}
