// Havrel, the point, device and station selector: everything a program includes to use it.
#pragma once
#include "Havrel/Records.h"
#include "Havrel/Select.h"
