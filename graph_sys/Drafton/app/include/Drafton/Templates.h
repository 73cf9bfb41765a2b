// Display templates: the area marked on the current canvas, its work-layer objects saved as a
// *.svt template, and templates inserted into the area of another display.
#pragma once

#include <string>

#include "afxwin.h"

class CDraftonView;
class CObList;
class CViewWnd;

namespace drafton {

constexpr UINT kTemplateAreaCmd = 33095;
constexpr UINT kInsertTemplateCmd = 33098;
constexpr UINT kSaveTemplateCmd = 33099;

// The area from the canvas's two world corners, each truncated toward zero: left = start x,
// top = end y, right = end x, bottom = start y. World y grows upward, so only an area dragged
// from its top-left to its bottom-right corner on the screen is usable (left < right, top < bottom).
CRect TemplateRect(CViewWnd* canvas);
bool IsUsableTemplateRect(const CRect& rect);
// The work-layer objects whose truncated corners both lie inside rect (right and bottom edges
// excluded), in layer order.
void CollectTemplateObjects(CViewWnd* canvas, const CRect& rect, CObList* out);
// The chosen save path with ".svt" appended unless its extension is already svt in any case.
std::string TemplateSavePath(const std::string& chosen);

// Saves the area's objects of canvas to path; 1 when written.
int SaveTemplate(CViewWnd* canvas, const char* path);
// Inserts the template at path into canvas's area as one undo step: clones of the objects of
// known shapes, joined to each other as the template's objects were (joins to objects the
// template does not hold are dropped). The number of objects inserted, -1 when the template
// could not be read.
int InsertTemplate(CViewWnd* canvas, const char* path);

// The three commands of the editing view; false when id is none of them.
bool RunTemplateCommand(CDraftonView* view, UINT id);
bool UpdateTemplateCommand(CDraftonView* view, UINT id, CCmdUI* ui);

}  // namespace drafton
