// The mail parser over a buffer of generated messages: parse, classify the
// parts and decode every part, as a mail source does for each message; and
// the decoding of a long header of encoded words.
//
// ONDO_BENCH_MIME_MB sets the size of the message buffer (default 100).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "store/mail/mailmessage.h"
#include "store/mail/mimecodecs.h"

namespace {

// Times two mail-decoding jobs on generated data. Messages() fills one shared buffer on first use,
// with BufferBytes() as its target size, Message() writing each mail and TextLines() its text; a
// fixed seed keeps the data repeatable. The first benchmark walks that buffer message by message
// and decodes each part found; the second builds its own long header and leaves the buffer alone.
// Both prepare their input before the timed loop, so generation is not measured.
std::size_t BufferBytes() {
  const char* mb = std::getenv("ONDO_BENCH_MIME_MB");
  // atol gives 0 for text that is no number, so such a setting falls back to 100 just as a
  // negative one does. Megabytes are decimal: 100 means 100,000,000 bytes.
  const long value = mb ? std::atol(mb) : 100;
  return static_cast<std::size_t>(value > 0 ? value : 100) * 1000 * 1000;
}

std::string TextLines(std::mt19937& random, std::size_t bytes) {
  static constexpr std::string_view kWords[] = {"the", "meeting", "report", "budget", "Zürich", "schedule",
                                                "draft", "caf\xC3\xA9", "review", "please", "attached", "thanks"};
  std::string text;
  std::size_t column = 0;
  while (text.size() < bytes) {
    text += kWords[random() % std::size(kWords)];
    // Each word counts as 8 columns whatever its length, so a line breaks after its ninth word (72
    // > 66).
    column += 8;
    if (column > 66) {
      text += "\r\n";
      column = 0;
    } else {
      text += ' ';
    }
  }
  return text + "\r\n";
}

// One message: headers, a text body (quoted-printable in half of them), an
// HTML alternative in some, and in a third a base64 attachment.
std::string Message(std::mt19937& random, int index) {
  // About one message in four draws its size from the wide range, up to 60,999 bytes; the others
  // stay below 9,000.
  const std::size_t bodySize = 1000 + random() % (random() % 4 == 0 ? 60000 : 8000);
  const bool attachment = index % 3 == 0;
  const bool html = index % 4 == 1;
  // The headers stop without a blank line, because what is appended below starts with its own
  // Content-Type header and completes the block.
  std::string m = "Received: from mx" + std::to_string(index) + ".example.org by mail.example.net; "
                  "Tue, 6 Jan 2004 09:31:00 +0000\r\n"
                  "From: =?utf-8?Q?Ren=C3=A9_Dupont?= <rene@example.org>\r\n"
                  "To: \"Doe, Jane\" <jane@example.net>, bob@example.net\r\n"
                  "Subject: =?utf-8?B?UmU6IGJ1ZGdldCByZXZpZXc=?= " + std::to_string(index) + "\r\n"
                  "Date: Tue, 6 Jan 2004 10:30:00 +0100\r\n"
                  "Message-ID: <" + std::to_string(index) + "@example.org>\r\nMIME-Version: 1.0\r\n";
  const std::string text = TextLines(random, bodySize);
  // HTML messages have odd indexes (index % 4 == 1), so their text part is always 8bit. Index 9
  // has HTML and an attachment, which nests the alternative inside the mixed part.
  const bool qp = index % 2 == 0;
  const std::string textPart = std::string("Content-Type: text/plain; charset=utf-8\r\n") +
                               (qp ? "Content-Transfer-Encoding: quoted-printable\r\n\r\n" + ondo::EncodeQuotedPrintable(text)
                                   : "Content-Transfer-Encoding: 8bit\r\n\r\n" + text);
  std::string body = textPart;
  if (html) {
    body = "Content-Type: multipart/alternative; boundary=\"=_alt\"\r\n\r\n--=_alt\r\n" + textPart +
           "\r\n--=_alt\r\nContent-Type: text/html; charset=utf-8\r\n\r\n<html><body><p>" + text +
           "</p></body></html>\r\n--=_alt--\r\n";
  }
  if (!attachment) return m + body;
  std::string data(20000 + random() % 300000, '\0');
  for (char& c : data) c = static_cast<char>(random());
  std::string encoded;
  ondo::EncodeBase64Stream(data, encoded);
  // The closing delimiter gets no CR LF of its own, since the encoded data already ends with one.
  return m + "Content-Type: multipart/mixed; boundary=\"=_mixed\"\r\n\r\nThis is a multi-part message.\r\n--=_mixed\r\n" +
         body + "\r\n--=_mixed\r\nContent-Type: application/pdf; name=\"report.pdf\"\r\n"
                "Content-Transfer-Encoding: base64\r\nContent-Disposition: attachment; filename=\"report.pdf\"\r\n\r\n" +
         encoded + "--=_mixed--\r\n";
}

// The views point into bytes, which therefore must not change once messages is filled.
struct TMessageBuffer {
  std::string bytes;
  std::vector<std::string_view> messages;
};

const TMessageBuffer& Messages() {
  static const TMessageBuffer buffer = [] {
    TMessageBuffer b;
    std::mt19937 random(42);
    // Offsets are kept while the buffer grows, because appending can move it and would leave
    // earlier views dangling. The end offset pushed last closes the final message: starts of 0,
    // 5000 and 9000 give two views of 5000 and 4000 bytes.
    std::vector<std::size_t> starts;
    const std::size_t target = BufferBytes();
    for (int i = 0; b.bytes.size() < target; ++i) {
      starts.push_back(b.bytes.size());
      b.bytes += Message(random, i);
    }
    starts.push_back(b.bytes.size());
    for (std::size_t i = 0; i + 1 < starts.size(); ++i) {
      b.messages.push_back(std::string_view(b.bytes).substr(starts[i], starts[i + 1] - starts[i]));
    }
    return b;
  }();
  return buffer;
}

void BM_MimeParseIndexDecode(benchmark::State& state) {
  const TMessageBuffer& buffer = Messages();
  std::int64_t decoded = 0;
  for (auto _ : state) {
    for (const std::string_view text : buffer.messages) {
      ondo::TMailMessage2000 message;
      message.ParseText(text, true);
      message.IndexParts();
      std::vector<ondo::TMailPart*> parts{&message};
      // Indexed on purpose: the list grows during the walk, and push_back would invalidate
      // iterators.
      for (std::size_t i = 0; i < parts.size(); ++i) {
        for (ondo::TMailPart* sub : parts[i]->SubParts()) parts.push_back(sub);
        parts[i]->DecodeBody();
        decoded += static_cast<std::int64_t>(parts[i]->DecodedBody().size());
      }
    }
  }
  benchmark::DoNotOptimize(decoded);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(buffer.bytes.size()));
  state.counters["messages"] = static_cast<double>(buffer.messages.size());
}
BENCHMARK(BM_MimeParseIndexDecode)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_DecodeEncodedWordsLongHeader(benchmark::State& state) {
  // 10,000 encoded words of about 100 bytes: a header of about 1 MB.
  std::string header = "Subject:";
  for (int i = 0; i < 10000; ++i) {
    std::string word = "w" + std::to_string(i) + " Ünïcødé text of a long subject line, part ";
    // The text is 49 to 52 bytes before this, so it is padded and no character is cut. 66 bytes
    // are 22 base64 groups, 88 characters without "=" padding.
    word.resize(66, '.');
    std::string encoded;
    ondo::EncodeBase64Stream(word, encoded);
    encoded.resize(encoded.size() - 2);  // the CR LF
    header += " =?utf-8?B?" + encoded + "?=";
  }
  for (auto _ : state) benchmark::DoNotOptimize(ondo::DecodeEncodedWords(header));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(header.size()));
  state.counters["header_bytes"] = static_cast<double>(header.size());
}
BENCHMARK(BM_DecodeEncodedWordsLongHeader)->Unit(benchmark::kMillisecond);

}  // namespace
