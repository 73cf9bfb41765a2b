// The application framework in one include: application documents and templates, views, frame
// windows with the command route, MDI, CArchive/CFile, on top of the window, menu and dialog
// layers.
#pragma once

#include "afxwin.h"
#include "afxmenu.h"
#include "afxdlg.h"
#include "compat/frame/framework_ids.h"
#include "compat/frame/file.h"
#include "compat/frame/archive.h"
#include "compat/frame/document.h"
#include "compat/frame/doc_template.h"
#include "compat/frame/view.h"
#include "compat/frame/frame_wnd.h"
#include "compat/frame/app_support.h"
