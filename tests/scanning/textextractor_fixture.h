#pragma once
// The real text-extraction process behind the client: a test writes a file
// and reads the text the index got, or the error.
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/folders.h"
#include "tests/scanning/textaccess_fixture.h"

namespace ondo {

class TextExtractorTest : public test::TextAccessFixture {
 protected:
  void SetUp() override {
    TextAccessFixture::SetUp();
    TTextAccessHooks hooks = Hooks();
    hooks.program = test::BuildPath("lib/ondo/ondo-textextractor");
    hooks.extraArguments.clear();
    access->SetHooks(hooks);
    answerInReply = true;  // as the scanner thread answers
  }
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = platform::JoinPath(test::TestRoot(), name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  // The text of the file as the index got it, or "error N".
  std::string Extract(const std::string& path, std::uint8_t mode = 1) {
    std::string error;
    const std::int32_t item = next_++;
    auto onError = [&error](std::int32_t, std::uint32_t code, const std::string&) {
      error = "error " + std::to_string(code);
    };
    if (!access->RequestText(0, 0, 7, path, item, mode, {}, {}, onError, false, false)) return "refused";
    if (!PumpUntilDone(30000)) return "timeout";
    return error.empty() ? index.TextOf(item) : error;
  }
  struct Member {
    std::string path, text;
  };
  // The members of a container with the text each got (every member's
  // content asked for); `error` gets the request's error code, or "".
  std::vector<Member> ReadMembers(const std::string& path, std::string* error = nullptr) {
    std::vector<std::pair<std::string, std::int32_t>> named;
    std::int32_t nextItem = 10000;
    auto memberCallback = [&](const std::string& member, std::uint32_t, bool, TDateTime, std::int32_t& item) {
      item = nextItem++;
      named.emplace_back(member, item);
      return true;
    };
    TTextAccessHooks hooks = Hooks();
    hooks.program = test::BuildPath("lib/ondo/ondo-textextractor");
    hooks.extraArguments.clear();
    hooks.contentExtensions = [] { return std::string("*"); };
    access->SetHooks(hooks);
    std::string failure;
    auto onError = [&failure](std::int32_t, std::uint32_t code, const std::string&) { failure = std::to_string(code); };
    auto any = [](const std::string&) { return true; };
    const bool asked = access->RequestText(0, 0, 7, path, next_++, 1, any, memberCallback, onError, false, true);
    const bool done = asked && PumpUntilDone(30000);
    if (error) *error = !asked ? "refused" : !done ? "timeout" : failure;
    std::vector<Member> members;
    for (const auto& [member, item] : named) members.push_back({member, index.TextOf(item)});
    return members;
  }
  std::int32_t next_ = 1;
};

}  // namespace ondo
