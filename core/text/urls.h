#pragma once
// URLs of the search server and its peers: normalising an address to
// scheme://host:port/path, and decoding "%" escapes.
#include <string>
#include <string_view>

namespace ondo {

// Normalises `url` in place to scheme "://" host ":" port path and gives its
// parts. "\" becomes "/", spaces go; only "https" (or port 443) makes the URL
// secure, every other scheme becomes "http". An empty host, port or path
// takes the default (port 443 for a secure URL). User-info ("name@" or
// "name:password@") stays in the URL and is no part of `host`; an IPv6 host
// is written in brackets ("[::1]") and given without them. False for an empty
// URL.
bool NormalizeUrl(std::string& url, std::string_view defaultHost, int defaultPort, std::string_view defaultPath,
                  std::string& host, int& port, std::string& path, bool& secure);

// NormalizeUrl with default port 80 and no default host or path.
bool NormalizeHttpUrl(std::string& url);

// Decodes "%" and two hexadecimal digits (digits and A to F) into that byte;
// with `plusAsSpace`, "+" becomes a space. Anything else is copied.
std::string UrlDecode(std::string_view text, bool plusAsSpace);

}  // namespace ondo
