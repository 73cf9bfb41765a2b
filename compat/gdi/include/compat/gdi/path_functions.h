// Paths: figures recorded between BeginPath and EndPath (lines, shapes and text outlines), then
// stroked with the pen, filled with the brush, or made a region or the clip region.
#pragma once

#include "compat/gdi/constants.h"
#include "compat/gdi/records.h"

BOOL BeginPath(HDC dc);
BOOL EndPath(HDC dc);
BOOL AbortPath(HDC dc);
BOOL CloseFigure(HDC dc);
BOOL StrokePath(HDC dc);
BOOL FillPath(HDC dc);
BOOL StrokeAndFillPath(HDC dc);
BOOL FlattenPath(HDC dc);
HRGN PathToRegion(HDC dc);
BOOL SelectClipPath(HDC dc, int mode);
