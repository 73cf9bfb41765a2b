// Object commands: the room of the canvas behind the context menus of the selected objects (menu
// 168, a popup per kind).
//
// Offers (CViewWnd, ViewWnd.h "Object commands"): one table of commands, the kinds each serves and
// its update rule, consulted by OnCmdMsg (ObjectCommands.cpp, ObjectKinds.h); the commands every
// kind shares and those of network and symbol objects (ObjectAttributeCommands.cpp), those of one
// kind each (ObjectKindCommands.cpp), the line commands (LineCommands.cpp), an object's hot link
// and scripts (EditObjectLink, ObjectLinkDialogs.h) and its actions (OnActionSettings,
// ActionSettings.h). Each command changes the objects it serves as one undo step under its name;
// Cancel in its dialog (ObjectCommandDialogs.h) changes nothing.
#pragma once

#include "Drafton/ActionSettings.h"
#include "Drafton/ObjectCommandDialogs.h"
#include "Drafton/ObjectKinds.h"
#include "Drafton/ObjectLinkDialogs.h"
#include "Drafton/ViewWnd.h"
