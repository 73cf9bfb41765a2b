// The front end's log lines go to Cadwin under this module number.
#pragma once

namespace gastrel {
constexpr int kLogModule = 9;
}
