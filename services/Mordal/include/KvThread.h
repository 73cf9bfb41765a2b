// Threads and sleeping.
#pragma once

// A thread's function, with the argument given when the thread was started. The result is not
// collected: threads run detached.
typedef void* (*KV_THREAD_FUNC)(void* argument);
typedef void (*KV_THREAD_PROC)(void* argument);

// Starts function(argument) on a new detached thread. The number is accepted for callers that
// ask for a priority; every thread runs at the process's normal priority. Returns a non-zero
// identifier, unique in the process, or 0 when the thread could not be started.
unsigned long KV_CreateThread(KV_THREAD_FUNC function, void* argument, int priority);
unsigned long KV_CreateThread(KV_THREAD_PROC function, void* argument, int priority);

// Blocks the calling thread for at least the given time; values below 1 return at once.
void KvMicroSleep(long microseconds);
void KvSleep(long milliseconds);
