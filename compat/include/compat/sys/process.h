// Starting programs with the Win32 names. A program is started directly (posix_spawn), never
// through a shell: its path is resolved as a file name and its command line is split into
// arguments by the Windows rules, so no character of either is interpreted.
#pragma once

#include <string>
#include <string_view>

#include "compat/sys/handle.h"
#include "compat/sys/thread.h"

struct STARTUPINFOA {
  DWORD cb;
  LPSTR lpReserved;
  LPSTR lpDesktop;
  LPSTR lpTitle;
  DWORD dwX;
  DWORD dwY;
  DWORD dwXSize;
  DWORD dwYSize;
  DWORD dwXCountChars;
  DWORD dwYCountChars;
  DWORD dwFillAttribute;
  DWORD dwFlags;
  WORD wShowWindow;
  WORD cbReserved2;
  LPBYTE lpReserved2;
  HANDLE hStdInput;
  HANDLE hStdOutput;
  HANDLE hStdError;
};
typedef STARTUPINFOA STARTUPINFO;
typedef STARTUPINFOA* LPSTARTUPINFO;

struct PROCESS_INFORMATION {
  HANDLE hProcess;
  HANDLE hThread;
  DWORD dwProcessId;
  DWORD dwThreadId;
};
typedef PROCESS_INFORMATION* LPPROCESS_INFORMATION;

// Show commands, as the window headers also define them.
#ifndef SW_HIDE
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOW 5
#endif
#define SE_ERR_FNF 2
#define SE_ERR_PNF 3
#define SE_ERR_ACCESSDENIED 5
#define SE_ERR_OOM 8
#define SE_ERR_NOASSOC 31

// Starts a program. With applicationName null the program is the first argument of commandLine.
// The program is found as a system path (compat::ResolvePath); a bare name is looked for in the
// folder of the running program, the current folder, then PATH. A name ending in ".exe" that does
// not exist is also tried without it. The arguments reach the program as UTF-8. hProcess and
// hThread are both signalled when the program ends; both must be closed. Handles, flags and
// start-up information other than the folder are accepted and not used.
BOOL CreateProcess(LPCSTR applicationName, LPSTR commandLine, LPSECURITY_ATTRIBUTES processAttributes,
                   LPSECURITY_ATTRIBUTES threadAttributes, BOOL inheritHandles, DWORD creationFlags,
                   LPVOID environment, LPCSTR currentDirectory, LPSTARTUPINFO startupInfo,
                   LPPROCESS_INFORMATION processInformation);
// STILL_ACTIVE while running; then the exit status, 128 + signal number for a program ended by a
// signal, or the code given to TerminateProcess.
BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode);
// Ends the program at once (SIGKILL); its exit code becomes exitCode.
BOOL TerminateProcess(HANDLE process, UINT exitCode);
// Starts the command line as CreateProcess does, without handles. Greater than 31 on success,
// otherwise ERROR_FILE_NOT_FOUND or ERROR_BAD_FORMAT.
UINT WinExec(LPCSTR commandLine, UINT showCommand);
// "open" (or a null verb) of a file: a program is started with parameters as its command line;
// any other file (or a URL) is handed as one argument to the desktop's opener (the program named
// by the environment variable COMPAT_OPEN_PROGRAM, else xdg-open). Returns a value greater than
// 32 on success, else SE_ERR_FNF, SE_ERR_NOASSOC or SE_ERR_ACCESSDENIED.
HINSTANCE ShellExecute(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory, INT showCommand);

namespace compat {
// The Linux path of the program a command line's first argument names, as CreateProcess finds
// it; empty when there is none.
std::string FindProgram(std::string_view program);
}  // namespace compat
