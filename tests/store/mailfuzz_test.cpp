// The parser and every codec over mutated messages, for a fixed number of
// rounds: nothing may crash, raise or hang.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string_view>
#include <vector>

#include "store/mail/mailcharset.h"
#include "store/mail/maildates.h"
#include "store/mail/mailheaders.h"
#include "store/mail/mailmessage.h"
#include "store/mail/mimecodecs.h"
#include "tests/support/test_env.h"

namespace fs = std::filesystem;
using namespace ondo;

namespace {

std::vector<std::string> Seeds() {
  std::vector<std::string> seeds;
  for (const auto& entry : fs::directory_iterator(test::SourcePath("tests/store/data/mime"))) {
    // Large messages are left out because 20000 rounds copy and parse these texts. The directory's
    // order is unspecified, so a round number leads to the same text again only while the listing
    // order stays the same.
    if (entry.path().extension() != ".eml" || fs::file_size(entry.path()) > 100000) continue;
    std::ifstream file(entry.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    seeds.push_back(bytes.str());
  }
  return seeds;
}

// Pieces that steer mutations towards the parser's decisions.
constexpr std::string_view kTokens[] = {"\r\n",  "\r\n\r\n", "--", "--=_mixed", "--=_alt--", "=?", "?=", "?Q?", "?B?",
                               "=?utf-8?B?", "begin 644 a.txt\r\n", "end\r\n", "Content-Type: multipart/mixed; boundary=x\r\n",
                               "Content-Transfer-Encoding: uucode\r\n", "Content-Transfer-Encoding: base64\r\n",
                               "--x\r\n", "--x--", "\"", ";", "*0*=", "''%", "%", "<", ">", ",", "(", "[", "=",
                               "=\r\n", std::string_view("\0", 1), " ", "\t"};

std::string Mutate(std::string text, std::mt19937& random) {
  const int steps = 1 + static_cast<int>(random() % 8);
  for (int s = 0; s < steps; ++s) {
    // The position may equal the size, which lets insertions append. Cases that need a byte at the
    // position check for it; erase and resize accept the end as it is.
    const std::size_t at = text.empty() ? 0 : random() % (text.size() + 1);
    switch (random() % 6) {
      case 0:
        if (at < text.size()) text[at] = static_cast<char>(random());
        break;
      case 1: {
        // Tokens are inserted by their length, so the one-byte NUL token goes in as a real byte
        // and not as an empty string.
        text.insert(at, kTokens[random() % std::size(kTokens)]);
        break;
      }
      case 2:
        text.erase(at, random() % 64);
        break;
      case 3:
        // Repeats a stretch right before itself: "abcd" at 1 with length 2 becomes "abcbcd". This
        // doubles boundaries and headers.
        if (at < text.size()) text.insert(at, text.substr(at, random() % 200));
        break;
      case 4:
        text.resize(at);
        break;
      default:
        // Inserts a run of up to 299 copies of one of six characters, which tries long rows of
        // dashes, line breaks or "=".
        text.insert(at, std::string(random() % 300, static_cast<char>("=?-\r\nA"[random() % 6])));
        break;
    }
  }
  return text;
}

// Calls the readers and codecs and drops their results, since a round is about surviving the
// input. The text must outlive the message, which keeps ranges of it.
void Exercise(const std::string& text, std::mt19937& random) {
  TMailMessage2000 message;
  message.ParseText(text, true);
  message.IndexParts();
  std::vector<TMailPart*> parts{&message};
  // Walks the tree level by level by index, because push_back may move the vector's storage and
  // would break iterators. The pointer is copied out before the list grows.
  for (std::size_t i = 0; i < parts.size(); ++i) {
    TMailPart* part = parts[i];
    for (TMailPart* sub : part->SubParts()) parts.push_back(sub);
    part->DecodeBody();
    part->GetFileName();
    part->GetFileNameUtf8();
    part->GetBoundary();
    for (int r = 0; r < part->ReceivedCount(); ++r) part->GetReceived(r);
  }
  message.GetSubject();
  message.GetSubjectUtf8();
  message.GetDate();
  message.GetFromNameUtf8();
  message.GetReplyToAddress();
  for (int i = 0; i < message.To.Count(); ++i) message.To.GetNameUtf8(i);
  message.Cc.GetAddress(0);
  // The setters come after the getters, so the getters above work on the headers as parsed.
  message.SetHeaderParam("Content-Type", "name", "\"x\"");
  message.SetHeader("Subject", "");

  // The start stays below the size, or is 0 for an empty text, so substr cannot throw out_of_range
  // and spoil the no-throw check.
  const std::size_t from = text.empty() ? 0 : random() % text.size();
  const std::string_view piece = std::string_view(text).substr(from, random() % 4096);
  DecodeEncodedWords(piece);
  DecodeEncodedWordsUtf8(piece);
  DecodeQuotedPrintableLine(piece);
  EncodeQuotedPrintable(piece);
  DecodeBase64(piece);
  std::string out;
  EncodeBase64Stream(piece, out);
  UudecodeLine(piece);
  UudecodeText(piece, out);
  ParseMailDate(piece.substr(0, 64));
  SafeMailFileName(piece.substr(0, 400));
  // The piece's own first bytes serve as the charset name, so the lookup meets arbitrary names
  // too.
  MailTextToUtf8(piece, piece.substr(0, 12));
  NormaliseHeaderLine(piece);
  HeaderParamValue(piece, "name");
  WithHeaderParam(piece, "name", "v");
  WithHeaderMainValue(piece, "v");
  ParseReceivedValue(piece);
}

}  // namespace

TEST(MailFuzz, MutatedMessagesNeverCrashRaiseOrHang) {
  const std::vector<std::string> seeds = Seeds();
  ASSERT_FALSE(seeds.empty());
  // A fixed seed and one generator for the whole run: adding or removing a draw anywhere changes
  // the later rounds.
  std::mt19937 random(20261227);
  constexpr int kRounds = 20000;
  for (int round = 0; round < kRounds; ++round) {
    // Starts afresh from a seed message, then mutates it one to four times: round 0 once, round 3
    // four times, which is up to 32 steps.
    std::string text = seeds[static_cast<std::size_t>(round) % seeds.size()];
    // Mutations build on each other for a few rounds at a time.
    for (int generation = 0; generation <= round % 4; ++generation) text = Mutate(std::move(text), random);
    // This reports an exception and goes on with the next round; a crash or a hang shows as the
    // test program dying or not ending.
    EXPECT_NO_THROW(Exercise(text, random)) << "round " << round;
  }
}
