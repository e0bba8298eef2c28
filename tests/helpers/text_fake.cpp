// A scripted stand-in for the text-extraction process.
//
//   text_fake <scanner window> <parent pid> <script file>
//
// Publishes a window and, unless the script's first line is "silent",
// announces it to the scanner window. Each request (WM_COPYDATA) is answered
// with the number of the next "accept N" line (not 1: also with a refusal
// reply) and appended to
// <script file>.requests as "code path list" on one line. Each "next piece"
// message runs the next reply line:
//   piece TEXT              a text piece (\n, \t, \\ and \xHH escapes)
//   fill CHAR COUNT         a piece of COUNT times CHAR
//   member DATE SIZE PATH   a member report (DATE the packed number)
//   error CODE              an error reply
//   end                     the end of the text
//   pieces end|more A|B...  the pieces A, B... in one reply, flagged as
//                           the end of the text or not
//   reannounce              announces a second window, no reply
//   die                     ends the process at once, without a reply
//   ignore                  no reply
// A "stop" message is appended to the requests file as "stop"; each reply
// line, once answered, to <script file>.sent as its first word.
#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <memory>

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/winbus.h"

using namespace ondo::platform;

namespace {

constexpr std::uint32_t kNext = WM_USER + 100;
constexpr std::uint32_t kStop = WM_USER + 101;
constexpr std::uint32_t kReady = WM_USER + 1000;

std::string Unescape(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out.push_back(text[i]);
      continue;
    }
    char c = text[++i];
    if (c == 'n') out.push_back('\n');
    else if (c == 't') out.push_back('\t');
    else if (c == 'x' && i + 2 < text.size() + 1) {
      out.push_back(static_cast<char>(std::strtoul(text.substr(i + 1, 2).c_str(), nullptr, 16)));
      i += 2;
    } else out.push_back(c);
  }
  return out;
}

std::string U32(std::uint32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
  return s;
}

struct Fake {
  HWND scanner = 0;
  std::deque<std::string> accepts;
  std::deque<std::string> replies;
  std::string requestsPath;
  MessageWindow* window = nullptr;
  std::unique_ptr<MessageWindow> second;

  void Note(const std::string& line) {
    std::ofstream out(requestsPath, std::ios::app);
    out << line << "\n";
  }

  void Reply() {
    if (replies.empty()) return;
    std::string line = replies.front();
    replies.pop_front();
    std::istringstream in(line);
    std::string verb;
    in >> verb;
    LRESULT ignored = 0;
    if (verb == "piece") {
      std::string rest = line.size() > 6 ? line.substr(6) : std::string();
      SendCopyData(scanner, window->Handle(), 257, Unescape(rest), 20000, &ignored);
    } else if (verb == "fill") {
      std::string c;
      std::size_t count = 0;
      in >> c >> count;
      SendCopyData(scanner, window->Handle(), 257, std::string(count, Unescape(c)[0]), 20000, &ignored);
    } else if (verb == "member") {
      std::uint32_t date = 0, size = 0;
      std::string path;
      in >> date >> size >> path;
      SendCopyData(scanner, window->Handle(), 263, U32(date) + U32(size) + path + std::string(1, '\0'), 20000,
                   &ignored);
    } else if (verb == "error") {
      std::uint32_t code = 0;
      in >> code;
      SendCopyData(scanner, window->Handle(), 259, U32(code), 20000, &ignored);
    } else if (verb == "pieces") {
      std::string flag, rest;
      in >> flag;
      std::getline(in, rest);
      if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
      std::string data = U32(flag == "end" ? 1 : 0);
      std::istringstream list(rest);
      for (std::string piece; std::getline(list, piece, '|');) {
        piece = Unescape(piece);
        data += U32(static_cast<std::uint32_t>(piece.size())) + piece;
      }
      SendCopyData(scanner, window->Handle(), 264, data, 20000, &ignored);
    } else if (verb == "end") {
      SendCopyData(scanner, window->Handle(), 258, std::string(), 20000, &ignored);
    } else if (verb == "reannounce") {
      second = std::make_unique<MessageWindow>("TTextFake", "second", [this](Msg& m) { return Handle(m); });
      PostMessage(scanner, kReady, 0, static_cast<LPARAM>(second->Handle()));
    } else if (verb == "die") {
      _exit(3);
    }
    std::ofstream(requestsPath.substr(0, requestsPath.size() - 9) + ".sent", std::ios::app) << verb << "\n";
  }

  bool Handle(Msg& msg) {
    if (msg.message == WM_COPYDATA) {
      const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(msg.lParam);
      std::string data(static_cast<const char*>(cds->lpData), cds->lpData ? cds->cbData : 0);
      std::string path = data.substr(0, data.find('\0'));
      std::string list = data.size() > path.size() + 1 ? data.substr(path.size() + 1) : std::string();
      if (!list.empty() && list.back() == '\0') list.pop_back();
      Note(std::to_string(cds->dwData) + " " + path + " " + list);
      msg.result = 1;
      if (!accepts.empty()) {
        msg.result = std::atoll(accepts.front().c_str());
        accepts.pop_front();
      }
      // A posted request gets no answer: a refusal goes as a reply.
      LRESULT ignored = 0;
      if (msg.result != 1) SendCopyData(scanner, window->Handle(), 265, std::string(), 20000, &ignored);
      return true;
    }
    if (msg.message == kNext) {
      Reply();
      return true;
    }
    if (msg.message == kStop) {
      Note("stop");
      return true;
    }
    if (msg.message == WM_CLOSE) {
      QCoreApplication::quit();
      return true;
    }
    return false;
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: text_fake <scanner window> <parent pid> <script>\n");
    return 1;
  }
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  QCoreApplication app(argc, argv);
  Fake fake;
  fake.scanner = std::strtoull(argv[1], nullptr, 10);
  fake.requestsPath = std::string(argv[3]) + ".requests";
  bool silent = false;
  std::ifstream script(argv[3]);
  for (std::string line; std::getline(script, line);) {
    if (line == "silent") silent = true;
    else if (line.rfind("accept ", 0) == 0) fake.accepts.push_back(line.substr(7));
    else if (!line.empty()) fake.replies.push_back(line);
  }
  MessageWindow window("TTextFake", std::to_string(getpid()), [&fake](Msg& msg) { return fake.Handle(msg); });
  fake.window = &window;
  if (!silent) PostMessage(fake.scanner, kReady, 0, static_cast<LPARAM>(window.Handle()));
  return app.exec();
}
