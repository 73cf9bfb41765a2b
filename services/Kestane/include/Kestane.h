// Kestane, the real-time database client: everything a program includes to use it.
#pragma once

#include "Kestane/DTOperE.h"
#include "Kestane/RdbCltAccess.h"
#include "Kestane/RdbNewsSink.h"
#include "Kestane/RdbSqlAccess.h"
#include "Kestane/RdbSubScibe.h"
#include "Kestane/RdbTable.h"
#include "Kestane/RdbTypes.h"
