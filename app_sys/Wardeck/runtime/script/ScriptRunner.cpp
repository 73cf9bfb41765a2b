// The per-view script runner.
#include "script/ScriptRunner.h"

namespace wardeck::script {
void PumpingLock::Lock(bool) {}
void PumpingLock::Unlock() {}
bool PumpingLock::HeldByCaller() { return false; }
}  // namespace wardeck::script

CScriptRunner::CScriptRunner() {}
CScriptRunner::~CScriptRunner() {}
int CScriptRunner::RunScript(const char*, CGWnd*, BOOL) { return 0; }
int CScriptRunner::RunCloseScript(const char*, CGWnd*) { return 0; }
int CScriptRunner::RunScriptFile(const char*, char*) { return kScriptFileBadArgument; }
void CScriptRunner::RemoveRequests() {}
void CScriptRunner::RemoveRequests(CGWnd*) {}
void CScriptRunner::PauseThread(BOOL) {}
int CScriptRunner::RunNow(const char*, CGWnd*) { return 0; }
void CScriptRunner::StopThread() {}
void CScriptRunner::SetBusyLimitMs(DWORD milliseconds) { m_busyLimitMs = milliseconds; }
DWORD CScriptRunner::GetBusyLimitMs() const { return m_busyLimitMs; }
void CScriptRunner::WithState(const std::function<void(lua_State*)>&) {}
int CScriptRunner::PendingRequests() { return 0; }
