/*
 * Turns client request text into the pieces a proxy needs, builds the request it sends upstream,
 * and measures the reply that comes back. The request line is split first, its target is then
 * matched against the proxy's path, and the query found there is passed on by UpstreamTarget
 * without its identity arguments. The functions share no state, and the parsers report unusable
 * input by returning false.
 */
#include "search/server/proxyrequest.h"

#include <QByteArray>

#include "core/text/htmlscanner.h"
#include "search/server/serverrequest.h"

namespace ondo {
namespace {

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Folds ASCII letters only, whatever the locale; other bytes must match exactly.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// Each entry in extraHeaders must end with its own CRLF, because the text is placed directly
// before Content-Type. Content-Length counts the bytes of the body, not its characters.
std::string Reply(int status, const std::string& reason, const std::string& extraHeaders, const std::string& body) {
  return "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\n" + extraHeaders +
         "Content-Type: text/html; charset=UTF-8\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
         body;
}

}  // namespace

// For "GET /x HTTP/1.1" the blanks are at 3 and 6, giving "GET", "/x" and "HTTP/1.1".
bool ParseProxyRequestLine(std::string_view request, TProxyRequestLine& line) {
  const std::size_t end = request.find_first_of("\r\n");
  const std::string_view first = request.substr(0, end);
  const std::size_t a = first.find(' ');
  if (a == std::string_view::npos || a == 0) return false;
  const std::size_t b = first.find(' ', a + 1);
  // Two blanks in a row would mean an empty target, and a blank at the end an empty protocol; both
  // are refused.
  if (b == std::string_view::npos || b == a + 1 || b + 1 >= first.size()) return false;
  line.method = std::string(first.substr(0, a));
  line.target = std::string(first.substr(a + 1, b - a - 1));
  line.protocol = std::string(first.substr(b + 1));
  // A further blank means a fourth part. The fields of line are already filled at this point, so
  // callers must go by the result.
  return line.protocol.find(' ') == std::string::npos;
}

bool IsProxyTarget(const std::string& target, std::string& query) {
  const std::size_t question = target.find('?');
  // Without "?" the count is npos and the path is the whole target.
  const std::string_view path = std::string_view(target).substr(0, question);
  if (!EqualsIgnoringCase(path, kProxyPath)) return false;
  query = question == std::string::npos ? std::string() : target.substr(question + 1);
  return true;
}

bool DecodeBasicCredentials(std::string_view headerValue, std::string& user, std::string& password) {
  std::size_t blank = headerValue.find(' ');
  if (blank == std::string_view::npos || !EqualsIgnoringCase(headerValue.substr(0, blank), "basic")) return false;
  while (blank < headerValue.size() && headerValue[blank] == ' ') ++blank;
  const QByteArray encoded(headerValue.data() + blank, static_cast<qsizetype>(headerValue.size() - blank));
  // Without the abort option Qt skips characters outside the Base64 alphabet; with it they make
  // the decoding fail.
  const auto decoded = QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) return false;
  const std::string text = decoded.decoded.toStdString();
  // The first colon separates, so a password may hold colons itself: "ann:a:b" gives user "ann"
  // and password "a:b".
  const std::size_t colon = text.find(':');
  if (colon == std::string::npos || colon == 0) return false;
  if (text.find('\0') != std::string::npos) return false;
  user = text.substr(0, colon);
  password = text.substr(colon + 1);
  return true;
}

// Works on the raw text without decoding it: "user=x&q=a&&sids=1&n=2" becomes "q=a&n=2", the empty
// argument going too.
std::string QueryWithoutIdentity(std::string_view query) {
  std::string out;
  std::size_t pos = 0;
  while (pos <= query.size()) {
    std::size_t amp = query.find('&', pos);
    if (amp == std::string_view::npos) amp = query.size();
    const std::string_view part = query.substr(pos, amp - pos);
    // An argument without "=" is all name, so a bare "user" is dropped as well.
    const std::string_view name = part.substr(0, part.find('='));
    if (!part.empty() && name != "user" && name != "sids") {
      if (!out.empty()) out += '&';
      out.append(part);
    }
    // The last argument sets amp to the query's size, so this step moves pos past it and ends the
    // loop.
    pos = amp + 1;
  }
  return out;
}

std::string UpstreamTarget(const std::string& user, const std::vector<std::string>& words,
                           std::string_view clientQuery) {
  std::string joined;
  for (const std::string& word : words) {
    if (!joined.empty()) joined += ',';
    joined += word;
  }
  // The identity comes from the parameters, with words "a" and "b" joined as "a,b" before
  // encoding. An empty client query leaves the target ending in "&".
  return "/ondo?user=" + UrlEncode(user) + "&sids=" + UrlEncode(joined) + "&" + QueryWithoutIdentity(clientQuery);
}

std::string UpstreamRequest(const std::string& target, const std::string& host, int port,
                            const TUpstreamHeaders& passed) {
  std::string request = "GET " + target + " HTTP/1.1\r\nHost: " + host + ":" + std::to_string(port) + "\r\n";
  if (!passed.ifModifiedSince.empty()) request += "If-Modified-Since: " + passed.ifModifiedSince + "\r\n";
  if (passed.writeGuard) request += std::string(kWriteGuardHeader) + ": 1\r\n";
  if (IsLinkPath(passed.clientPath)) request += std::string(kProxyPathHeader) + ": " + passed.clientPath + "\r\n";
  // The empty line ends the header; a GET sent here has no body.
  return request + "\r\n";
}

std::string UnauthorizedReply() {
  // HTTP requires the challenge header on a 401; it is what makes a browser ask for a user and
  // password.
  return Reply(401, "Unauthorized", "WWW-Authenticate: Basic realm=\"Ondo\"\r\n", "Unauthorized search");
}

std::string BadRequestReply() { return Reply(400, "Bad Request", "", "Bad request"); }

std::string ForbiddenReply() { return Reply(403, "Forbidden", "", "Forbidden"); }

std::string ProxyNotFoundReply() { return Reply(404, "Not Found", "", "Not found"); }

// HTTP requires a 405 to list the permitted methods in Allow.
std::string MethodNotAllowedReply() { return Reply(405, "Method Not Allowed", "Allow: GET\r\n", "Only GET"); }

// With the blank line found at offset 40 and a Content-Length of 5, the reply takes 40 + 4 + 5 =
// 49 bytes: 48 received bytes give 0, and 60 give 49. A whole reply has at least the four bytes of
// the separator, so 0 can stand for "not complete".
std::size_t CompleteReplyLength(std::string_view bytes) {
  const std::size_t end = bytes.find("\r\n\r\n");
  if (end == std::string_view::npos) return 0;
  const std::vector<std::string> lines = SplitHeaderLines(bytes.substr(0, end));
  const std::string length = HeaderValue(lines, "Content-Length");
  std::size_t body = 0;
  if (!length.empty()) {
    try {
      body = static_cast<std::size_t>(std::stoull(length));
    } catch (const std::exception&) {
      body = 0;
    }
  }
  const std::size_t total = end + 4 + body;
  return bytes.size() >= total ? total : 0;
}

}  // namespace ondo
