/*
 * Pins down how HTML is cut into tags and text runs, how a tag is read into a name and attributes,
 * and how text is escaped and decoded. Two helpers flatten the scanner's and the tag reader's
 * output into string lists, so the tables can state a whole result in one line. Results come back
 * as pointer and length into the caller's text, which therefore has to stay alive while they are
 * used. Parsing a tag must come before asking for its name or attributes, and the attributes are
 * then taken one by one until the reader reports no more.
 */
#include "core/text/htmlscanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ondo;

namespace {

// Pieces as "T:<text>" for tags and "X:<text>" for text runs.
std::vector<std::string> Pieces(std::string_view html) {
  THtmlScanner scanner(html);
  std::vector<std::string> out;
  const char* start = nullptr;
  std::size_t length = 0, offset = 0;
  bool isTag = false;
  while (scanner.Next(start, length, isTag, offset)) {
    // Shows that the piece points into the caller's text at the reported offset and is not a copy.
    EXPECT_EQ(start, html.data() + offset);
    out.push_back((isTag ? "T:" : "X:") + std::string(start, length));
  }
  return out;
}

using Strings = std::vector<std::string>;

// "name=value" for each attribute NextAttribute gives, the tag name first.
Strings TagParts(std::string_view tagText, bool* closed = nullptr) {
  THtmlTag tag;
  const bool hasClose = tag.Parse(tagText);
  if (closed) *closed = hasClose;
  Strings out;
  const char *name = nullptr, *value = nullptr;
  std::size_t nameLength = 0, valueLength = 0;
  // A tag without a readable name puts an empty string first, so the wanted list {""} means no
  // name and no attributes.
  out.push_back(tag.GetName(name, nameLength) ? std::string(name, nameLength) : "");
  while (tag.NextAttribute(name, nameLength, value, valueLength)) {
    out.push_back(std::string(name, nameLength) + "=" + std::string(value, valueLength));
  }
  return out;
}

}  // namespace

TEST(HtmlScanner, CutsTextIntoPieces) {
  // Text before the first tag is skipped, so "lead text<p>one" starts with "T:<p>" and a page
  // without tags gives nothing. Script content stays one text run up to its closing tag, whatever
  // "<" it holds, and an empty script gives no text run. An unclosed tag or comment runs to the
  // end of the text. "<<>" is a single tag because only ">" ends it.
  struct Case {
    const char* html;
    Strings want;
  } cases[] = {
      {"lead text<p>one<b>two</b>", {"T:<p>", "X:one", "T:<b>", "X:two", "T:</b>"}},
      {"no tags at all", {}},
      {"", {}},
      {"<script>if (a<b) x();</script><p>",
       {"T:<script>", "X:if (a<b) x();", "T:</script>", "T:<p>"}},
      {"<SCRIPT type=x>a</Script>b", {"T:<SCRIPT type=x>", "X:a", "T:</Script>", "X:b"}},
      {"<script></script>", {"T:<script>", "T:</script>"}},
      {"<script></script ><p>", {"T:<script>", "T:</script >", "T:<p>"}},
      {"<script>a</script >b", {"T:<script>", "X:a", "T:</script >", "X:b"}},
      {"<script>never closed < x", {"T:<script>", "X:never closed < x"}},
      {"<p><!-- a <b> -->x", {"T:<p>", "T:<!-- a <b> -->", "X:x"}},
      {"<p><!-- never closed <b>", {"T:<p>", "T:<!-- never closed <b>"}},
      {"<p unterminated", {"T:<p unterminated"}},
      {"<a>x<", {"T:<a>", "X:x", "T:<"}},
      {"<<>", {"T:<<>"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Pieces(c.html), c.want) << c.html;
}

TEST(HtmlScanner, StopsAtEmbeddedNulAndResets) {
  // The explicit length keeps the bytes behind the NUL in the string; from a plain literal the
  // string would end at "a" and the case would prove nothing.
  const std::string html("<p>a\0<b>", 8);
  EXPECT_EQ(Pieces(html), (Strings{"T:<p>", "X:a"}));
  bool closed = true;
  TagParts(std::string("<p\0>", 4), &closed);
  // The ">" lies behind the NUL, so the tag counts as unclosed.
  EXPECT_FALSE(closed);
  // The NUL ends the quoted value after "x", and the rest, c=d included, is not read.
  EXPECT_EQ(TagParts(std::string("<a b=\"x\0y\" c=d>", 15)), (Strings{"a", "b=x"}));
  EXPECT_EQ(TagParts(std::string("<a b=x\0c=d>", 11)), (Strings{"a", "b=x"}));
  EXPECT_EQ(TagParts(std::string("<\0a>", 4)), (Strings{""}));

  THtmlScanner scanner("x<a>y");
  const char* start = nullptr;
  std::size_t length = 0, offset = 0;
  bool isTag = false;
  ASSERT_TRUE(scanner.Next(start, length, isTag, offset));
  // The leading "x" is skipped, so the first piece is the tag at offset 1. The second is "y", and
  // the third call reports the end.
  EXPECT_EQ(offset, 1u);
  ASSERT_TRUE(scanner.Next(start, length, isTag, offset));
  EXPECT_FALSE(scanner.Next(start, length, isTag, offset));
  // Reset goes back to the start of the same text, so the first tag comes out again.
  scanner.Reset();
  ASSERT_TRUE(scanner.Next(start, length, isTag, offset));
  EXPECT_TRUE(isTag);
  EXPECT_EQ(std::string(start, length), "<a>");
  // TextFrom runs to the end of the text, not just to the end of the tag.
  EXPECT_EQ(scanner.TextFrom(offset), "<a>y");
}

TEST(HtmlTag, ReadsNameAndAttributes) {
  // The slash belongs to the name in "</p>" but not in "<br/>". A quoted value ends at the next
  // quote of the same kind, so 'it''s' gives "it", and an unclosed quote runs to the end. An
  // attribute without "=" has an empty value, and blanks around "=" are skipped. A name must begin
  // with a letter directly after "<": "< p>", "<1a x=y>" and "<!DOCTYPE html>" give none.
  struct Case {
    const char* tag;
    Strings want;
  } cases[] = {
      {"<a href=x.html target=_top>", {"a", "href=x.html", "target=_top"}},
      {"<IMG SRC=\"a b.png\" alt='it''s'>", {"IMG", "SRC=a b.png", "alt=it"}},
      {"<input checked value=1>", {"input", "checked=", "value=1"}},
      {"<input value=\"\" name=q>", {"input"}},
      {"<a b = c>", {"a", "b=c"}},
      {"</p>", {"/p"}},
      {"  <br/>", {"br"}},
      {"<meta http-equiv=refresh content=\"5; url=x\">", {"meta", "http-equiv=refresh", "content=5; url=x"}},
      {"<a b=\"unterminated", {"a", "b=unterminated"}},
      {"<a b=", {"a"}},
      {"<a b=>", {"a", "b=>"}},
      {"<!DOCTYPE html>", {""}},
      {"< p>", {""}},
      {"<", {""}},
      {"text", {""}},
      {"<1a x=y>", {""}},
  };
  for (const auto& c : cases) EXPECT_EQ(TagParts(c.tag), c.want) << c.tag;
}

TEST(HtmlTag, ParseTellsWhetherTheTagIsClosed) {
  // A ">" alone is not enough: "< p>" has one but no name, and so counts as not closed.
  struct Case {
    const char* text;
    bool closed;
  } cases[] = {
      {"<p>", true}, {"<p", false}, {"<p x=1>more", true}, {"< p>", false},
      {"<a href=x", false}, {"<a><b>", true},
  };
  for (const auto& c : cases) {
    bool closed = !c.closed;
    TagParts(c.text, &closed);
    EXPECT_EQ(closed, c.closed) << c.text;
  }
}

TEST(HtmlCharClasses, UrlCharacters) {
  for (char c : std::string("azAZ09!$%&()*+,-./:;?@_")) EXPECT_TRUE(IsUrlChar(c)) << c;
  for (char c : std::string(" \"'<>#[]{}|\\^`~=\t")) EXPECT_FALSE(IsUrlChar(c)) << c;
  EXPECT_FALSE(IsUrlChar('\0'));
  // Bytes from 0x80 up are negative where char is signed, so a lookup by character value has to
  // allow for that.
  EXPECT_FALSE(IsUrlChar('\xC3'));
}

TEST(CharsetFromContentType, FindsTheCharset) {
  // The word "charset" matches in either case, blanks around "=" and either kind of quotes are
  // dropped, and the value ends at ";". The result is in upper case. A missing or empty charset
  // gives an empty string, not a default.
  struct Case {
    const char* contentType;
    const char* want;
  } cases[] = {
      {"text/html; charset=utf-8", "UTF-8"},
      {"text/html; Charset = iso-8859-1 ", "ISO-8859-1"},
      {"text/html; charset=\"windows-1252\"", "WINDOWS-1252"},
      {"text/html; charset='koi8-r'", "KOI8-R"},
      {"text/plain; charset=us-ascii; format=flowed", "US-ASCII"},
      {"text/html", ""},
      {"text/html; charset=", ""},
      {"text/html; charset", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(CharsetFromContentType(c.contentType), c.want) << c.contentType;
}

TEST(HtmlEncoders, CopyChars) {
  const char* text = "abcdef";
  EXPECT_EQ(CopyChars(text + 1, 3), "bcd");
  EXPECT_EQ(CopyChars(text, 0), "");
  // A count of zero or less and a null pointer both give an empty string.
  EXPECT_EQ(CopyChars(text, -5), "");
  EXPECT_EQ(CopyChars(nullptr, 3), "");
}

TEST(HtmlEncoders, EscapeXmlTextWorksOnCodePoints) {
  // A multi-byte character becomes one number: E2 80 99 is 2 * 4096 + 0 * 64 + 25 = 8217. A byte
  // that is not part of valid UTF-8 is escaped by its own value, so E9 gives 233 and the cut
  // sequence E2 82 gives 226 and 130. Control characters and 0x7F are escaped as well, but the
  // apostrophe is not.
  struct Case {
    std::string text;
    const char* want;
  } cases[] = {
      {"plain 'text' = ok", "plain 'text' = ok"},
      {"a<b>&\"c\"", "a&#60;b&#62;&#38;&#34;c&#34;"},
      {"tab\there\r\n", "tab&#9;here&#13;&#10;"},
      {std::string("nul\0!", 5), "nul&#0;!"},
      {"\x7f", "&#127;"},
      {"Caf\xC3\xA9", "Caf&#233;"},
      {"\xE2\x80\x99 \xE2\x82\xAC", "&#8217; &#8364;"},
      {"\xF0\x9F\x98\x80", "&#128512;"},
      {"bad \xE9 byte", "bad &#233; byte"},
      {"cut \xE2\x82", "cut &#226;&#130;"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(EscapeXmlText(c.text), c.want) << c.text;
}

TEST(HtmlEncoders, DecodeNumericEntities) {
  // Only decimal entities closed by ";" are decoded. Numbers that are no character stay as
  // written: 55296 is the first surrogate, 1114112 is one past the last code point, and the twenty
  // nines must not wrap round. Zero becomes U+FFFD. A failed "&" is copied alone and the search
  // goes on right behind it, so "&&#65;" gives "&A". The last wanted text is split in two literals
  // because "b" would otherwise be taken as part of the hex escape.
  struct Case {
    const char* text;
    std::string want;
  } cases[] = {
      {"a&#65;b", "aAb"},
      {"ends with &#7;", "ends with \x07"},
      {"&#9;", "\t"},
      {"&#233;t&#233;", "\xC3\xA9t\xC3\xA9"},
      {"&#8217;", "\xE2\x80\x99"},
      {"&#128512;", "\xF0\x9F\x98\x80"},
      {"&#00065;", "A"},
      {"&#65x", "&#65x"},
      {"&#65", "&#65"},
      {"&#;", "&#;"},
      {"&#", "&#"},
      {"&#x41;", "&#x41;"},
      {"&amp;", "&amp;"},
      {"&#55296;", "&#55296;"},
      {"&#1114112;", "&#1114112;"},
      {"&#99999999999999999999;", "&#99999999999999999999;"},
      {"&&#65;&#&#66;", "&A&#B"},
      {"&#0;", "\xEF\xBF\xBD"},
      {"a&#000;b", "a\xEF\xBF\xBD" "b"},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeNumericEntities(c.text), c.want) << c.text;
}

TEST(HtmlEncoders, EscapedTextDecodesBack) {
  // The round trip needs valid UTF-8: a stray E9 would be escaped as 233 and come back as the two
  // bytes C3 A9.
  const std::string text = "x < y & \"z\"\t\xC3\xA9\xE2\x80\x99\xF0\x9F\x98\x80";
  EXPECT_EQ(DecodeNumericEntities(EscapeXmlText(text)), text);
}

TEST(HtmlEncoders, UrlEncode) {
  // A space becomes "+", and bytes other than ASCII letters and digits become "%" with two
  // upper-case hex digits, even "-", "_", "." and "~". Encoding goes byte by byte, so C3 A9 gives
  // two escapes.
  struct Case {
    const char* text;
    const char* want;
  } cases[] = {
      {"a b&c", "a+b%26c"},
      {"AZaz09", "AZaz09"},
      {"-_.~/?=", "%2D%5F%2E%7E%2F%3F%3D"},
      {"\xC3\xA9", "%C3%A9"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(UrlEncode(c.text), c.want) << c.text;
}
