#pragma once
// The request forms of the search server's authentication proxy
// (search/authproxy/): which client requests it takes, the credentials of
// HTTP Basic, the request it sends on to the server, and its own replies.
//
// Pure text functions; any thread.
#include <string>
#include <string_view>
#include <vector>

namespace ondo {

// The path the proxy serves: the client's default root and command.
inline constexpr const char* kProxyPath = "/Ondo/ondoproxy.dll";

// The request line of a client request: method, target, protocol.
struct TProxyRequestLine {
  std::string method;
  std::string target;
  std::string protocol;
};
// False when the first line has not three parts.
bool ParseProxyRequestLine(std::string_view request, TProxyRequestLine& line);

// Whether the target's path is kProxyPath (case ignored), followed by "?"
// or its end. `query` gets the text after "?" ("" none).
bool IsProxyTarget(const std::string& target, std::string& query);

// The user and password of an "Authorization: Basic ..." value; false when
// it is no Basic value, does not decode or has no ":" or an empty user.
bool DecodeBasicCredentials(std::string_view headerValue, std::string& user, std::string& password);

// The client's query without any argument named user or sids.
std::string QueryWithoutIdentity(std::string_view query);

// "/ondo?user=" + UrlEncode(user) + "&sids=" + UrlEncode(words joined with
// ",") + "&" + the client's query less its user and sids arguments.
std::string UpstreamTarget(const std::string& user, const std::vector<std::string>& words,
                           std::string_view clientQuery);

// What of the client's headers goes on to the server.
struct TUpstreamHeaders {
  std::string ifModifiedSince;  // "" none
  bool writeGuard = false;      // the client sent the write-guard header
  std::string clientPath;       // the path the client asked for (kProxyPath in its spelling)
};
// The whole upstream request: GET of the target, Host, the client's
// If-Modified-Since when it sent one, the write-guard header only when the
// client sent it (the proxy never adds it on its own), and the client's path
// in kProxyPathHeader (when it is a plain path, IsLinkPath).
std::string UpstreamRequest(const std::string& target, const std::string& host, int port,
                            const TUpstreamHeaders& passed);

// The proxy's own replies: 401 with WWW-Authenticate Basic realm "Ondo" and
// body "Unauthorized search"; 400, 403, 404 and 405 with short bodies.
std::string UnauthorizedReply();
std::string BadRequestReply();
std::string ForbiddenReply();
std::string ProxyNotFoundReply();
std::string MethodNotAllowedReply();

// The length of the first whole HTTP reply at the start of `bytes` (its
// header and Content-Length body); 0 while it is not complete. A reply
// without Content-Length ends with its header.
std::size_t CompleteReplyLength(std::string_view bytes);

}  // namespace ondo
