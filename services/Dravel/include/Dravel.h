// Dravel, the point and device property window: everything a program includes to use it.
#pragma once
#include "Dravel/PropertyDlg.h"
