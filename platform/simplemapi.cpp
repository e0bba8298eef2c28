#include "platform/simplemapi.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <thread>

#include "platform/process.h"

namespace ondo::platform {

namespace {

std::mutex& LibraryMutex() {
  static std::mutex mutex;
  return mutex;
}

std::string& Loaded() {
  static std::string program;
  return program;
}

bool Runnable(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The program a library path names; empty when it names no runnable program.
std::string ResolveProgram(const std::string& path) {
  if (path.empty()) return "";
  if (path.find('/') != std::string::npos) return Runnable(path) ? path : "";
  const char* searchPath = std::getenv("PATH");
  std::string folders = searchPath ? searchPath : "/usr/local/bin:/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= folders.size()) {
    std::size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    const std::string folder = folders.substr(start, end - start);
    if (!folder.empty()) {
      const std::string candidate = folder + "/" + path;
      if (Runnable(candidate)) return candidate;
    }
    start = end + 1;
  }
  return "";
}

bool Unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

// Percent-encodes `text` onto `out` while `out` stays within `limit` bytes,
// never ending inside a UTF-8 sequence. False when it had to stop early.
bool AppendEncoded(std::string& out, const std::string& text, std::size_t limit) {
  static const char kHex[] = "0123456789ABCDEF";
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t end = i + 1;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    std::string encoded;
    for (std::size_t j = i; j < end; ++j) {
      const auto c = static_cast<unsigned char>(text[j]);
      if (Unreserved(c)) {
        encoded += static_cast<char>(c);
      } else {
        encoded += '%';
        encoded += kHex[c >> 4];
        encoded += kHex[c & 15];
      }
    }
    if (out.size() + encoded.size() > limit) return false;
    out += encoded;
    i = end;
  }
  return true;
}

std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The recipients of one class, trimmed and encoded, separated by ",".
std::string RecipientList(const MapiMessage& message, std::uint32_t recipientClass) {
  std::string list;
  for (const MapiRecipDesc& recipient : message.lpRecips) {
    if (recipient.ulRecipClass != recipientClass) continue;
    const std::string address = Trimmed(recipient.lpszAddress);
    if (address.empty()) continue;
    if (!list.empty()) list += ',';
    AppendEncoded(list, address, std::string::npos);
  }
  return list;
}

}  // namespace

std::string DefaultMapiLibrary() { return ResolveProgram("xdg-email"); }

bool LoadMapiLibrary(const std::string& path) {
  std::lock_guard lock(LibraryMutex());
  if (!Loaded().empty()) return true;
  Loaded() = ResolveProgram(path.empty() ? std::string("xdg-email") : path);
  return !Loaded().empty();
}

void UnloadMapiLibrary() {
  std::lock_guard lock(LibraryMutex());
  Loaded().clear();
}

std::string LoadedMapiLibrary() {
  std::lock_guard lock(LibraryMutex());
  return Loaded();
}

std::vector<std::string> HandOffArguments(const MapiMessage& message) {
  std::string address = "mailto:" + RecipientList(message, MAPI_TO);
  std::string query;
  const std::string cc = RecipientList(message, MAPI_CC);
  if (!cc.empty()) query += "cc=" + cc;
  if (!message.lpszSubject.empty()) {
    query += query.empty() ? "subject=" : "&subject=";
    AppendEncoded(query, message.lpszSubject, std::string::npos);
  }
  // Room the files' "&attach=<encoded path>" parameters take when xdg-email
  // adds them to the address.
  std::size_t attachRoom = 0;
  for (const MapiFileDesc& file : message.lpFiles) attachRoom += 8 + 3 * file.lpszPathName.size();
  address += query.empty() ? "" : "?" + query;
  if (!message.lpszNoteText.empty() && address.size() + 6 + attachRoom < kMaxHandOffArgument) {
    address += query.empty() ? "?body=" : "&body=";
    AppendEncoded(address, message.lpszNoteText, kMaxHandOffArgument - attachRoom);
  }
  std::vector<std::string> arguments = {address};
  for (const MapiFileDesc& file : message.lpFiles) {
    arguments.push_back("--attach");
    arguments.push_back(file.lpszPathName);
  }
  return arguments;
}

std::uint32_t MapiSendMail(std::uint64_t, std::uint64_t, const MapiMessage& message, std::uint32_t, std::uint32_t) {
  if (!LoadMapiLibrary("")) return MAPI_E_USER_ABORT;
  const std::string program = LoadedMapiLibrary();
  StartOptions options;
  options.hidden = true;
  ProcessHandle process = StartProcess(program, HandOffArguments(message), options);
  if (!process.Valid()) return MAPI_E_USER_ABORT;
  if (process.Wait(kHandOffWaitMs)) return process.ExitCode() == 0 ? SUCCESS_SUCCESS : MAPI_E_FAILURE;
  // Still running: the mail program runs in the foreground. It is left
  // running, and reaped when it ends.
  std::thread([running = std::move(process)]() mutable { running.Wait(-1); }).detach();
  return SUCCESS_SUCCESS;
}

}  // namespace ondo::platform
