/*
 * Checks how loosely typed addresses are brought into one full form and taken apart into host,
 * port, path and a secure flag, and how percent escapes are decoded. Normalizing rewrites the URL
 * in place and fills the other parts from defaults passed by the caller. The tables concentrate on
 * odd input such as bad ports, backslashes, user names and IPv6 hosts.
 */
#include "core/text/urls.h"

#include <gtest/gtest.h>

using namespace ondo;

TEST(NormalizeUrl, Cases) {
  // Port 443 turns http into https, and https without a port gets 443. A port that is no number or
  // is above 65535 falls back to the default 80. Blanks are removed even inside the text. The
  // leading backslashes turn into "//h/share/f", which leaves no host, so the default host is
  // used. User data stays in the URL but not in the host, and ends at the last "@". IPv6 brackets
  // are likewise kept only in the URL.
  struct Case {
    const char* url;
    const char* wantUrl;
    const char* host;
    int port;
    const char* path;
    bool secure;
  } cases[] = {
      {"myhost", "http://myhost:80/", "myhost", 80, "/", false},
      {"https://secure.example.com/x", "https://secure.example.com:443/x", "secure.example.com", 443, "/x", true},
      {"HTTPS://h:8443/a/b?q=1", "https://h:8443/a/b?q=1", "h", 8443, "/a/b?q=1", true},
      {"http://h:443", "https://h:443/", "h", 443, "/", true},
      {"ftp://h:21/f", "http://h:21/f", "h", 21, "/f", false},
      {"h:abc/p", "http://h:80/p", "h", 80, "/p", false},
      {"h:99999", "http://h:80/", "h", 80, "/", false},
      {"http://:8080", "http://localhost:8080/", "localhost", 8080, "/", false},
      {"\\\\h\\share\\f", "http://localhost:80//h/share/f", "localhost", 80, "//h/share/f", false},
      {" my host / a b ", "http://myhost:80/ab", "myhost", 80, "/ab", false},
      {"http://user:pw@h:8080/p", "http://user:pw@h:8080/p", "h", 8080, "/p", false},
      {"https://me@h/p", "https://me@h:443/p", "h", 443, "/p", true},
      {"a@b@h:81", "http://a@b@h:81/", "h", 81, "/", false},
      {"http://[::1]:8080/x", "http://[::1]:8080/x", "::1", 8080, "/x", false},
      {"[fe80::2]", "http://[fe80::2]:80/", "fe80::2", 80, "/", false},
      {"https://u@[2001:db8::1]/", "https://u@[2001:db8::1]:443/", "2001:db8::1", 443, "/", true},
  };
  for (const auto& c : cases) {
    std::string url = c.url, host, path;
    int port = -1;
    // Starts as the opposite of the wanted value, so a result that is never written fails.
    bool secure = !c.secure;
    ASSERT_TRUE(NormalizeUrl(url, "localhost", 80, "/", host, port, path, secure)) << c.url;
    EXPECT_EQ(url, c.wantUrl) << c.url;
    EXPECT_EQ(host, c.host) << c.url;
    EXPECT_EQ(port, c.port) << c.url;
    EXPECT_EQ(path, c.path) << c.url;
    EXPECT_EQ(secure, c.secure) << c.url;
  }
  for (const char* empty : {"", "   "}) {
    std::string url = empty, host, path;
    int port = 0;
    bool secure = false;
    EXPECT_FALSE(NormalizeUrl(url, "localhost", 80, "/", host, port, path, secure)) << empty;
  }
}

TEST(NormalizeUrl, HttpDefaults) {
  std::string url = "example.com";
  EXPECT_TRUE(NormalizeHttpUrl(url));
  // No path is added here, unlike above, where the default path "/" was passed in.
  EXPECT_EQ(url, "http://example.com:80");
  url = "https://example.com/search";
  EXPECT_TRUE(NormalizeHttpUrl(url));
  EXPECT_EQ(url, "https://example.com:443/search");
  url = "";
  EXPECT_FALSE(NormalizeHttpUrl(url));
}

TEST(UrlDecode, Cases) {
  // Only upper-case hex digits are decoded, so "%2c" stays. A "%" that starts no valid escape is
  // copied alone and reading goes on at the next character: "%%41" gives "%A". The wanted text is
  // a std::string because "%00" decodes to a real NUL.
  struct Case {
    const char* text;
    bool plus;
    std::string want;
  } cases[] = {
      {"a%2Cb", false, "a,b"},
      {"a%2cb", false, "a%2cb"},
      {"caf%C3%A9", false, "caf\xC3\xA9"},
      {"a+b", true, "a b"},
      {"a+b", false, "a+b"},
      {"100%", false, "100%"},
      {"%4", false, "%4"},
      {"%G1%%41", false, "%G1%A"},
      {"%00", false, std::string("\0", 1)},
      {"", true, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(UrlDecode(c.text, c.plus), c.want) << c.text;
}
