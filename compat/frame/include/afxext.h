// The framework's bars and splitter: tool bars, status bars, docking and the static splitter.
#pragma once

#include "compat/frame/control_bar.h"
#include "compat/frame/dock_bar.h"
#include "compat/frame/mini_dock_frame.h"
#include "compat/frame/status_bar.h"
#include "compat/frame/splitter.h"
#include "compat/frame/toolbar.h"
