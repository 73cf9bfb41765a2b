// Fennick, the SCADA command interface: everything a program includes to use it.
#pragma once

#include "Fennick/CarryTurn.h"
#include "Fennick/CommandLog.h"
#include "Fennick/ControlChecks.h"
#include "Fennick/PointStatus.h"
#include "Fennick/ProtectionSettings.h"
#include "Fennick/ScdCsi.h"
