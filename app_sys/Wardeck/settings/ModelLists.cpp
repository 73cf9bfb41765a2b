// LoadModelLists (containers, embedded programs, single-key displays, measurement state texts) and
// LoadTermMeasTypes (cfg\TermMeas.ini).
#include <cstdio>
#include <string>

#include "Cadwin.h"
#include "ReadConf.h"
#include "Sorbin/DBOption.h"
#include "Wardeck/Settings.h"
#include "WardeckLog.h"
#include "compat/gbk.h"
#include "compat/paths.h"

namespace wardeck {

namespace {

// Fills the settings' lists from two sources: the model database for containers and measurement
// state texts, and ini files for embedded programs, single-key displays and measurement types.
// LoadModelLists clears and refills its lists one after the other, announcing each step when a
// splash callback is set. A failed select is logged and leaves its list empty, and the steps after
// it still run. LoadTermMeasTypes works on its own: it reads numbered sections of a separate ini
// file and appends to its list.
void Announce(const SplashAnnouncer& splash, const char* text) {
  if (splash) splash(text);
}

void LoadContainers(std::vector<STRUCT_CONTAINERINFO>& containers) {
  containers.clear();
  // Declared before db, so db is destroyed first, while the session still exists.
  CKV_DBSession session;
  CKV_DBOption db;
  if (!session.IsOpen() ||
      db.BeginSelectRcdSet("SELECT F1001_GROUPCODE,F1001_GROUPDESC,\t\tF1001_PARENTGROUPCODE,F1001_GROUPNO \t\tFROM "
                           "KVMODEL.DBO.TB1001_GROUP",
                           KVDB_MODEL_SELECTOR) != 1) {
    kprintf(kWardeckLogModule, 0, 2, "容器信息读取失败, 容器表为空");
    return;
  }
  for (int row = 0; row < db.GetRcdCount(); ++row) {
    STRUCT_CONTAINERINFO c{};
    // Column numbers follow the order of the select list: 0 code, 1 description, 2 parent code, 3
    // number. A change to the statement must be carried over here.
    gbk::CopyToField(c.code, sizeof c.code, db.GetStringVal(row, 0, ""));
    gbk::CopyToField(c.desc, sizeof c.desc, db.GetStringVal(row, 1, ""));
    gbk::CopyToField(c.parentCode, sizeof c.parentCode, db.GetStringVal(row, 2, ""));
    // The statement selects no container type; the number is its last column.
    c.type = 0;
    c.number = db.GetIntVal(row, 3);
    containers.push_back(c);
  }
  db.EndSelectRcdSet();
}

// Joins the states of each measurement type to their texts and files them in a map under one key
// made of state value and type id.
void LoadMeasStateTexts(std::map<uint32_t, std::string>& texts) {
  texts.clear();
  CKV_DBSession session;
  CKV_DBOption db;
  if (!session.IsOpen() ||
      db.BeginSelectRcdSet("\t\tselect F4004_MEASTYPEID, F4005_STATEVALUE, F4025_STATEDESC \t\t\tfrom "
                           "KVMODEL.TB4005_MEASTYPESTATE a, KVMODEL.TB4025_STATEDESC b \t\t\twhere a.F4025_DESCVALUE = "
                           "b.F4025_DESCVALUE ",
                           KVDB_MODEL_SELECTOR) != 1) {
    kprintf(kWardeckLogModule, 0, 2, "量测类型状态描述读取失败");
    return;
  }
  for (int row = 0; row < db.GetRcdCount(); ++row) {
    const char* text = db.GetStringVal(row, 2, nullptr);
    // The nullptr default marks a row without a text; it gets no map entry.
    if (text == nullptr) continue;
    // The state value (column 1) goes in first and the type id (column 0) second, the reverse of
    // the select order.
    uint32_t key = MeasStateKey(static_cast<unsigned>(db.GetIntVal(row, 1)), static_cast<unsigned>(db.GetIntVal(row, 0)));
    texts[key] = text;
  }
  db.EndSelectRcdSet();
}

}  // namespace

void RuntimeSettings::LoadModelLists(const SplashAnnouncer& splash) {
  Announce(splash, "取容器信息...");
  LoadContainers(containers);

  Announce(splash, "读嵌入程序...");
  if (!compat::FileExists(iniPath_)) {
    // Only logged: both scans below return no entries for a file that cannot be opened, so the two
    // lists end up empty.
    kprintf(kWardeckLogModule, 0, 2, "配置文件 %s 不存在, 无嵌入程序和单键调图", iniPath_.c_str());
  }
  embeddedPrograms.clear();
  for (const auto& [name, command] : ScanLineSection(iniPath_, "嵌入程序")) {
    STRUCT_EMBEDPROG prog{};
    gbk::CopyToField(prog.name, sizeof prog.name, name);
    gbk::CopyToField(prog.commandLine, sizeof prog.commandLine, command);
    embeddedPrograms.push_back(prog);
  }

  Announce(splash, "读取单键调图信息...");
  hotKeyDisplays.clear();
  for (const auto& [key, display] : ScanLineSection(iniPath_, "单键调图")) {
    int code = HotKeyCode(key);
    // Code 0 means the key name gave no key, and the line is dropped.
    if (code == 0) continue;
    STRUCT_HOTKEYDISP entry{};
    entry.virtualKey = code;
    gbk::CopyToField(entry.display, sizeof entry.display, display);
    hotKeyDisplays.push_back(entry);
  }

  Announce(splash, "读取量测类型描述信息...");
  LoadMeasStateTexts(measStateTexts);
}

int RuntimeSettings::LoadTermMeasTypes() {
  std::string file = root_ + "\\cfg\\TermMeas.ini";
  if (!compat::FileExists(file)) kprintf(kWardeckLogModule, 0, 2, "配置文件 %s 不存在", file.c_str());
  const char* f = file.c_str();
  const char* base = "实时态量测类型";
  // With the count missing the default -1 keeps the loop from running at all.
  long count = CReadConf::ReadLong(base, "count", f, "-1");
  long dispType = CReadConf::ReadLong(base, "disptype", f, "-1");
  // Kept outside the loop on purpose of carrying over: a section without Dispcolor takes the
  // colour of the section before it. If section 1 sets a colour and section 2 has none, both show
  // section 1's; a malformed text in section 3 gives magenta, which section 4 then inherits if it
  // has none.
  COLORREF color = RGB(255, 0, 255);
  for (long i = 1; i <= count; ++i) {
    char section[64];
    // Sections are numbered from 1, as in 实时态量测类型1.
    std::snprintf(section, sizeof section, "%s%ld", base, i);
    STRUCT_TERMMEASTYPE item{};
    // The display type is read once from the base section and shared by all items.
    item.displayType = static_cast<int16_t>(dispType);
    item.itemNo = static_cast<int32_t>(i);
    item.measType = static_cast<int32_t>(CReadConf::ReadLong(section, "MeasType", f, "-1"));
    CReadConf::ReadString(section, "desc", item.desc, f, "");
    CReadConf::ReadString(section, "code", item.code, f, "");
    item.displayFlag = static_cast<int16_t>(CReadConf::ReadLong(section, "bDisp", f, "0"));
    item.reserved = 0;
    char text[64];
    CReadConf::ReadString(section, "Dispcolor", text, f, "");
    if (text[0] != '\0') {
      COLORREF parsed = ParseColorText(text);
      // A text of another form than three parts is shown in magenta, so it is noticed.
      int commas = 0;
      for (const char* p = text; *p; ++p) commas += *p == ',';
      color = commas == 2 ? parsed : RGB(255, 0, 255);
    }
    item.color = color;
    termMeasTypes.push_back(item);
  }
  return 1;
}

}  // namespace wardeck
