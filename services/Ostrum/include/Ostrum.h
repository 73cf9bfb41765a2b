// Ostrum, the operator control dialogs, the tag database and the value lookups: everything a
// program includes to use it.
#pragma once

#include "Ostrum/BaseOstrum.h"
#include "Ostrum/Dialogs.h"
#include "Ostrum/Ids.h"
#include "Ostrum/Lookups.h"
#include "Ostrum/TagDb.h"
