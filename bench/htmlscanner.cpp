// Throughput of the HTML tokenizer and of the plain-text conversion over a
// page of mixed markup, scripts, comments and entities.
#include <benchmark/benchmark.h>

#include <string>

#include "core/text/htmlscanner.h"
#include "core/text/strings.h"

namespace {

// The script holds a bare "<", which a tokenizer must not take for the start of a tag, and the
// rows mix double-quoted, unquoted and single-quoted attribute values.
std::string SamplePage() {
  std::string page = "<html><head><title>Sample</title><script>if (a < b) go();</script></head><body>";
  for (int i = 0; i < 2000; ++i) {
    page += "<p class=\"row\" id=r" + std::to_string(i) + ">Caf\xC3\xA9 &amp; text &#8217;s <a href='x.html'>link</a>";
    page += "<!-- note --></p>\r\n";
  }
  return page + "</body></html>";
}

void BM_ScanPage(benchmark::State& state) {
  const std::string page = SamplePage();
  for (auto _ : state) {
    // Next moves the scanner forward through the page, so each round needs a new one. The page is
    // declared outside the loop and outlives it.
    ondo::THtmlScanner scanner(page);
    const char* start = nullptr;
    std::size_t length = 0, offset = 0, attributes = 0;
    bool isTag = false;
    while (scanner.Next(start, length, isTag, offset)) {
      if (!isTag) continue;
      ondo::THtmlTag tag;
      // The tag is parsed from the page text at the reported offset, not from the start and length
      // Next returned.
      tag.Parse(scanner.TextFrom(offset));
      const char *name = nullptr, *value = nullptr;
      std::size_t nameLength = 0, valueLength = 0;
      while (tag.NextAttribute(name, nameLength, value, valueLength)) ++attributes;
    }
    // Using the count keeps the attribute loop from being optimised away. Each row's markup has
    // three attributes (class, id, href), so 2000 rows hold 6000.
    benchmark::DoNotOptimize(attributes);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(page.size()));
}
BENCHMARK(BM_ScanPage);

void BM_HtmlToPlainText(benchmark::State& state) {
  const std::string page = SamplePage();
  // Takes the same page as the tokenizer benchmark, so the two byte rates can be compared
  // directly.
  for (auto _ : state) benchmark::DoNotOptimize(ondo::HtmlToPlainText(page));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(page.size()));
}
BENCHMARK(BM_HtmlToPlainText);

}  // namespace
