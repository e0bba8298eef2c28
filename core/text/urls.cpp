#include "core/text/urls.h"

#include "core/text/chartables.h"
#include "core/text/folding.h"

namespace ondo {

namespace {

// A port number 0 to 65535 of digits only; 0 for anything else.
int PortNumber(std::string_view text) {
  if (text.empty() || text.size() > 5) return 0;
  int value = 0;
  for (char c : text) {
    if (!IsAsciiDigit(c)) return 0;
    value = value * 10 + (c - '0');
  }
  return value <= 65535 ? value : 0;
}

int HexValue(char c) {
  if (IsAsciiDigit(c)) return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool NormalizeUrl(std::string& url, std::string_view defaultHost, int defaultPort, std::string_view defaultPath,
                  std::string& host, int& port, std::string& path, bool& secure) {
  std::string text;
  for (char c : url) {
    if (c == ' ') continue;
    text += c == '\\' ? '/' : c;
  }
  if (text.empty()) return false;
  secure = false;
  std::string scheme = "http";
  if (const std::size_t mark = text.find("://"); mark != std::string::npos) {
    secure = FoldText(std::string_view(text).substr(0, mark)) == "https";
    text.erase(0, mark + 3);
  }
  const std::size_t slash = text.find('/');
  std::string authority = text.substr(0, slash);
  path = slash == std::string::npos ? std::string() : text.substr(slash);
  // User-info ("name:password@") stays in the URL but is no part of the host.
  std::string userInfo;
  if (const std::size_t at = authority.rfind('@'); at != std::string::npos) {
    userInfo = authority.substr(0, at + 1);
    authority.erase(0, at + 1);
  }
  std::string_view portText;
  const std::size_t close =
      !authority.empty() && authority.front() == '[' ? authority.find(']') : std::string::npos;
  if (close != std::string::npos) {
    // An IPv6 literal: its colons are no port mark.
    host = authority.substr(1, close - 1);
    if (close + 1 < authority.size() && authority[close + 1] == ':')
      portText = std::string_view(authority).substr(close + 2);
  } else {
    const std::size_t colon = authority.find(':');
    host = authority.substr(0, colon);
    if (colon != std::string::npos) portText = std::string_view(authority).substr(colon + 1);
  }
  port = PortNumber(portText);
  if (host.empty()) host = defaultHost;
  if (port == 0) port = secure ? 443 : defaultPort;
  if (port == 443) secure = true;
  if (secure) scheme = "https";
  if (path.empty()) path = defaultPath;
  const std::string hostText = host.find(':') != std::string::npos ? "[" + host + "]" : host;
  url = scheme + "://" + userInfo + hostText + ":" + std::to_string(port) + path;
  return true;
}

bool NormalizeHttpUrl(std::string& url) {
  std::string host, path;
  int port = 0;
  bool secure = false;
  return NormalizeUrl(url, "", 80, "", host, port, path, secure);
}

std::string UrlDecode(std::string_view text, bool plusAsSpace) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else if (c == '+' && plusAsSpace) {
      out += ' ';
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace ondo
