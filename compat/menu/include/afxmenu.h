// The window layer with menus, menu bars and accelerators.
#pragma once

#include "afxwin.h"
#include "compat/menu/cmenu.h"
#include "compat/menu/menu_api.h"
