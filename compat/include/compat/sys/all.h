// Every process-level Win32 call of this layer: threads, synchronisation, named objects,
// processes and libraries.
#pragma once

#include "compat/sys/command_line.h"
#include "compat/sys/critical_section.h"
#include "compat/sys/event.h"
#include "compat/sys/file_mapping.h"
#include "compat/sys/handle.h"
#include "compat/sys/interlocked.h"
#include "compat/sys/lasterror.h"
#include "compat/sys/library.h"
#include "compat/sys/named_mutex.h"
#include "compat/sys/process.h"
#include "compat/sys/system_info.h"
#include "compat/sys/thread.h"
#include "compat/sys/winthread.h"
