#pragma once
// The search server's wire format: a request target split into a command
// and its arguments, the HTTP dates it reads and writes, the reply text, and
// the framing of the bytes a connection delivers into whole requests.
//
// Pure text functions; no state, any thread.
#include <QDateTime>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ondo {

struct TArg {
  std::string name;   // as received (not decoded), compared case-sensitively
  std::string value;  // URL-decoded, "+" read as a blank
};

struct TCommand {
  std::string rawText;           // the request target without its leading "/"
  std::string path;              // the part before the first "?", ASCII letters lower-cased
  std::vector<TArg> arguments;   // in the order given
};

// Splits a request target (without its leading "/"): the path before the
// first "?", then one argument per "=" of the query. A value runs up to the
// next "&"; when no "&" follows, parsing stops (one more, empty, argument is
// kept when the query holds more "=" signs than were read).
TCommand ParseServerRequest(std::string_view text);

// The value of the first argument named exactly `name`, else `def`.
std::string GetRequestArg(const TCommand& command, const std::string& name, const std::string& def);
// The first argument of that name as a decimal integer; `def` when absent or
// not a number (a number with trailing text counts as none).
int GetRequestIntArg(const TCommand& command, const std::string& name, int def);
// The number of arguments named exactly `name`.
int CountRequestArgs(const TCommand& command, const std::string& name);

// "Tue, 5 Mar 2002 14:07:09 GMT" of a UTC time (the day without a leading
// zero, English names).
std::string HttpDateText(const QDateTime& utc);
// Reads an HTTP date: the weekday, an optional comma, the day, the month
// name, the year (four digits, or two counted from 1900 in the dash form
// "05-Mar-02"), and hh:mm:ss; the zone is not read. False when it does not
// parse; `utc` is then unchanged.
bool ParseHttpDate(std::string_view text, QDateTime& utc);

// The value of the first header line whose first 18 characters are
// "If-Modified-Since:" (any case), the 30 characters after them parsed as an
// HTTP date; false when there is none or it does not parse.
bool IfModifiedSince(const std::vector<std::string>& headerLines, QDateTime& utc);

// The value of the first header line "<name>:" (name compared without
// regard to case), blanks around it dropped; empty when there is none.
std::string HeaderValue(const std::vector<std::string>& headerLines, std::string_view name);

// The lines of a request text split at CR and LF, each without its leading
// blanks; empty lines dropped.
std::vector<std::string> SplitHeaderLines(std::string_view text);

// One reply of the server.
struct TReplyParts {
  int status = 200;
  std::string reason = "OK";
  int protocolError = 0;         // 0: no X-Ondo-Protocol-Error header
  QDateTime modified;            // invalid: "Cache-Control: no-cache"
  std::string contentType = "text/html";
  std::string body;
};
// The complete reply text: status line, X-Ondo-Protocol-Version, the
// protocol error (text "unsupported protocol version" for code 1, else
// "error"), Last-Modified or Cache-Control, Server, Content-Type with
// "; charset=UTF-8", Content-Length, an empty line and the body; every line
// ends with CR LF.
std::string BuildReplyText(const TReplyParts& reply);

// "Ondo/<version> (Linux)".
std::string ServerHeaderValue();

// The header a socket request must carry for a command that changes
// anything (removing an item, setting a scanner, launching): a web page can
// send it to another site only after a CORS preflight, which the server
// never grants. Its value is "1".
inline constexpr const char* kWriteGuardHeader = "X-Ondo-Write";

// The header in which the proxy tells the server the path its client asked
// for (such as "/Ondo/ondoproxy.dll"), so that the server's pages link back
// through the proxy.
inline constexpr const char* kProxyPathHeader = "X-Ondo-Proxy-Path";
// Whether a proxy path may go into a page: "/" and then letters, digits,
// ".", "_", "-" and "/", at most 200 characters.
bool IsLinkPath(std::string_view path);

// One request cut out of a connection's bytes.
struct TFramedRequest {
  std::string head;    // the request line and headers with the final empty line
  std::string method;  // of the request line
  // 0: a GET to answer; 405: another method (its body skipped, the
  // connection goes on); 400: no request line, a body that cannot be framed
  // (Transfer-Encoding, a bad or too large Content-Length): the framing is
  // lost, answer and close.
  int refusal = 0;
};

// The bytes of one connection cut into requests: each starts with its
// request line "METHOD /target HTTP/x.y" (empty lines before it are
// skipped), ends with its first empty line (CR LF CR LF, or LF LF), and is
// followed by the Content-Length bytes of its body, which are skipped and
// never read as a request. Bytes beyond a request stay for the next one, so
// pipelined requests come out in order.
class TRequestFramer {
 public:
  static constexpr std::size_t kMaxRequestBytes = 64 * 1024;
  static constexpr std::size_t kMaxBodyBytes = 1024 * 1024;

  // Adds bytes; false when the pending request has grown beyond
  // kMaxRequestBytes without ending (the connection should be closed; the
  // framer is then emptied).
  bool Add(std::string_view bytes);
  // Takes the next whole request into `request`; false when none is
  // complete. After a 400 the framer gives nothing more.
  bool Next(TFramedRequest& request);
  bool Empty() const { return pending_.empty() && skip_ == 0; }

 private:
  std::string pending_;
  std::size_t skip_ = 0;  // body bytes still to drop
  bool lost_ = false;
};

}  // namespace ondo
