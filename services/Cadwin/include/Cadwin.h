// Cadwin: the process log. Lines go to KVROOT/log/<program>.log in UTF-8 and to standard error.
// A log file is capped (KVROOT/cfg/log.ini, section "log": MaxBytes, default 20 MiB; KeepFiles,
// default 3): a full log becomes <program>.log.1, older ones move up, the oldest is dropped.
// The log is kept only in a folder no other user can write, opened without following a link, and
// only when it is a file of this user (compat/log_files.h); otherwise lines go to standard error
// alone, which is told why.
#pragma once

// Opens the log of the named program (a bare name). Returns 1 on success, 0 when the log file
// cannot be opened (lines then still go to standard error, which is told so once). Installs
// itself as the trace sink.
int InitLog(const char* programName);
void ExitLog();

// One log line from a GBK format and its arguments. The format always comes from the code;
// a text from data is passed as an argument of "%s". Safe from several threads.
void kprintf(int module, int channel, int level, const char* format, ...) __attribute__((format(printf, 4, 5)));
