// Starting programs with posix_spawn: no shell, the program found as a file, the command line
// split by the Windows rules.
#include "compat/sys/process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <system_error>
#include <thread>
#include <vector>

#include "compat/gbk.h"
#include "compat/paths.h"
#include "compat/sys/command_line.h"
#include "compat/sys/lasterror.h"
#include "compat/sys/library.h"
#include "kernel_object.h"

// Starts programs for the Win32 process calls and follows them to their end. CreateProcess splits
// the command line, has FindProgram find the file, converts the arguments from GBK to UTF-8 and
// passes them to Spawn; WinExec goes through CreateProcess, and ShellExecute through WinExec for
// an .exe or straight to Spawn for the opener. Spawn pairs the new process with a ProcessObject
// and a thread running Reap, which stores the exit code and wakes the waiters. That thread and the
// handle calls share the object's state under the dispatcher mutex.
extern char** environ;

namespace compat::sys {
namespace {

class ProcessObject : public DispatcherObject {
 public:
  explicit ProcessObject(pid_t pid) : pid(pid) {}
  // All members are used with the dispatcher lock held.
  bool IsSignaledFor(DWORD) const override { return finished; }

  const pid_t pid;
  bool finished = false;
  // GetExitCodeProcess returns this as it stands, so callers read STILL_ACTIVE until Reap stores
  // the real code.
  DWORD exitCode = STILL_ACTIVE;
  bool terminated = false;
  DWORD terminateCode = 0;
};

// Waits for the program to end, records its exit code and only then reaps it, so that the pid
// cannot be reused while TerminateProcess may still signal it.
void Reap(std::shared_ptr<ProcessObject> process) {
  siginfo_t info{};
  while (waitid(P_PID, static_cast<id_t>(process->pid), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
  }
  {
    // Storing the code, setting finished and reaping happen under one lock, so TerminateProcess
    // either sees finished or signals a pid that still belongs to this child.
    std::lock_guard<std::mutex> lock(DispatcherMutex());
    // A code given to TerminateProcess goes before the real status. Otherwise a normal exit keeps
    // its own status and a death by signal gives 128 plus the signal number, so SIGSEGV (11)
    // becomes 139.
    if (process->terminated)
      process->exitCode = process->terminateCode;
    else if (info.si_code == CLD_EXITED)
      process->exitCode = static_cast<DWORD>(info.si_status);
    else
      process->exitCode = 128u + static_cast<DWORD>(info.si_status);
    process->finished = true;
    while (waitpid(process->pid, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  DispatcherChanged().notify_all();
}

bool IsExecutableFile(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

bool EndsWithExe(std::string_view name) {
  // The length must exceed four, so a bare ".exe" does not count and FindProgramAt is not left
  // with an empty name.
  return name.size() > 4 && gbk::CompareNoCase(name.substr(name.size() - 4), ".exe") == 0;
}

// The program as a path: the name itself, then without ".exe".
std::string FindProgramAt(const std::string& systemPath) {
  std::string resolved = compat::ResolvePath(systemPath);
  if (IsExecutableFile(resolved)) return resolved;
  if (EndsWithExe(systemPath)) {
    resolved = compat::ResolvePath(systemPath.substr(0, systemPath.size() - 4));
    if (IsExecutableFile(resolved)) return resolved;
  }
  return std::string();
}

std::string AbsolutePath(const std::string& path) {
  char real[PATH_MAX];
  // realpath also follows symbolic links; when it fails, the path comes back unchanged and may
  // still be relative.
  return realpath(path.c_str(), real) != nullptr ? std::string(real) : path;
}

bool ToUtf8All(const std::vector<std::string>& gbkTexts, std::vector<std::string>& utf8Texts) {
  utf8Texts.clear();
  for (const std::string& text : gbkTexts) {
    std::string converted;
    if (!gbk::ToUtf8(text, converted)) return false;
    utf8Texts.push_back(std::move(converted));
  }
  return true;
}

// A Win32 environment block: "NAME=value" texts, each NUL-terminated, ended by an empty one.
std::vector<std::string> EnvironmentTexts(const char* block) {
  std::vector<std::string> texts;
  while (*block != '\0') {
    std::string text(block);
    block += text.size() + 1;
    texts.push_back(std::move(text));
  }
  return texts;
}

std::vector<char*> PointerList(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  // The pointers lead into the strings themselves, so the texts must outlive the list and stay
  // unchanged; the null added at the end is how posix_spawn knows where it stops.
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Starts the program with the given arguments (UTF-8); the process object on success.
std::shared_ptr<ProcessObject> Spawn(const std::string& programPath, std::vector<std::string> argv,
                                     LPCSTR currentDirectory, const char* environmentBlock, DWORD* error) {
  std::vector<std::string> envp;
  // A null block means the child inherits this process's environment, while an empty block gives
  // it an empty one.
  if (environmentBlock != nullptr && !ToUtf8All(EnvironmentTexts(environmentBlock), envp)) {
    *error = ERROR_INVALID_PARAMETER;
    return nullptr;
  }
  std::vector<char*> argvPointers = PointerList(argv);
  std::vector<char*> envpPointers = PointerList(envp);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  std::string folder;
  // The change of folder takes place in the child, so this process stays where it is; null or
  // empty leaves the child in the caller's current folder.
  if (currentDirectory != nullptr && *currentDirectory != '\0') {
    folder = compat::ResolvePath(currentDirectory);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  }
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // Blocked and ignored signals survive an exec. The child therefore starts with an empty mask,
  // and SIGPIPE is put back to its default even if this process ignores it.
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  pid_t pid = 0;
  // The path is used as given, with no search in PATH, and a failure comes back as the result
  // instead of in errno.
  int rc = posix_spawn(&pid, programPath.c_str(), &actions, &attributes, argvPointers.data(),
                       environmentBlock != nullptr ? envpPointers.data() : environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    *error = compat::Win32ErrorFromErrno(rc);
    return nullptr;
  }
  auto process = std::make_shared<ProcessObject>(pid);
  // The thread holds its own reference, so the object outlives the closing of all its handles and
  // the child is still reaped.
  try {
    std::thread(Reap, process).detach();
  } catch (const std::system_error&) {
    Reap(process);  // no thread to spare: wait here rather than leave a zombie
  }
  return process;
}

}  // namespace
}  // namespace compat::sys

namespace compat {

std::string FindProgram(std::string_view program) {
  if (program.empty()) return std::string();
  std::string name(program);
  if (name.find('\\') != std::string::npos || name.find('/') != std::string::npos)
    return sys::FindProgramAt(name);
  // A bare name: the running program's folder, the current folder, then PATH.
  std::vector<std::string> folders{ProgramFolder(), "."};
  if (const char* path = std::getenv("PATH")) {
    std::string_view rest(path);
    // Empty entries are dropped: "/usr/bin::/bin" adds "/usr/bin" and "/bin". The current folder,
    // which an empty entry would mean to a shell, is already in the list.
    while (!rest.empty()) {
      size_t colon = rest.find(':');
      std::string_view folder = rest.substr(0, colon);
      if (!folder.empty()) folders.emplace_back(folder);
      rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
  }
  for (const std::string& folderUtf8 : folders) {
    std::string folder;
    // PATH entries are taken as UTF-8 while names here are GBK, so a folder with no GBK form
    // cannot be searched and is skipped.
    if (!gbk::FromUtf8(folderUtf8, folder)) continue;
    std::string found = sys::FindProgramAt(folder + "/" + name);
    if (!found.empty()) return found;
  }
  return std::string();
}

}  // namespace compat

using compat::sys::ProcessObject;

BOOL CreateProcess(LPCSTR applicationName, LPSTR commandLine, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES, BOOL,
                   DWORD, LPVOID environment, LPCSTR currentDirectory, LPSTARTUPINFO,
                   LPPROCESS_INFORMATION processInformation) {
  std::vector<std::string> arguments;
  if (commandLine != nullptr) arguments = compat::SplitCommandLine(commandLine);
  std::string program;
  if (applicationName != nullptr) {
    program = applicationName;
    if (arguments.empty()) arguments.push_back(program);
  } else if (!arguments.empty()) {
    program = arguments.front();
  }
  if (program.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string path = compat::FindProgram(program);
  if (path.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  std::vector<std::string> argv;
  if (!compat::sys::ToUtf8All(arguments, argv)) {  // not GBK text: nothing the program could read
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DWORD error = ERROR_SUCCESS;
  // Spawn enters currentDirectory before it runs the program, so a relative path would be looked
  // up from the wrong folder.
  auto process = compat::sys::Spawn(compat::sys::AbsolutePath(path), std::move(argv), currentDirectory,
                                    static_cast<const char*>(environment), &error);
  if (!process) {
    SetLastError(error);
    return FALSE;
  }
  if (processInformation != nullptr) {
    // Both handles refer to the same object, so either can be waited on, and each has to be closed
    // by itself.
    processInformation->hProcess = compat::sys::InsertHandle(process);
    processInformation->hThread = compat::sys::InsertHandle(process);
    processInformation->dwProcessId = static_cast<DWORD>(process->pid);
    processInformation->dwThreadId = static_cast<DWORD>(process->pid);  // the main thread's id
  }
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode) {
  auto object = compat::sys::LookupHandleAs<ProcessObject>(process);
  if (!object || exitCode == nullptr) {
    SetLastError(object ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return FALSE;
  }
  std::lock_guard<std::mutex> lock(compat::sys::DispatcherMutex());
  *exitCode = object->exitCode;
  return TRUE;
}

BOOL TerminateProcess(HANDLE process, UINT exitCode) {
  auto object = compat::sys::LookupHandleAs<ProcessObject>(process);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  std::lock_guard<std::mutex> lock(compat::sys::DispatcherMutex());
  if (object->finished) {
    SetLastError(ERROR_ACCESS_DENIED);  // as Win32 answers for a process that has ended
    return FALSE;
  }
  // The first code stays: after calls with 1 and then 2, both before the end, the exit code is 1,
  // though the second call also returns TRUE.
  if (!object->terminated) {
    object->terminated = true;
    object->terminateCode = exitCode;
  }
  kill(object->pid, SIGKILL);
  return TRUE;
}

UINT WinExec(LPCSTR commandLine, UINT) {
  if (commandLine == nullptr) return ERROR_FILE_NOT_FOUND;
  std::string line(commandLine);
  PROCESS_INFORMATION info{};
  if (!CreateProcess(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info)) {
    DWORD error = GetLastError();
    return error == ERROR_BAD_FORMAT ? ERROR_BAD_FORMAT : ERROR_FILE_NOT_FOUND;
  }
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  return 33;
}

namespace {

HINSTANCE ShellResult(UINT code) { return reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(code)); }

bool IsUrl(std::string_view text) {
  return text.find("://") != std::string_view::npos || gbk::CompareNoCase(text.substr(0, 7), "mailto:") == 0;
}

// Starts a program with one argument (UTF-8); nobody waits for it.
bool StartWith(const std::string& programPath, const std::string& argument) {
  DWORD error = ERROR_SUCCESS;
  return compat::sys::Spawn(programPath, {programPath, argument}, nullptr, nullptr, &error) != nullptr;
}

}  // namespace

HINSTANCE ShellExecute(HWND, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory, INT showCommand) {
  if (verb != nullptr && *verb != '\0' && gbk::CompareNoCase(verb, "open") != 0) return ShellResult(SE_ERR_NOASSOC);
  if (file == nullptr || *file == '\0') return ShellResult(SE_ERR_FNF);
  std::string target(file);
  // For example "a.txt" with directory "docs" becomes "docs\a.txt"; a URL or a path that starts
  // with a slash stays as it is.
  if (!IsUrl(target) && directory != nullptr && *directory != '\0' && target[0] != '\\' && target[0] != '/')
    target = std::string(directory) + "\\" + target;

  if (compat::sys::EndsWithExe(target)) {
    // Quoting keeps a path with spaces in one piece when CreateProcess splits the line again; the
    // parameters are added as written and may become several arguments.
    std::string line = compat::QuoteArgument(target);
    if (parameters != nullptr && *parameters != '\0') line += std::string(" ") + parameters;
    UINT result = WinExec(line.c_str(), static_cast<UINT>(showCommand));
    return ShellResult(result > 31 ? 33 : SE_ERR_FNF);
  }

  std::string argument;
  if (IsUrl(target)) {
    if (!gbk::ToUtf8(target, argument)) return ShellResult(SE_ERR_FNF);
  } else {
    std::string resolved = compat::ResolvePath(target);
    if (access(resolved.c_str(), F_OK) != 0) return ShellResult(SE_ERR_FNF);
    // Absolute, so that a name starting with '-' cannot pass for an option of the opener.
    argument = compat::sys::AbsolutePath(resolved);
  }
  const char* configured = std::getenv("COMPAT_OPEN_PROGRAM");
  std::string openerName = "xdg-open";
  // A set, non-empty COMPAT_OPEN_PROGRAM replaces xdg-open; if it has no GBK form the call fails
  // and does not fall back to xdg-open.
  if (configured != nullptr && *configured != '\0' && !gbk::FromUtf8(configured, openerName))
    return ShellResult(SE_ERR_NOASSOC);
  std::string opener = compat::FindProgram(openerName);
  if (opener.empty()) return ShellResult(SE_ERR_NOASSOC);
  return ShellResult(StartWith(compat::sys::AbsolutePath(opener), argument) ? 33 : SE_ERR_NOASSOC);
}
