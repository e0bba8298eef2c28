#pragma once
// The random numbers of the saved searches: the UIDs of new search states and
// the numbers in the names of server-search tabs. Tests install a source of
// their own so that both are known in advance.
#include <cstdint>
#include <functional>

namespace ondo {

// Draws a number below `bound` (bound > 0).
using TRandomSource = std::function<uint32_t(uint32_t bound)>;

// Replaces the source for the whole process; an empty one restores the
// default (a generator seeded from the system's entropy). Not for use while
// another thread draws.
void SetSearchRandomSource(TRandomSource source);

// A number below `bound` from the installed source. Any thread.
uint32_t SearchRandom(uint32_t bound);

}  // namespace ondo
