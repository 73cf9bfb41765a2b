// Everything of the drawing layer in one include: GDI constants and records, pixel surfaces and
// device contexts, the Win32 drawing calls and the MFC drawing classes.
#pragma once

#include "compat/gdi/constants.h"
#include "compat/gdi/records.h"
#include "compat/gdi/surface.h"
#include "compat/gdi/device.h"
#include "compat/gdi/dc_functions.h"
#include "compat/gdi/object_functions.h"
#include "compat/gdi/draw_functions.h"
#include "compat/gdi/bitmap_functions.h"
#include "compat/gdi/text_functions.h"
#include "compat/gdi/region_functions.h"
#include "compat/gdi/path_functions.h"
#include "compat/gdi/gdi_objects.h"
#include "compat/gdi/cdc.h"
#include "compat/gdi/image_list.h"
#include "compat/gdi/icons.h"
#include "compat/gdi/printing.h"
