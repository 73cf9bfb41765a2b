// The camera entries: a table of open links, each named by a small non-zero handle.
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "CameraLink.h"
#include "Camlet/Camlet.h"
#include "Camlet/Protocol.h"
#include "compat/gbk.h"

// Gives C callers numbered handles for camera server connections and turns their calls into
// protocol lines. DLL_GetHandle opens a link and files it in g_links; the other entries look the
// handle up, check their arguments, and send one line through CameraLink::Request. g_tableLock
// guards only the table and is not held during network traffic, so a slow server does not block
// the users of other handles.
#define CAMLET_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Applies to each wait separately: connecting, sending the greeting and reading its reply may take
// about 6 seconds together. The link keeps the same limit for later requests.
constexpr int kConnectWaitMs = 2000;
constexpr int kDefaultMoveMs = 1000;  // when the setting gives none
constexpr int kLongestMoveMs = 60000;

struct OpenLink {
  std::shared_ptr<camlet::CameraLink> link;
  int moveMs = kDefaultMoveMs;
};

std::mutex g_tableLock;
std::vector<OpenLink> g_links;  // handle h is entry h - 1

// Returns a copy whose shared pointer keeps the link object alive even if another thread closes
// the handle meanwhile. An unknown handle gives an entry with a null link.
OpenLink Find(CAMLET_HANDLE handle) {
  std::lock_guard<std::mutex> hold(g_tableLock);
  if (handle <= 0 || static_cast<size_t>(handle) > g_links.size()) return {};
  return g_links[static_cast<size_t>(handle) - 1];
}

bool ValidCamera(int camera) { return camera >= 0 && camera < camlet::kMaxCameras; }
bool ValidPreset(int preset) { return preset >= 1 && preset <= camlet::kMaxPresets; }

}  // namespace

CAMLET_EXPORT int DLL_GetHandle(const STRUCT_CCTVCONFIG* config, CAMLET_HANDLE* handle) {
  if (handle == nullptr) return 0;
  *handle = 0;
  if (config == nullptr) return 0;
  std::string ip = gbk::FieldText(config->ip, sizeof config->ip);
  auto link = std::make_shared<camlet::CameraLink>();
  if (!link->Open(ip, config->port, kConnectWaitMs)) return 0;
  // A setting of 0 or less becomes 1000 ms, and 90000 is cut to 60000 below.
  OpenLink entry{link, config->ptzMillisecond > 0 ? config->ptzMillisecond : kDefaultMoveMs};
  if (entry.moveMs > kLongestMoveMs) entry.moveMs = kLongestMoveMs;
  std::lock_guard<std::mutex> hold(g_tableLock);
  for (size_t i = 0; i < g_links.size(); ++i) {
    // A closed handle's slot is used again: with 1 closed and 2 open, the next handle is 1.
    // Entries are never erased, since that would shift the numbers of open handles.
    if (!g_links[i].link) {
      g_links[i] = entry;
      *handle = static_cast<CAMLET_HANDLE>(i + 1);
      return 1;
    }
  }
  g_links.push_back(entry);
  *handle = static_cast<CAMLET_HANDLE>(g_links.size());
  return 1;
}

CAMLET_EXPORT int DLL_CloseHandle(CAMLET_HANDLE handle) {
  std::shared_ptr<camlet::CameraLink> link;
  {
    std::lock_guard<std::mutex> hold(g_tableLock);
    if (handle <= 0 || static_cast<size_t>(handle) > g_links.size()) return 0;
    // The swap empties the slot under the lock, so a second close of the same handle returns 0.
    // The link is closed outside the lock because Close may have to wait for a running request.
    link.swap(g_links[static_cast<size_t>(handle) - 1].link);
  }
  if (!link) return 0;
  link->Close();
  return 1;
}

CAMLET_EXPORT int DLL_PTZControlNoPreview(CAMLET_HANDLE handle, const STRUCT_PTZCOMMAND* command, int camera) {
  OpenLink open = Find(handle);
  if (!open.link || command == nullptr || !ValidCamera(camera)) return 0;
  if (command->command < CAMLET_PTZ_STOP || command->command > CAMLET_PTZ_ZOOM_OUT) return 0;
  // Speed is clamped rather than refused: camera 2, command 3 and speed 150 with the default time
  // send "PTZ 2 3 100 1000".
  int speed = command->param < 0 ? 0 : (command->param > 100 ? 100 : command->param);
  char line[camlet::kMaxLine];
  std::snprintf(line, sizeof line, "PTZ %d %d %d %d", camera, command->command, speed, open.moveMs);
  return open.link->Request(line, nullptr) ? 1 : 0;
}

CAMLET_EXPORT int DLL_GoToPresetOther(CAMLET_HANDLE handle, int camera, int preset) {
  OpenLink open = Find(handle);
  if (!open.link || !ValidCamera(camera) || !ValidPreset(preset)) return 0;
  char line[camlet::kMaxLine];
  std::snprintf(line, sizeof line, "GOTO %d %d", camera, preset);
  return open.link->Request(line, nullptr) ? 1 : 0;
}

CAMLET_EXPORT int DLL_SetPresetOther(CAMLET_HANDLE handle, int camera, int preset) {
  OpenLink open = Find(handle);
  if (!open.link || !ValidCamera(camera) || !ValidPreset(preset)) return 0;
  char line[camlet::kMaxLine];
  std::snprintf(line, sizeof line, "SET %d %d", camera, preset);
  // The position in the reply is dropped; only whether it begins with OK decides the result.
  return open.link->Request(line, nullptr) ? 1 : 0;
}
