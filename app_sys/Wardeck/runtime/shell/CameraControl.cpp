// The main frame's camera requests. The camera number of a point comes from TB2023_CCTVDEV (the
// point code bound, never pasted into the statement); the camera library is looked for only
// beside the program, loaded per request and kept once a handle was had from it.
#include <cstring>

#include "Cadwin.h"
#include "Camlet/Camlet.h"
#include "../../WardeckLog.h"
#include "Sorbin/DBOption.h"
#include "compat/gbk.h"
#include "compat/whole_number.h"
#include "shell/EntryLibraries.h"
#include "shell/MainFrame.h"
#include "view/WardeckView.h"

namespace {

constexpr int kCameraType = 2;
constexpr int kCameraNoSize = 40;
constexpr const char* kCameraLibrary = "Camlet.dll";

// A camera number as the text of the model: decimal, above 0; 0 for anything else.
int ParseCameraNo(const char* text) {
  int number = 0;
  return compat::ParseWholeNumber(text, number, 1) ? number : 0;
}

// An open camera connection: the library and a handle, closed when it goes.
class CameraSession {
 public:
  // Loads the library and gets a handle; Ok() false (with a log line) when either fails.
  CameraSession(const wardeck::RuntimeSettings& settings, const char* what) {
    module_ = wardeck::LoadEntryLibrary(kCameraLibrary);
    if (module_ == nullptr) {
      kprintf(wardeck::kWardeckLogModule, 0, 2, "摄像机请求 %s: 摄像机库不可用", what);
      return;
    }
    std::memset(&funcs_, 0, sizeof funcs_);
    wardeck::BindEntry(module_, "DLL_GetHandle", funcs_.DLL_GetHandle);
    wardeck::BindEntry(module_, "DLL_CloseHandle", funcs_.DLL_CloseHandle);
    wardeck::BindEntry(module_, "DLL_StartPreview", funcs_.DLL_StartPreview);
    wardeck::BindEntry(module_, "DLL_StopPreview", funcs_.DLL_StopPreview);
    wardeck::BindEntry(module_, "DLL_SwitchPreview", funcs_.DLL_SwitchPreview);
    wardeck::BindEntry(module_, "DLL_PTZControl", funcs_.DLL_PTZControl);
    wardeck::BindEntry(module_, "DLL_PTZControlNoPreview", funcs_.DLL_PTZControlNoPreview);
    wardeck::BindEntry(module_, "DLL_SetPresetOther", funcs_.DLL_SetPresetOther);
    wardeck::BindEntry(module_, "DLL_GoToPresetOther", funcs_.DLL_GoToPresetOther);
    STRUCT_CCTVCONFIG config{};
    settings.ReadCctvConfig(&config);
    if (funcs_.DLL_GetHandle != nullptr) funcs_.DLL_GetHandle(&config, &handle_);
    if (handle_ == 0) {
      kprintf(wardeck::kWardeckLogModule, 0, 2, "摄像机请求 %s: 连接摄像机服务 %.20s:%d 失败", what, config.ip,
              config.port);
      FreeLibrary(module_);
      module_ = nullptr;
    }
  }
  ~CameraSession() {
    if (handle_ != 0 && funcs_.DLL_CloseHandle != nullptr) funcs_.DLL_CloseHandle(handle_);
  }
  CameraSession(const CameraSession&) = delete;
  CameraSession& operator=(const CameraSession&) = delete;

  bool Ok() const { return handle_ != 0; }
  const STRUCT_CAMERAFUNCS& Funcs() const { return funcs_; }
  CAMLET_HANDLE Handle() const { return handle_; }

 private:
  HMODULE module_ = nullptr;
  STRUCT_CAMERAFUNCS funcs_{};
  CAMLET_HANDLE handle_ = 0;
};

}  // namespace

void CMainFrame::FindCameraNo(char* text, int cameraType, const char* pointCode) {
  if (text == nullptr || pointCode == nullptr) return;
  CKV_DBOption db;
  CKV_DBParams params;
  params.AddInt(cameraType).AddText(pointCode);
  if (db.BeginSelectRcdSet("select F2023_DEVNO from KVMODEL.dbo.TB2023_CCTVDEV where F2023_TYPE=? and "
                           "F4009_POINTCODE=?",
                           KVDB_MODEL_SELECTOR, params) != 1) {
    kprintf(wardeck::kWardeckLogModule, 0, 2, "查询点 %s 的摄像机失败", pointCode);
    return;
  }
  if (db.GetRcdCount() > 0) gbk::CopyToField(text, kCameraNoSize, db.GetStringVal(0, 0, ""));
  db.EndSelectRcdSet();
}

namespace {

// The camera number of a point (type 2), 0 with a log line when it has none or it is no number.
int CameraOf(CMainFrame* frame, const char* pointCode) {
  char text[kCameraNoSize] = {};
  frame->FindCameraNo(text, kCameraType, pointCode);
  const int number = ParseCameraNo(text);
  if (number <= 0) {
    kprintf(wardeck::kWardeckLogModule, 0, 2, "点 %s 没有可用的摄像机编号 (\"%s\")",
            pointCode != nullptr ? pointCode : "", text);
  }
  return number;
}

}  // namespace

void CMainFrame::CctvPtzByCode(const char* pointCode, int command, int parameter) {
  const int camera = CameraOf(this, pointCode);
  if (camera <= 0) return;
  CameraSession session(settings_, "云台");
  if (!session.Ok()) return;
  STRUCT_PTZCOMMAND ptz{command, parameter};
  if (session.Funcs().DLL_PTZControlNoPreview != nullptr) {
    session.Funcs().DLL_PTZControlNoPreview(session.Handle(), &ptz, camera - 1);
  }
}

void CMainFrame::CctvPresetByCode(const char* pointCode, int preset) {
  const int camera = CameraOf(this, pointCode);
  if (camera <= 0) return;
  CameraSession session(settings_, "预置位");
  if (!session.Ok()) return;
  if (session.Funcs().DLL_GoToPresetOther != nullptr) {
    session.Funcs().DLL_GoToPresetOther(session.Handle(), camera - 1, preset);
  }
}

void CMainFrame::CctvMultiPreset(const char* code1, int preset1, const char* code2, int preset2, const char* code3,
                                 int preset3, const char* code4, int preset4) {
  const int first = CameraOf(this, code1);
  if (first <= 0) return;
  const char* codes[3] = {code2, code3, code4};
  const int presets[3] = {preset2, preset3, preset4};
  int cameras[3] = {0, 0, 0};
  for (int k = 0; k < 3; ++k) {
    if (codes[k] != nullptr) {
      char text[kCameraNoSize] = {};
      FindCameraNo(text, kCameraType, codes[k]);
      cameras[k] = ParseCameraNo(text);
    }
  }
  CameraSession session(settings_, "多预置位");
  if (!session.Ok() || session.Funcs().DLL_GoToPresetOther == nullptr) return;
  session.Funcs().DLL_GoToPresetOther(session.Handle(), first - 1, preset1);
  for (int k = 0; k < 3; ++k) {
    if (cameras[k] > 0 && presets[k] > 0) session.Funcs().DLL_GoToPresetOther(session.Handle(), cameras[k] - 1, presets[k]);
  }
}

void CMainFrame::CctvGotoDevice(const char* deviceCode) {
  CWardeckView* view = ScreenView(0);
  if (view != nullptr) view->NotifyPlugIns(0, deviceCode);
}
