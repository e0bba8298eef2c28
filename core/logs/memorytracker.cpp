#include "core/logs/memorytracker.h"

#include <execinfo.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <new>
#include <vector>

namespace ondo {
namespace {

constexpr int kMaxFrames = 16;
constexpr int kOwnFrames = 2;  // the capture and operator new
constexpr int kGroupFrames = 6;
constexpr size_t kTableGrowth = 1000;
constexpr size_t kFirstIndexSize = 4096;  // a power of two

struct Record {
  void* address;  // nullptr: a free record
  size_t size;
  int count;
  int depth;
  void* stack[kMaxFrames];
};

// The table lives in malloc'ed memory so that changing it never comes back
// through operator new. Records are found by address through an open
// addressing index (linear probing, slot + 1 per entry, 0 empty) at most half
// full, and free records are kept on a stack, so that recording and
// forgetting a block cost the same however many blocks are live: every
// release on every thread passes through here.
struct Table {
  Record* records = nullptr;
  size_t used = 0;
  size_t capacity = 0;
  size_t* freeSlots = nullptr;  // capacity entries
  size_t freeCount = 0;
  size_t* index = nullptr;      // indexSize entries, a power of two
  size_t indexSize = 0;
  size_t indexed = 0;
  std::uint64_t total = 0;
};

std::atomic<bool> g_tracking{false};
thread_local bool t_tracked = false;
thread_local int t_busy = 0;
std::mutex g_lock;
Table g_table;
std::chrono::steady_clock::time_point g_start;
char g_reportPath[4096];

struct Busy {
  Busy() { ++t_busy; }
  ~Busy() { --t_busy; }
};

size_t IndexStart(const void* address, size_t indexSize) {
  const auto key = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(address));
  return static_cast<size_t>((key >> 4) * 0x9E3779B97F4A7C15ull) & (indexSize - 1);
}

// The index position of the record of `address`, or indexSize.
size_t IndexFind(const void* address) {
  if (!g_table.indexSize) return 0;
  for (size_t at = IndexStart(address, g_table.indexSize);; at = (at + 1) & (g_table.indexSize - 1)) {
    const size_t entry = g_table.index[at];
    if (!entry) return g_table.indexSize;
    if (g_table.records[entry - 1].address == address) return at;
  }
}

void IndexPut(size_t* index, size_t indexSize, size_t slot) {
  size_t at = IndexStart(g_table.records[slot].address, indexSize);
  while (index[at]) at = (at + 1) & (indexSize - 1);
  index[at] = slot + 1;
}

// Removes the entry at `at`, moving later entries of its run back so that
// no lookup stops early.
void IndexErase(size_t at) {
  const size_t mask = g_table.indexSize - 1;
  size_t hole = at;
  for (size_t next = (hole + 1) & mask; g_table.index[next]; next = (next + 1) & mask) {
    const size_t home = IndexStart(g_table.records[g_table.index[next] - 1].address, g_table.indexSize);
    // The entry may fill the hole unless its home lies after the hole, up to it.
    const bool stays = hole <= next ? (home > hole && home <= next) : (home > hole || home <= next);
    if (stays) continue;
    g_table.index[hole] = g_table.index[next];
    hole = next;
  }
  g_table.index[hole] = 0;
  --g_table.indexed;
}

// Room for one more record and its index entry; false when memory runs out.
bool MakeRoom() {
  if (g_table.used == g_table.capacity && !g_table.freeCount) {
    const size_t capacity = g_table.capacity + std::max(kTableGrowth, g_table.capacity / 2);
    auto* grown = static_cast<Record*>(std::realloc(g_table.records, capacity * sizeof(Record)));
    if (!grown) return false;
    g_table.records = grown;
    auto* slots = static_cast<size_t*>(std::realloc(g_table.freeSlots, capacity * sizeof(size_t)));
    if (!slots) return false;
    g_table.freeSlots = slots;
    g_table.capacity = capacity;
  }
  if (2 * (g_table.indexed + 1) > g_table.indexSize) {
    const size_t size = g_table.indexSize ? 2 * g_table.indexSize : kFirstIndexSize;
    auto* index = static_cast<size_t*>(std::calloc(size, sizeof(size_t)));
    if (!index) return false;
    for (size_t i = 0; i < g_table.indexSize; ++i)
      if (g_table.index[i]) IndexPut(index, size, g_table.index[i] - 1);
    std::free(g_table.index);
    g_table.index = index;
    g_table.indexSize = size;
  }
  return true;
}

void RecordBlock(void* address, size_t size) {
  Busy busy;
  void* frames[kMaxFrames + kOwnFrames];
  const int got = backtrace(frames, kMaxFrames + kOwnFrames);
  std::lock_guard<std::mutex> guard(g_lock);
  ++g_table.total;
  if (!MakeRoom()) return;
  const size_t slot = g_table.freeCount ? g_table.freeSlots[--g_table.freeCount] : g_table.used++;
  Record& r = g_table.records[slot];
  r.address = address;
  r.size = size;
  r.count = 1;
  r.depth = std::max(0, got - kOwnFrames);
  std::memcpy(r.stack, frames + kOwnFrames, sizeof(void*) * static_cast<size_t>(r.depth));
  IndexPut(g_table.index, g_table.indexSize, slot);
  ++g_table.indexed;
}

void ForgetBlock(void* address) {
  Busy busy;
  std::lock_guard<std::mutex> guard(g_lock);
  const size_t at = IndexFind(address);
  if (at == g_table.indexSize) return;
  const size_t slot = g_table.index[at] - 1;
  IndexErase(at);
  g_table.records[slot].address = nullptr;
  g_table.freeSlots[g_table.freeCount++] = slot;
}

bool SameStart(const Record& earlier, const Record& later) {
  const int key = std::min(later.depth, kGroupFrames);
  if (earlier.depth < later.depth) return false;
  return std::equal(later.stack, later.stack + key, earlier.stack);
}

std::uint64_t VmSizeBytes() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("VmSize:", 0) == 0) return std::strtoull(line.c_str() + 7, nullptr, 10) * 1024u;
  }
  return 0;
}

}  // namespace

void InstallMemoryTracker(const std::string& reportPath) {
  Busy busy;
  std::lock_guard<std::mutex> guard(g_lock);
  std::snprintf(g_reportPath, sizeof g_reportPath, "%s", reportPath.c_str());
  for (size_t i = 0; i < g_table.used; ++i) g_table.records[i].address = nullptr;
  g_table.used = 0;
  g_table.freeCount = 0;
  if (g_table.index) std::memset(g_table.index, 0, g_table.indexSize * sizeof(size_t));
  g_table.indexed = 0;
  g_table.total = 0;
  g_start = std::chrono::steady_clock::now();
  t_tracked = true;
  static bool atExit = (std::atexit([] { WriteLeakReport(); }), true);
  (void)atExit;
  g_tracking.store(true);
}

bool MemoryTrackerInstalled() { return g_tracking.load(); }

bool WriteLeakReport() {
  if (!g_tracking.exchange(false)) return true;
  Busy busy;
  std::vector<Record> live;
  std::uint64_t total = 0;
  {
    std::lock_guard<std::mutex> guard(g_lock);
    total = g_table.total;
    for (size_t i = 0; i < g_table.used; ++i) {
      const Record& r = g_table.records[i];
      if (!r.address) continue;
      const auto group = std::find_if(live.begin(), live.end(), [&](const Record& e) { return SameStart(e, r); });
      if (group == live.end()) {
        live.push_back(r);
      } else {
        group->size += r.size;
        group->count += 1;
      }
    }
  }
  std::stable_sort(live.begin(), live.end(), [](const Record& a, const Record& b) { return a.size > b.size; });
  std::ofstream out(g_reportPath, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  std::uint64_t leaked = 0;
  out << "********** Unresolved allocations **********\r\n";
  for (const Record& r : live) {
    leaked += r.size;
    out << "\r\n" << r.size << " bytes in " << r.count << " allocation(s)\r\nStack:";
    for (int i = 0; i < r.depth; ++i) {
      char text[32];
      std::snprintf(text, sizeof text, " %08llX",
                    static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(r.stack[i])));
      out << text;
    }
    out << "\r\n";
  }
  const auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - g_start).count();
  const struct mallinfo2 heap = mallinfo2();
  out << "\r\nTotal allocations: " << total << " Outstanding: " << live.size() << "\r\n"
      << "Total leaked bytes: " << leaked << "\r\n"
      << "Total time: " << seconds << " seconds\r\n\r\n"
      << "********** Heap status **********\r\n"
      << "Total Address Space: " << VmSizeBytes() << "\r\n"
      << "Total Committed: " << (heap.arena + heap.hblkhd) << "\r\n"
      << "Total Allocated: " << (heap.uordblks + heap.hblkhd) << "\r\n";
  out.close();
  return static_cast<bool>(out);
}

}  // namespace ondo

// The program's allocation functions: malloc and free, with the tracker's
// bookkeeping while one is installed.
void* operator new(std::size_t size) {
  void* block = std::malloc(size ? size : 1);
  if (!block) throw std::bad_alloc();
  if (ondo::g_tracking.load(std::memory_order_relaxed) && ondo::t_tracked && !ondo::t_busy) {
    ondo::RecordBlock(block, size);
  }
  return block;
}

void operator delete(void* block) noexcept {
  if (!block) return;
  if (ondo::g_tracking.load(std::memory_order_relaxed) && !ondo::t_busy) ondo::ForgetBlock(block);
  std::free(block);
}

void operator delete(void* block, std::size_t) noexcept { operator delete(block); }
