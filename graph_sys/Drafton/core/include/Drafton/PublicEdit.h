// The editor's words for numeric attributes, both ways: colours, text alignment, line and fill
// styles, font sizes, hot-link, arrow, energy and object types; and three small questions about
// display objects (power-device part, device code, layer-kind name).
//
// Every name is a GBK text compared byte for byte with the tables; an unknown name or value maps
// to the table's fallback silently. Only GetColorFromName speaks: a text that is neither a colour
// name nor hexadecimal shows a message box and gives 0xFFFFFFFF.
#pragma once

#include "compat/cstring.h"
#include "compat/wintypes.h"

class CBaseObj;
class CPowerBase;

// The 40 named colours, row after row of the colour pop-up's 5 x 8 grid: the one table behind
// GetColorName and GetColorFromName, and the colours of the colour lists.
struct NamedColour {
  const char* name;
  COLORREF value;
};
const NamedColour* GetNamedColours(int* count);

COLORREF GetColorFromName(CString name);
CString GetColorName(COLORREF colour);
UINT GetAlignFromName(CString name);
CString GetAlignName(UINT flags);
int GetLineStyleFromName(CString name);
CString GetLineStyleName(int style);
int GetHatchStyleFromName(CString name);
CString GetHatchStyleName(int style);
int GetFontSizeFromName(CString name);
CString GetFontSizeName(int height);
int GetLinkTypeFromName(CString name);
CString GetLinkTypeName(int type);
int GetArrowTypeFromName(CString name);
CString GetArrowTypeName(int type);
short GetKwhTypeFromName(CString name);
CString GetKwhTypeName(short type);
CString GetObjectTypeName(int shape);
// For a device symbol (258) the device type name decides, trimmed of blanks on both sides.
int GetFeatureTypeOfShape(int shape, CString devTypeName);

// object must not be null.
CString GetObjectLayerName(CBaseObj* object);
// The power-device part of device symbols, signs, bus bars and power lines; null otherwise.
CPowerBase* GetPowerBase(CBaseObj* object);
// buffer (at least 25 bytes) gets the device code; true when it is not empty. false with the
// buffer untouched when object or buffer is null.
bool GetObjDevCode(CBaseObj* object, char* buffer);
