// The runtime's ini settings: the input stands for each of its ini files in turn (Wardeckcfg.ini,
// logic.ini, alarmpopup.ini, cctvdisp.ini, TermMeas.ini), and every reader of them runs.
#include "Wardeck/Settings.h"
#include "fuzz_support.h"

#include <cstdint>
#include <string>

// Writes the same bytes under five names in the cfg folder of the temporary root, then loads one
// settings object and calls its lookups and the free readers on those files. Return values are
// dropped, as only the reading matters.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::TempRoot& root = fuzz::TempRoot::Get();
  // The root lives as long as the process, so files from the previous input must go first.
  root.Clear();
  // Built with an explicit length, so NUL bytes in the input reach the files too.
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  for (const char* name : {"Wardeckcfg.ini", "logic.ini", "alarmpopup.ini", "cctvdisp.ini", "TermMeas.ini"})
    root.Write(std::string("cfg/") + name, bytes);
  wardeck::RuntimeSettings settings;
  settings.LoadIniSettings(1920, 1080);
  settings.LoadTermMeasTypes();
  for (int key : {0x41, 0x5A, 0x31, 0x70, 0x7B}) settings.FindHotKeyDisplay(key);
  settings.GetTipBorderColor();
  settings.GetTipTextColor();
  settings.GetTipTextSize();
  STRUCT_CCTVCONFIG camera{};
  settings.ReadCctvConfig(&camera);
  const std::string& ini = settings.IniPath();
  wardeck::ReadViewIniSettings(ini);
  for (int screen = 0; screen < 2; ++screen) wardeck::ReadInitialDisplays(ini, "调度员", screen);
  wardeck::ReadPreloadPlugins(ini);
  wardeck::ReadControlTitlePicture(ini);
  wardeck::ReadPopupCaptionPicture(ini, "标题图形");
  wardeck::ScanLineSection(ini, "嵌入程序");
  wardeck::ScanLineSection(ini, "单键调图");
  wardeck::ReadLogicConfig(settings.RootPath());
  for (int screen = 0; screen < 6; ++screen)
    wardeck::ReadAlarmPopupCommand(settings.AlarmPopupIniPath(), "事故", "1", screen);
  return 0;
}
