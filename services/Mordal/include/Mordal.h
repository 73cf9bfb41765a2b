// Mordal, the base library: lists, ini reading, text operations, memory blocks, time and threads.
#pragma once

#include "AutoMalloc.h"
#include "EasyList.h"
#include "KvThread.h"
#include "KvTime.h"
#include "QMMalloc.h"
#include "ReadConf.h"
#include "StrOpt.h"
