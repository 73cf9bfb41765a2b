// Whether the logged-in user's area of jurisdiction (right "S") covers every digital point of a
// station before a station command goes out ("SYSSTATION": every station of the model).
#pragma once

#include <string>

namespace wardeck {

// True when every point is covered; otherwise false with the refusal text (GBK), worded as the
// display window's area refusals, naming the first point outside the area.
bool StationInUserArea(const char* stationCode, std::string& refusal);

}  // namespace wardeck
