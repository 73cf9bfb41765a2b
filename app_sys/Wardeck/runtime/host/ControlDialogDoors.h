// The control dialogs' refusals and safety questions through the runtime's own doors: a refusal
// goes to the gate's log line (as the gate's own refusals do), a question beside the object of the
// last click with Cancel as its default.
#pragma once

namespace wardeck {
namespace host {

// Hands the doors to the control dialogs of the process (Ostrum's CommandDoors).
void InstallControlDialogDoors();

}  // namespace host
}  // namespace wardeck
