// Writes the seeds of the readers of editor, runtime and training files with the project's own
// writers, and adds the inputs of faults once found: fuzz_make_reader_seeds <corpus folder>. Files
// the sample station writes (displays, the symbol library, the runtime's ini files, the menu
// definitions) are taken from the sample folder as it wrote them.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Drafton/EditorDefaults.h"
#include "Pallow/Wire.h"
#include "Tessaly/Training.h"
#include "compat/profile.h"
#include "shell/PeriodicDuties.h"

namespace fs = std::filesystem;

namespace {

fs::path g_corpus;
fs::path g_root;  // KVROOT of the writers

fs::path Folder(const char* target) {
  fs::path dir = g_corpus / target;
  fs::create_directories(dir);
  return dir;
}

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void Write(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Parts as fuzz::SplitParts cuts them: each but the last after its 32-bit little-endian length.
std::string Parts(const std::vector<std::string>& parts) {
  std::string out;
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    const auto n = static_cast<std::uint32_t>(parts[i].size());
    for (int b = 0; b < 4; ++b) out += static_cast<char>((n >> (8 * b)) & 0xFF);
    out += parts[i];
  }
  if (!parts.empty()) out += parts.back();
  return out;
}

void CopySample(const char* target, const fs::path& sample, const char* name) {
  fs::copy_file(sample, Folder(target) / name, fs::copy_options::overwrite_existing);
}

void TrainingSeeds() {
  const fs::path folder = g_root / "data" / "training";
  fs::remove_all(folder);
  Lesson();
  Result();
  End();
  const fs::path dir = Folder("training_store");
  Write(dir / "one-run.seed", Parts({Read(folder / "state.txt"), Read(folder / "run0001.txt")}));
  Lesson();
  Write(dir / "run-going.seed", Parts({Read(folder / "state.txt"), Read(folder / "run0001.txt")}));
  // Found: a state naming a run far beyond every record walked a million file names.
  Write(dir / "run-999999-found.seed", Parts({"started=0\nrun=999999\nbegin=0\ntrainee=\n", ""}));
  // Found: a number with text after a NUL was read as its digits.
  Write(dir / "run-nul-tail-found.seed", Parts({std::string("started=1\nrun=6570\0\0\0V\n", 23), ""}));
}

void EditorDefaultsSeeds() {
  const fs::path file = g_root / "cfg" / "graphset" / "Draftonset.dat";
  fs::create_directories(file.parent_path());
  const fs::path dir = Folder("editor_defaults");
  CEditorDefaults d;
  CRWCfgService().SaveEditorSet(d);
  Write(dir / "defaults.dat", Read(file));
  d.m_TextFont.lfFont.lfHeight = -21;
  d.m_BrushStyle.m_hollowFlag = 0;
  d.m_dMaxZoom = 50;
  d.m_nArcEnd = 45;
  CRWCfgService().SaveEditorSet(d);
  Write(dir / "changed.dat", Read(file));
  // Found: a font no dialog sets (height 0, width 7,600) drew one short text for seconds.
  d = CEditorDefaults();
  d.m_TextFont.lfFont.lfHeight = 0;
  d.m_TextFont.lfFont.lfWidth = 7600;
  CRWCfgService().SaveEditorSet(d);
  Write(dir / "font-7600-wide-found.dat", Read(file));
}

std::string BigScreenText() {
  wardeck::duties::BigScreenMessage message;
  message.Append("SVM=" + g_root.string() + "\\graph\\SS01.SVM;");
  message.Append("BTN0=1#主变(255);");
  message.Append("BTN0=母联(65280);");
  message.Append("SVM=" + g_root.string() + "\\graph\\Sample\\Sample_1.SVM;");
  message.Append("BTN1=总图(0);");
  return message.Text();
}

// A host request frame of the host "fzhost" to itself as its sender writes it, without the key;
// the entry point writes the challenge of its connection into the nonce.
std::string Frame(const std::string& message) {
  pallow::wire::Header h = pallow::wire::NewHeader(pallow::wire::kKindHost, "fzhost", "fzhost", "",
                                                   static_cast<std::uint32_t>(message.size()));
  h.requestId = 1;  // seeds stay the same from one writing to the next
  h.waitMs = 5000;
  return pallow::wire::Build(h, pallow::wire::Nonce{}, message.data(), message.size(), nullptr);
}

void MessageSeeds() {
  Write(Folder("big_screen") / "two-displays.txt", BigScreenText());
  Write(Folder("pipe_message") / "big-screen.frame", Frame(BigScreenText()));
  Write(Folder("pipe_message") / "empty.frame", Frame(""));
}

void IniSeeds(const fs::path& sample) {
  for (const char* name : {"Wardeckcfg.ini", "logic.ini", "alarmpopup.ini", "cctvdisp.ini", "TermMeas.ini"})
    CopySample("runtime_ini", sample / "cfg" / name, name);
  const fs::path menu = g_root / "cfg" / "menucfg.ini";
  fs::create_directories(menu.parent_path());
  const std::string ini = menu.string();
  WritePrivateProfileString("菜单属性", "默认色", "0", ini.c_str());
  WritePrivateProfileString("菜单属性", "背景色", "10,200,30", ini.c_str());
  WritePrivateProfileString("工具", "菜单个数", "3", ini.c_str());
  WritePrivateProfileString("工具", "菜单1", "记事本", ini.c_str());
  WritePrivateProfileString("工具", "命令1", "Tool.EXE /A", ini.c_str());
  WritePrivateProfileString("工具", "菜单2", "分隔符", ini.c_str());
  WritePrivateProfileString("工具", "菜单3", "总图", ini.c_str());
  WritePrivateProfileString("工具", "命令3", "OCC/总图.svm", ini.c_str());
  Write(Folder("menu_config") / "sample.seed", Parts({Read(sample / "cfg" / "tbarmenu.Wardeck"), Read(menu)}));
}

// Interlock check scripts as engineers write them for the runner.
void ScriptSeeds() {
  const fs::path dir = Folder("script_file");
  Write(dir / "interlock.lua",
        "local closed = 1\nif closed == 1 then dac.setresult(1, 'interlock not met') else dac.setresult(0, '') end\n");
  Write(dir / "result-only.lua", "dac.setresult(7, 'ok')\n");
  Write(dir / "bad-syntax.lua", "dac.setresult(");
}

// Model and history rows: the sample's CSV files as kvsql loads them, one section a table.
void SqlRowSeeds(const fs::path& sample) {
  const fs::path rows = sample / "data" / "sorbin";
  auto section = [&](const char* database, const char* table) {
    return std::string("@") + database + "." + table + "\n" + Read(rows / database / (std::string(table) + ".csv"));
  };
  Write(Folder("sql_rows") / "model.seed",
        section("KVMODEL", "TB1001_GROUP") + section("KVMODEL", "TB1004_DEVICE") +
            section("KVMODEL", "TB4009_DIGPOINT") + section("KVMODEL", "TB4007_ANAPOINT"));
  Write(Folder("sql_rows") / "dictionary.seed",
        section("KVMODEL", "TB0012_FIELDDICT") + section("KVMODEL", "TB4004_MEASTYPE") +
            section("KVMODEL", "TB4005_MEASTYPESTATE") + section("KVMODEL", "TB4039_DISTURBGROUP"));
  Write(Folder("sql_rows") / "recall.seed",
        section("KVDATUM", "rk_pdrDESCRIPTION") + section("KVDATUM", "rk_pdrDATA"));
  Write(Folder("sql_rows") / "history.seed",
        section("KVDATUM", "kv_datum200903") + section("KVDATUM", "kv_accdata200903"));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: fuzz_make_reader_seeds <corpus folder> <sample folder>\n");
    return 2;
  }
  g_corpus = argv[1];
  const fs::path sample = argv[2];
  g_root = fs::temp_directory_path() / ("reader-seeds-" + std::to_string(::getpid()));
  fs::create_directories(g_root);
  ::setenv("KVROOT", g_root.c_str(), 1);
  TrainingSeeds();
  EditorDefaultsSeeds();
  MessageSeeds();
  IniSeeds(sample);
  ScriptSeeds();
  SqlRowSeeds(sample);
  CopySample("symbol_library", sample / "cfg" / "graphset" / "symbolset.dat", "sample.dat");
  for (const char* name : {"SS01.SVM", "TRAINS.SVM", "POP_SS01.SVM"})
    CopySample("display_document", sample / "graph" / name, name);
  CopySample("display_document", sample / "graph" / "Sample" / "Sample_2.SVM", "Sample_2.SVM");
  fs::remove_all(g_root);
  return 0;
}
