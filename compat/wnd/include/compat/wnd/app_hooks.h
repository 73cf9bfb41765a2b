// The application object's document work lives in the framework library (compat_frame); the
// window layer keeps the virtual entry points and reaches that work through these hooks, which the
// framework library installs when it loads. Without it the entry points do nothing.
#pragma once

#include "compat/wintypes.h"

class CDocument;
class CWinApp;

namespace compat::wnd {

struct AppDocumentHooks {
  CDocument* (*openDocumentFile)(CWinApp* app, LPCSTR fileName);
  void (*addToRecentFileList)(CWinApp* app, LPCSTR pathName);
  BOOL (*saveAllModified)(CWinApp* app);
};

void SetAppDocumentHooks(const AppDocumentHooks* hooks);
const AppDocumentHooks* GetAppDocumentHooks();

}  // namespace compat::wnd
