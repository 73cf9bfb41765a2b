// Sorbin, relational access to the model database KVMODEL and the history database KVDATUM:
// everything a program includes to use it.
#pragma once

#include "Sorbin/DBOption.h"
#include "Sorbin/SqlNames.h"
