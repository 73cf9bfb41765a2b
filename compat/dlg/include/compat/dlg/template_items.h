// Dialog templates built in code: the libraries that carry their own dialogs (common dialogs,
// property sheets) describe them with these rather than with a resource script.
#pragma once

#include "compat/res/resources.h"
#include "compat/wnd/styles.h"

namespace compat::res {

// An item of a template built in code (a library's own dialogs): visible child with the given style.
inline DialogItem ChildItem(const char* className, const char* text, UINT id, DWORD style, short x, short y, short cx,
                            short cy) {
  DialogItem item;
  item.className = className;
  item.text = text;
  item.id = id;
  item.style = WS_CHILD | WS_VISIBLE | style;
  item.x = x;
  item.y = y;
  item.cx = cx;
  item.cy = cy;
  return item;
}

}  // namespace compat::res

namespace compat::dlg {

// The client size in pixels that a template asks for, in the dialog units of its own font.
SIZE TemplateClientSize(const res::DialogTemplate& dialogTemplate);

}  // namespace compat::dlg
