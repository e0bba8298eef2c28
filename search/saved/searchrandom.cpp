/*
 * Draws from the installed source or, when that is empty, from a generator seeded at its first
 * use; one mutex guards both.
 */
#include "search/saved/searchrandom.h"

#include <mutex>
#include <random>

namespace ondo {
namespace {

std::mutex g_lock;
TRandomSource g_source;

uint32_t DefaultRandom(uint32_t bound) {
  static std::mt19937 generator{std::random_device{}()};
  return std::uniform_int_distribution<uint32_t>(0, bound - 1)(generator);
}

}  // namespace

void SetSearchRandomSource(TRandomSource source) {
  std::lock_guard lock(g_lock);
  g_source = std::move(source);
}

uint32_t SearchRandom(uint32_t bound) {
  std::lock_guard lock(g_lock);
  // The remainder keeps an installed source in range: 7 with bound 5 gives 2. A bound of 0 is not
  // allowed here.
  return g_source ? g_source(bound) % bound : DefaultRandom(bound);
}

}  // namespace ondo
