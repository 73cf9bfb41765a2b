// Brumid, the splash and progress window and the about box: everything a program includes.
#pragma once
#include "Brumid/Brumid.h"
