// Word-list look-ups: binary search in a sorted list of folder-like names,
// byte-wise and with the case of A to Z ignored, with and without an abort
// routine.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "store/lists/dswordlistcaseins.h"

namespace {

std::vector<std::string> Names(int count) {
  std::vector<std::string> names;
  names.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    // Multiplying by 7919 scatters the order: for 1,000 names the numbers run 0, 919, 838. They
    // stay distinct as long as count is not a multiple of 7919, which is prime. At 300,000 names
    // the product passes 2^31, hence int64_t.
    names.push_back("/home/user/Documents/Project " + std::to_string((int64_t{i} * 7919) % count) + "/Notes");
  }
  return names;
}

// Looks up names that are all in the list, in their scattered order, so successive searches land
// far apart.
template <typename List>
void FindAll(benchmark::State& state, bool withAbort) {
  const auto names = Names(static_cast<int>(state.range(0)));
  List list;
  // Set before the first Add, so the list is filled as a sorted one.
  list.Sorted = true;
  for (const auto& name : names) list.Add(name);
  size_t next = 0;
  int64_t found = 0;
  for (auto _ : state) {
    int32_t index = 0;
    const std::string& name = names[next];
    next = (next + 1) % names.size();
    if (withAbort) {
      // True only for a negative low, so this measures the cost of calling the routine.
      found += list.Find(name, index, [](int32_t low) { return low < 0; });
    } else {
      found += list.Find(name, index);
    }
    benchmark::DoNotOptimize(index);
  }
  benchmark::DoNotOptimize(found);
  state.SetItemsProcessed(state.iterations());
}

void BM_WordListFind(benchmark::State& state) { FindAll<ondo::TDSWordList>(state, false); }
void BM_WordListFindWithAbort(benchmark::State& state) { FindAll<ondo::TDSWordList>(state, true); }
void BM_WordListCaseInsFind(benchmark::State& state) { FindAll<ondo::TDSWordListCaseIns>(state, false); }
BENCHMARK(BM_WordListFind)->Arg(1000)->Arg(300000);
BENCHMARK(BM_WordListFindWithAbort)->Arg(300000);
BENCHMARK(BM_WordListCaseInsFind)->Arg(300000);

// A new list is built in every iteration, and each added name counts as one item.
void BM_WordListAddSorted(benchmark::State& state) {
  const auto names = Names(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    ondo::TDSWordList list;
    list.Sorted = true;
    for (const auto& name : names) list.Add(name);
    benchmark::DoNotOptimize(list.Count());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WordListAddSorted)->Arg(100000);

}  // namespace
