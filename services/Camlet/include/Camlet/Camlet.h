// The camera library's entries, shared by the runtime (which binds them by name, any of them may
// be missing) and by the library itself.
//
// A handle is a connection to the camera server named by STRUCT_CCTVCONFIG: a short line protocol
// over TCP (see Camlet/Protocol.h). DLL_GetHandle leaves the handle 0 when the server does not
// answer within a bounded wait. Camera indexes count from 0. Results: 1 done, 0 refused or failed.
#pragma once

#include <cstdint>

#include "compat/wintypes.h"

// The camera configuration of cfg\cctvdisp.ini, 28 bytes: ip text (NUL within the field), port,
// and how long one pan, tilt or zoom move lasts in milliseconds.
struct STRUCT_CCTVCONFIG {
  char ip[20];
  int32_t port;
  int32_t ptzMillisecond;
};
static_assert(sizeof(STRUCT_CCTVCONFIG) == 28, "camera configuration is 28 bytes");

// A pan, tilt or zoom command, 8 bytes: one of CAMLET_PTZ_..., and its speed (1-100).
struct STRUCT_PTZCOMMAND {
  int32_t command;
  int32_t param;
};
static_assert(sizeof(STRUCT_PTZCOMMAND) == 8, "PTZ command is 8 bytes");

enum {
  CAMLET_PTZ_STOP = 0,
  CAMLET_PTZ_UP = 1,
  CAMLET_PTZ_DOWN = 2,
  CAMLET_PTZ_LEFT = 3,
  CAMLET_PTZ_RIGHT = 4,
  CAMLET_PTZ_ZOOM_IN = 5,
  CAMLET_PTZ_ZOOM_OUT = 6,
};

typedef LONG CAMLET_HANDLE;

extern "C" {
typedef int (*PFN_DLL_GetHandle)(const STRUCT_CCTVCONFIG* config, CAMLET_HANDLE* handle);
typedef int (*PFN_DLL_CloseHandle)(CAMLET_HANDLE handle);
typedef int (*PFN_DLL_StartPreview)(CAMLET_HANDLE handle, int camera, HWND window);
typedef int (*PFN_DLL_StopPreview)(CAMLET_HANDLE handle);
typedef int (*PFN_DLL_SwitchPreview)(CAMLET_HANDLE handle, int camera);
typedef int (*PFN_DLL_PTZControl)(CAMLET_HANDLE handle, const STRUCT_PTZCOMMAND* command);
typedef int (*PFN_DLL_PTZControlNoPreview)(CAMLET_HANDLE handle, const STRUCT_PTZCOMMAND* command, int camera);
typedef int (*PFN_DLL_SetPresetOther)(CAMLET_HANDLE handle, int camera, int preset);
typedef int (*PFN_DLL_GoToPresetOther)(CAMLET_HANDLE handle, int camera, int preset);
}

// The nine entries in the order the runtime binds them.
struct STRUCT_CAMERAFUNCS {
  PFN_DLL_GetHandle DLL_GetHandle;
  PFN_DLL_CloseHandle DLL_CloseHandle;
  PFN_DLL_StartPreview DLL_StartPreview;
  PFN_DLL_StopPreview DLL_StopPreview;
  PFN_DLL_SwitchPreview DLL_SwitchPreview;
  PFN_DLL_PTZControl DLL_PTZControl;
  PFN_DLL_PTZControlNoPreview DLL_PTZControlNoPreview;
  PFN_DLL_SetPresetOther DLL_SetPresetOther;
  PFN_DLL_GoToPresetOther DLL_GoToPresetOther;
};
