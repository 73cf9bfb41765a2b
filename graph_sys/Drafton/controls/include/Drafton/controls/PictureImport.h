// Choosing a picture file for a display object: the file dialog opens in the root's picture
// folder, and a file chosen elsewhere is copied there so that the object can name it by its bare
// name. One routine for every picture chooser; each caller gives its folder spelling, filter,
// texts and the size of the field the name goes into.
//
// Choosing the current picture gives PICTURE_KEPT (apply nothing). A file whose folder is the
// picture folder (compared as a path, ASCII case ignored) is not copied. Any other file, one in a sub-folder included, is copied, after the caller's Yes/No
// question when the target exists. A failed copy, an unset KVROOT and a name longer than the
// field are shown in a message box and give PICTURE_REFUSED with nothing changed.
#pragma once

#include "afxwin.h"
#include "compat/cstring.h"

struct PictureImportSpec {
  const char* folderName;    // appended to KVROOT: "\\bmp" or "\\Bmp"
  const char* filter;        // file dialog filter
  const char* emptyName;     // initial file name without a current picture; null: the folder only
  const char* questionHead;  // the overwrite question: head + (target path or bare name) + tail
  const char* questionTail;
  bool questionNamesTarget;  // the question shows the full target path, not the bare name
  const char* traceText;     // debug trace written beside the message of a failed copy
  int maxNameBytes;          // the longest bare name the caller's field holds
};

enum PictureImportResult {
  PICTURE_CANCELLED,  // the file dialog was cancelled, or the overwrite declined
  PICTURE_KEPT,       // the current picture was chosen: apply nothing
  PICTURE_CHOSEN,     // *name holds the bare name to store
  PICTURE_REFUSED,    // a message was shown; nothing changed
};

// currentName: the caller's current bare name (may be empty). name: receives the bare name.
PictureImportResult ImportPicture(const PictureImportSpec& spec, const CString& currentName, CString* name,
                                  CWnd* parent = nullptr);

// The callers' variants: folder spelling, filter, texts and name size of each chooser.
const PictureImportSpec& FillPictureImport();           // fill dialog: 15 bytes
const PictureImportSpec& GeneralPagePictureImport();    // general page's fill picture: 15 bytes
const PictureImportSpec& DisplayBackgroundImport();     // property grid, display background: 23 bytes
const PictureImportSpec& GridFillPictureImport();       // property grid, fill picture: 15 bytes
const PictureImportSpec& ImagePictureImport();          // image page: 40 bytes
const PictureImportSpec& RemoteControlPictureImport();  // remote-control page: 63 bytes
const PictureImportSpec& ButtonIconImport();            // button page icon: 259 bytes
const PictureImportSpec& CanvasPictureImport();         // canvas's picture command: 39 bytes
