// The contract of a display plug-in: what a shared object must offer so that displays can host a
// component of its own in a plug-in object (graph/PlugObj.h).
//
// A plug-in is a shared object that exports, with C linkage and under this plain name,
//
//   extern "C" CVGPlugInCore* CreatePlugIn(void* arg);
//
// returning a new core (allocated with new; the host deletes it through the virtual destructor,
// always before it frees the library) or null. arg is null in the editor and in the library; the
// runtime's display window passes the screen's group code as a NUL-terminated text.
//
// The plug-in is named by a section of KVROOT\cfg\graphset\DraftonPlug.ini whose key "插件文件"
// gives the library's file. A bare or relative file name is looked for only in the program's
// folder and in its ../lib; an absolute one is taken as it is.
//
// The core is a window: in the runtime it creates a child window of the display window and the
// host keeps that window over the object's rectangle; in the editor it draws a picture of itself
// into the display. Its configuration is an opaque byte block that the host stores with the
// display and that only the plug-in edits.
//
// The host guards every call: a call that throws is caught, the core is dropped and the object
// shows its frame instead. The operations below keep their order: plug-ins built against this
// header and the host must agree on it, so new operations only ever go after HostNotify.
#pragma once

#include "afxwin.h"

class CVGPlugInCore : public CWnd {
 public:
  CVGPlugInCore() = default;
  ~CVGPlugInCore() override = default;

  // 1. Run mode: create the plug-in's child window of parent at position (the parent's client
  // coordinates) with control id id (always 11111). data is the stored configuration of length
  // bytes, null when there is none; it stays the host's, so keep a copy. Non-zero on success.
  virtual int CreatePlugWnd(CWnd* parent, CRect position, UINT id, int length, char* data) = 0;
  // 2. Run mode, at every draw of the object: the window's place in the parent's client coordinates.
  virtual void MovePlugWnd(CRect position) = 0;
  // 3. Edit mode: draw a picture of the plug-in into position of dc (client coordinates). The host
  // draws the object's frame over it afterwards.
  virtual void DrawPlug(CDC* dc, CRect position) = 0;
  // 4. Let the user edit the configuration. data is the current block (null when it is empty) and
  // *length its size in bytes. Non-zero when the configuration changed: then *length is set to the
  // new size (0 to 1 MiB) and GetExData gives the new block.
  virtual int EditPage(char* data, int* length) = 0;
  // 5. The new block after an EditPage that changed it, *length bytes; it stays the plug-in's (the
  // host copies it at once). Null leaves the stored configuration as it was.
  virtual char* GetExData() = 0;
  // 6-9. Reserved, never called by the host.
  virtual int ReservedOperation1(void*) { return 0; }
  virtual int ReservedOperation2(void*) { return 0; }
  virtual int ReservedOperation3(void*) { return 0; }
  virtual int ReservedOperation4(void*) { return 0; }
  // 10. A notification from the runtime's view: a code and a text, which may be null.
  virtual void HostNotify(int code, const char* text) {
    (void)code;
    (void)text;
  }
};

// The export every plug-in has, and its type.
#define VG_PLUGIN_ENTRY "CreatePlugIn"
typedef CVGPlugInCore* (*PFN_CREATEPLUGIN)(void* arg);
