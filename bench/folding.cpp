// Folding speed over a large mixed text (mostly ASCII with Western European,
// Greek, Cyrillic and CJK words), and the folded comparison used for sorting.
#include <benchmark/benchmark.h>

#include <string>

#include "core/text/folding.h"

namespace {

std::string LargeText() {
  const std::string words[] = {"The ", "quick ", "CAFÉ ", "Straße ", "naïve ", "Œuvre ", "–  ",
                               "ΑΘΗΝΑ ", "Москва ", "日本語 ", "résumé ", "Zoë\n"};
  std::string text;
  // 7 and the 12 words have no common factor, so the index runs 0, 7, 2, 9, 4 and so on through
  // all words before repeating. Whole words are appended, so no UTF-8 sequence is split at the 4
  // MiB end.
  for (std::size_t i = 0; text.size() < (4u << 20); ++i) text += words[(i * 7) % std::size(words)];
  return text;
}

void BM_FoldText(benchmark::State& state) {
  const std::string text = LargeText();
  for (auto _ : state) benchmark::DoNotOptimize(ondo::FoldText(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_FoldText);

void BM_FoldCodePoint(benchmark::State& state) {
  char32_t sum = 0;
  for (auto _ : state) {
    // Starts after ASCII and covers 0x3000 - 0x80 = 12160 code points a round, the figure used for
    // the item count. The sum may wrap, which is defined for this unsigned type.
    for (char32_t cp = 0x80; cp < 0x3000; ++cp) sum += ondo::FoldCodePoint(cp);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * (0x3000 - 0x80));
}
BENCHMARK(BM_FoldCodePoint);

void BM_CompareFoldedText(benchmark::State& state) {
  const std::string a = "Résumé of the Œuvre at the CAFÉ in Straße " + std::string(200, 'x') + "a";
  // Apart from case, accents, "oe" and "ss", the texts differ only in the last letter, so a
  // folding comparison has to go through all of both.
  const std::string b = "resume OF THE oeuvre at the cafe in strasse " + std::string(200, 'X') + "b";
  for (auto _ : state) benchmark::DoNotOptimize(ondo::CompareFoldedText(a, b));
}
BENCHMARK(BM_CompareFoldedText);

}  // namespace
