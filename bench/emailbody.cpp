// Throughput of the e-mail body conversion: a 2 MB HTML body through the
// allow-list cleaner, and a plain-text body with links.
#include <benchmark/benchmark.h>

#include <string>

#include "store/mail/emailbody.h"

namespace {

// The size is tested before a whole row is appended, so the body ends up to one row past 2 MiB and
// no tag or UTF-8 sequence is cut in half. The row mixes an inline style, an event handler, a cid:
// image and a script whose bare "<" is not a tag.
std::string HtmlBody() {
  std::string body = "<html><head><style>p { color: red }</style></head><body onload=\"x()\">";
  while (body.size() < 2 * 1024 * 1024) {
    body += "<table width=\"100%\"><tr><td style=\"font-size: 9pt\"><p class=\"row\">Caf\xC3\xA9 &amp; text";
    body += " <a href=\"https://example.com/a?b=1&amp;c=2\" onclick=\"go()\">link</a>";
    body += "<img src=\"cid:part1@x\" width=3><script>if (a < b) go();</script></p></td></tr></table>\r\n";
  }
  return body + "</body></html>";
}

void BM_EmailHtmlBody(benchmark::State& state) {
  const std::string body = HtmlBody();
  for (auto _ : state) benchmark::DoNotOptimize(ondo::EmailBodyToHtml(body, true));
  // The rate is taken from the real length, which exceeds 2 MiB by the last row and the closing
  // tags.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(body.size()));
}
BENCHMARK(BM_EmailHtmlBody);

void BM_EmailPlainBody(benchmark::State& state) {
  std::string body;
  while (body.size() < 2 * 1024 * 1024) body += "See www.example.com and <this> & that (http://x.org/a?b=1)\r\n";
  // With false the same converter takes the text as plain, so "<this>" and "&" are characters
  // here, not markup.
  for (auto _ : state) benchmark::DoNotOptimize(ondo::EmailBodyToHtml(body, false));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(body.size()));
}
BENCHMARK(BM_EmailPlainBody);

}  // namespace
