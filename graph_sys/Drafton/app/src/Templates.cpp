// Display templates: marking the area, saving its objects, inserting a template file.
#include "Drafton/Templates.h"

#include <algorithm>

#include "Drafton/CanvasStep.h"
#include "Drafton/CopyBuffer.h"
#include "Drafton/DraftonView.h"
#include "Drafton/ViewWnd.h"
#include "Velloc/KVSVMTemplate.h"
#include "Velloc/KVVelloc.h"
#include "afxcdlg.h"
#include "compat/collections.h"
#include "compat/gbk.h"
#include "graph/BaseObj.h"
#include "graph/FeatureLayer.h"
#include "graph/ObjFactory.h"
#include "graph/VGGraph.h"

namespace drafton {

namespace {

// Saves the objects inside a marked area of a canvas as a template file and inserts such files
// into a canvas. RunTemplateCommand switches the marking mode and runs the save and insert
// dialogs, and UpdateTemplateCommand sets the matching menu states. Both operations take the area
// from the canvas's two template corners through TemplateRect. Saving and inserting go ahead only
// while the view's template mode is on.
constexpr char kFilter[] = "模板文件(*.svt) | *.svt||";

int Trunc(double v) { return static_cast<int>(v); }

CViewWnd* TemplateCanvas(CDraftonView* view) {
  return view && view->m_bTemplateMode ? view->CurrentCanvas() : nullptr;
}

}  // namespace

// The first corner supplies left and bottom and the second supplies right and top: corners (10,
// 80) and (60, 20) give left 10, top 20, right 60, bottom 80. Corners lying the other way round
// are not swapped, and IsUsableTemplateRect rejects the result.
CRect TemplateRect(CViewWnd* canvas) {
  if (!canvas) return CRect(0, 0, 0, 0);
  const CFPoint first = canvas->TemplateCornerFirst();
  const CFPoint second = canvas->TemplateCornerSecond();
  return CRect(Trunc(first.x), Trunc(second.y), Trunc(second.x), Trunc(first.y));
}

bool IsUsableTemplateRect(const CRect& rect) { return rect.left < rect.right && rect.top < rect.bottom; }

// Looks only at the work layer. An object counts when both corners of its rectangle, cut to whole
// numbers, lie inside.
void CollectTemplateObjects(CViewWnd* canvas, const CRect& rect, CObList* out) {
  CVGGraph* graph = canvas ? canvas->GetWndMap() : nullptr;
  CFeatureLayer* work = graph ? graph->GetWorkLayer() : nullptr;
  if (!work || !out) return;
  // Left and top belong to the area, right and bottom do not: with right at 60, an object ending
  // at 59.9 is cut to 59 and fits, while one ending at 60 does not.
  auto inside = [&rect](int x, int y) { return rect.left <= x && x < rect.right && rect.top <= y && y < rect.bottom; };
  const CEasyList* objects = work->GetObjects();
  for (int i = 0; i < objects->GetListLen(); ++i) {
    auto* obj = static_cast<CBaseObj*>(objects->GetNth(i));
    if (!obj) continue;
    const CFRect r = obj->GetObjectRect();
    if (inside(Trunc(r.left), Trunc(r.top)) && inside(Trunc(r.right), Trunc(r.bottom))) {
      out->AddTail(CKVSVMTemplate::ElementOf(obj));
    }
  }
}

std::string TemplateSavePath(const std::string& chosen) {
  const long dot = gbk::ReverseFindChar(chosen, '.');
  // The GBK search matters here, because the second byte of a GBK character can have the same
  // value as a backslash.
  const long slash = std::max(gbk::ReverseFindChar(chosen, '\\'), gbk::ReverseFindChar(chosen, '/'));
  // A dot counts only behind the last separator. A file named plan in a folder named a.b gets .svt
  // added, plan.txt becomes plan.txt.svt, and plan.SVT stays as typed.
  const std::string ext = dot > slash ? gbk::ToLower(chosen.substr(static_cast<size_t>(dot) + 1)) : std::string();
  return ext == "svt" ? chosen : chosen + ".svt";
}

// Returns 0 on failure, which RunTemplateCommand reports to the user.
int SaveTemplate(CViewWnd* canvas, const char* path) {
  if (!canvas || !path) return 0;
  const CRect rect = TemplateRect(canvas);
  CObList objects(10);
  CollectTemplateObjects(canvas, rect, &objects);
  CKVSVMTemplate store;
  store.SetTemplatePara(rect, nullptr, 0);
  return store.SaveDocument(path, &objects);
}

// Returns the number of objects placed, or -1 when there is no canvas or path or the file cannot
// be opened. Zero is therefore a success with nothing to insert.
int InsertTemplate(CViewWnd* canvas, const char* path) {
  if (!canvas || !path) return -1;
  CKVSVMTemplate store;
  store.SetTemplatePara(TemplateRect(canvas), canvas->GetSafeHwnd(), 0);
  // Leaves before the canvas step is made, so a file that cannot be opened starts no step.
  if (!store.OpenDocument(path)) return -1;
  // The insert is one step of its own.
  CCanvasStep step(canvas, "ADD_Macro");
  // The template's objects keep their stored ids and connection records; each one added is
  // paired with its copy, so the copies are joined as the originals were among themselves.
  CEasyList originals, copies;
  const CObList& objects = store.GetSVMObjlist();
  for (POSITION pos = objects.GetHeadPosition(); pos != nullptr;) {
    CBaseObj* obj = CKVSVMTemplate::ObjectAt(objects.GetNext(pos));
    if (!obj) continue;
    // A trial object shows whether the factory can make this shape; if it cannot, the template's
    // object is skipped.
    CBaseObj* probe = NewPlenwickShape(obj->GetObjectShape());
    if (!probe) continue;
    probe->Delete();
    CBaseObj* copy = obj->Clone();
    if (!copy) continue;
    // A template's object keeps its look: its own style.
    copy->SetDispMode(1);
    // Only a placed copy enters the lists, and both grow together, so equal positions always pair
    // an original with its copy.
    if (canvas->PlaceNewObject(copy, FALSE)) {
      originals.AddLast(obj);
      copies.AddLast(copy);
    }
  }
  // Runs after the loop because a connection may refer to an object that comes later in the
  // template.
  CCopyBuffer::RelinkCopies(originals, copies);
  const int inserted = copies.GetListLen();
  originals.DelAll(nullptr);
  copies.DelAll(nullptr);
  step.Commit();
  canvas->RedrawAll();
  return inserted;
}

// Returns true when the id is one of the three template commands, even if the user cancels or
// there is no canvas, and false to leave the id to others.
bool RunTemplateCommand(CDraftonView* view, UINT id) {
  switch (id) {
    case kTemplateAreaCmd: {
      CViewWnd* canvas = view->CurrentCanvas();
      if (!canvas) return true;
      view->m_bTemplateMode = !view->m_bTemplateMode;
      canvas->SetTemplateMode(view->m_bTemplateMode);
      canvas->RedrawAll();
      return true;
    }
    case kSaveTemplateCmd: {
      CFileDialog dialog(FALSE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kFilter, AfxGetMainWnd());
      if (dialog.DoModal() != IDOK) return true;
      const std::string path = TemplateSavePath(dialog.GetPathName().operator LPCTSTR());
      // The canvas is looked up after the dialog has closed; with template mode off it is null and
      // the command ends without a message.
      CViewWnd* canvas = TemplateCanvas(view);
      if (!canvas) return true;
      if (!SaveTemplate(canvas, path.c_str())) {
        AfxMessageBox((CString("模板保存失败:") + path.c_str()).operator LPCTSTR(), MB_ICONEXCLAMATION);
      }
      return true;
    }
    case kInsertTemplateCmd: {
      CKVVelloc dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kFilter, AfxGetMainWnd());
      if (dialog.DoModal() != IDOK) return true;
      const std::string path = dialog.GetPathName().operator LPCTSTR();
      CViewWnd* canvas = TemplateCanvas(view);
      if (!canvas) return true;
      if (InsertTemplate(canvas, path.c_str()) < 0) {
        AfxMessageBox((CString("模板文件无法读取:") + path.c_str()).operator LPCTSTR(), MB_ICONEXCLAMATION);
      }
      return true;
    }
    default: return false;
  }
}

bool UpdateTemplateCommand(CDraftonView* view, UINT id, CCmdUI* ui) {
  switch (id) {
    case kTemplateAreaCmd: ui->SetCheck(view->m_bTemplateMode ? 1 : 0); return true;
    case kSaveTemplateCmd:
    case kInsertTemplateCmd: {
      // Needs template mode, and a canvas that is present must also have a marked area with width
      // and height.
      bool enabled = view->m_bTemplateMode != 0;
      if (CViewWnd* canvas = view->CurrentCanvas(); enabled && canvas) {
        enabled = IsUsableTemplateRect(TemplateRect(canvas));
      }
      ui->Enable(enabled);
      return true;
    }
    default: return false;
  }
}

}  // namespace drafton
