// The plug-in's export and its load and unload traces.
#include "TrainProtocol.h"
#include "compat/diag.h"

#include <new>

namespace {

__attribute__((constructor)) void OnLoad() { TRACE0("QUILLET.DLL Initializing!\n"); }
__attribute__((destructor)) void OnUnload() { TRACE0("QUILLET.DLL Terminating!\n"); }

}  // namespace

extern "C" __attribute__((visibility("default"))) CProtocolBase* CreateProtocol() {
  return new (std::nothrow) quillet::CTrainProtocol();
}
