// The runtime's module number in the process log.
#pragma once

namespace wardeck {
constexpr int kWardeckLogModule = 11;
}
