// Lunnet, the curve control: everything a program includes to use it.
#pragma once
#include "Lunnet/CurveCtrl.h"
