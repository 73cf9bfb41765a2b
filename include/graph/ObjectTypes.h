// The codes every display object carries: its shape code (stored in files in front of each object's
// record, so the values are a file format), its edit status and its feature type.
#pragma once

// The feature catalogue's number of the object's kind (16-bit signed).
typedef short FT_TYPE;

enum OBJECT_SHAPE : int {
  SHAPE_NONE = 0,  // the root object and anything before a concrete class's constructor has run
  SHAPE_LINE = 1,  // the editor's straight-line tool: a creation tool with no display class of its own
  SHAPE_POLYLINE = 2,
  SHAPE_POLYGON = 3,
  SHAPE_RECT = 4,
  SHAPE_ROUNDRECT = 5,
  SHAPE_ELLIPSE = 6,
  SHAPE_ELLIPSEARC = 8,
  SHAPE_PIE = 11,
  SHAPE_TEXT = 12,
  SHAPE_IMAGE = 13,
  SHAPE_CLOCK = 14,
  SHAPE_GRID = 15,
  SHAPE_POINT = 17,
  SHAPE_LINKNODE = 18,
  SHAPE_LINKLINE = 19,
  SHAPE_PLUGIN = 21,
  SHAPE_ATS = 22,
  SHAPE_BUTTON = 23,
  SHAPE_METER = 24,
  SHAPE_ATSNODE = 25,
  SHAPE_ATSEDGE = 32,
  SHAPE_ATSTRAIN = 33,
  SHAPE_COUNTER = 34,
  SHAPE_CONTAINER = 257,
  SHAPE_POINTDEVICE = 258,
  SHAPE_BUSLINE = 259,
  SHAPE_POWERLINE = 260,
  SHAPE_DEVLINE = 261,
  SHAPE_YAOCE = 263,
  SHAPE_CURVE = 264,
  SHAPE_BAR = 265,
  SHAPE_STATUS = 266,
  SHAPE_SIGN = 267,
  SHAPE_PIEGRP = 268,
  SHAPE_STATION = 269,
  SHAPE_TERM = 270,
  SHAPE_REALSTRING = 271,
  SHAPE_YAOKONG = 272,
  SHAPE_ROADSECT = 513,
};

enum OBJECT_STATUS : int {
  OBJECT_STATUS_NORMAL = 1,    // not being edited
  OBJECT_STATUS_SELECTED = 2,  // drawn with handles in the editor, in the selection colours at run time
  OBJECT_STATUS_CIRCLES = 3,   // handles drawn as circles
  OBJECT_STATUS_CREATING = 4,  // being created by an editing tool
};
