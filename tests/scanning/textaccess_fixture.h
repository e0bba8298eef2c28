#pragma once
// The text-extraction client wired to a published stand-in of the scanner
// window, a recording index and a manual clock, for tests that run it against
// a process (the scripted stand-in or the real extractor).
#include <QCoreApplication>

#include <chrono>
#include <filesystem>
#include <deque>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/logs/usagelog.h"
#include "platform/folders.h"
#include "platform/winbus.h"
#include "scanning/scanclock.h"
#include "scanning/scanlog.h"
#include "scanning/extraction/textaccess.h"
#include "tests/support/test_env.h"

namespace ondo::test {

// What the scanner thread's window does with the text-extraction process's
// messages: its replies and its announcement go to the text client. With
// `answers`, a reply's answer may ask for the next piece, as on the scanner
// thread (the real extractor understands it; the scripted stand-in does
// not).
inline bool RouteTextMessage(TTextClientLink& client, platform::Msg& msg, bool answers = false) {
  if (msg.message == platform::WM_COPYDATA) {
    const auto* cds = reinterpret_cast<const platform::COPYDATASTRUCT*>(msg.lParam);
    const std::string data(static_cast<const char*>(cds->lpData), cds->lpData ? cds->cbData : 0);
    if (cds->dwData <= 132) msg.result = 0;
    else if (answers) msg.result = client.ReplyAnswer(msg.senderPid, cds->dwData, data);
    else msg.result = client.HandleReply(msg.senderPid, cds->dwData, data) ? 1 : 0;
    return true;
  }
  if (msg.message == WM_TEXT_READY) {
    client.HandleReady(msg);
    return true;
  }
  return false;
}

// Takes every delivery, or gives no writer while told so.
class RecordingIndex : public TTextIndexTarget {
 public:
  struct Delivery {
    std::int32_t item;
    bool last;
    std::string text;
  };
  std::vector<Delivery> deliveries;
  bool noWriter = false;
  // Above 0: an item's body is full once it holds this many bytes.
  std::size_t bodyLimit = 0;

  bool DatabaseOpen(std::int32_t) override { return true; }
  int AddItemText(std::int32_t, std::int32_t item, bool last, std::int32_t, const std::string& text) override {
    if (noWriter) return kNoWriter;
    deliveries.push_back({item, last, text});
    if (bodyLimit == 0) return 0;
    std::size_t held = 0;
    for (const auto& d : deliveries) held += d.item == item ? d.text.size() : 0;
    return held >= bodyLimit ? kBodyFull : 0;
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const auto& d : deliveries) texts.push_back(d.text);
    return texts;
  }
  // The text of every delivery of the item, joined by blanks.
  std::string TextOf(std::int32_t item) const {
    std::string text;
    for (const auto& d : deliveries) {
      if (d.item == item) text += d.text + " ";
    }
    return text;
  }
};

class TextAccessFixture : public ::testing::Test {
 protected:
  TManualScanClock clock{0, 45000.0};
  RecordingIndex index;
  std::unique_ptr<platform::MessageWindow> scanner;
  std::unique_ptr<TTextAccess> access;
  std::string scriptPath = platform::JoinPath(TestRoot(), "script.txt");
  std::string dataFolder;

  void SetUp() override {
    dataFolder = platform::JoinPath(TestRoot(), "data");
    std::filesystem::create_directories(dataFolder);
    UsageLogContext context;
    context.dataFolder = [this] { return dataFolder; };
    SetUsageLogContext(context);
    SetScanClock(&clock);
    scanner = std::make_unique<platform::MessageWindow>("TPUtilWindow", "TextAccessTest",
                                                        [this](platform::Msg& msg) { return Route(msg); });
    access = std::make_unique<TTextAccess>();
  }
  void TearDown() override {
    access.reset();
    scanner.reset();
    SetScanClock(nullptr);
    SetUsageLogContext({});
  }

  bool Route(platform::Msg& msg) { return access && RouteTextMessage(*access, msg, answerInReply); }
  bool answerInReply = false;

  // The hooks of the scripted stand-in.
  TTextAccessHooks Hooks() {
    TTextAccessHooks hooks;
    hooks.scannerWindow = [this] { return scanner->Handle(); };
    hooks.contentExtensions = [] { return std::string(".doc|.txt|"); };
    hooks.isContentExtension = [](const std::string& path) {
      return path.size() > 4 && (path.ends_with(".doc") || path.ends_with(".txt"));
    };
    hooks.programClosing = [] { return false; };
    hooks.index = &index;
    hooks.program = HelperPath("text_fake");
    hooks.extraArguments = {scriptPath};
    hooks.holdLastDelivery = false;  // every delivery goes in as it comes
    return hooks;
  }

  void WriteScript(const std::vector<std::string>& lines) {
    std::ofstream out(scriptPath, std::ios::trunc);
    for (const auto& line : lines) out << line << "\n";
  }
  void Start(const std::vector<std::string>& lines) {
    WriteScript(lines);
    access->SetHooks(Hooks());
  }
  // A fresh client and index for another scripted run.
  void Restart(const std::vector<std::string>& lines) {
    access = std::make_unique<TTextAccess>();
    index.deliveries.clear();
    Start(lines);
  }

  // A file-source request; errors are noted as "item code text".
  bool Request(const std::string& path, std::int32_t item, std::vector<std::string>* errors = nullptr,
               std::uint8_t mode = 1) {
    TTextAccess::ErrorCallback onError;
    if (errors) {
      onError = [errors](std::int32_t it, std::uint32_t code, const std::string& text) {
        errors->push_back(std::to_string(it) + " " + std::to_string(code) + " " + text);
      };
    }
    return access->RequestText(0, kFileSourceRequester, 7, path, item, mode, {}, {}, onError, false, false);
  }

  // Handles messages, as the requester's steps would, until `done` or the
  // real-time limit.
  template <class Done>
  bool Pump(Done done, int limitMs = 15000) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (std::chrono::steady_clock::now() < until) {
      access->IsBusy();
      if (done()) return true;
      platform::WaitThreadMessage(10);
      platform::PumpThreadMessages();
      QCoreApplication::processEvents();
    }
    return done();
  }
  bool PumpUntilDone(int limitMs = 15000) {
    return Pump([this] { return !access->IsBusy(); }, limitMs);
  }

  std::vector<std::string> Requests() const { return Lines(scriptPath + ".requests"); }
  // The reply lines the stand-in has answered so far.
  std::vector<std::string> Sent() const { return Lines(scriptPath + ".sent"); }
  static std::vector<std::string> Lines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  std::string ScanLog() const {
    return ReadAll(ScanLogPath(dataFolder, "TextAccess"));
  }
};

}  // namespace ondo::test
