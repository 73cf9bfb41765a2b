// What the program installs of the scripting library.
#include "Drafton/scripting/Scripting.h"

namespace drafton {
namespace {
CSelect* g_pointSelector = nullptr;
ReplaceAsker g_replaceAsker = nullptr;
}  // namespace

void InstallScriptingDialogs() {}
void SetScriptingPointSelector(CSelect* selector) { g_pointSelector = selector; }
CSelect* GetScriptingPointSelector() { return g_pointSelector; }
void SetFindReplaceAsker(ReplaceAsker asker) { g_replaceAsker = asker; }
}  // namespace drafton
