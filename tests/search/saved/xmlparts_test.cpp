#include "search/saved/xmlparts.h"

#include <gtest/gtest.h>

namespace ondo::test {
namespace {

// The parts as one line: "<a>", "</a>", "[text]".
std::string Shape(const std::string& document) {
  std::string shape;
  for (const TXmlPart& part : ScanXmlParts(document)) {
    if (part.kind == TXmlPart::StartTag) shape += "<" + part.name + ">";
    else if (part.kind == TXmlPart::EndTag) shape += "</" + part.name + ">";
    else shape += "[" + part.text + "]";
  }
  return shape;
}

TEST(XmlPartsTest, ContentsArePackedAndEmptyElementsAndBlankContentsGiveNoPart) {
  const struct {
    const char *document, *shape;
  } cases[] = {
      {"<a><b/><c> x \t\r\n y </c></a>", "<a><c>[x y]</c></a>"},
      {"<a><b></b><c>   </c></a>", "<a><b></b><c></c></a>"},
      {"<a>&#60;&amp;&#9;x</a>", "<a>[<& x]</a>"},
      {"<?xml version=\"1.0\"?>\r\n<!-- note --><a>1<?pi x?>2</a>", "<a>[12]</a>"},
      {"<a><b>kept</b><c>cut</a><d>", "<a><b>[kept]</b><c>[cut]"},
  };
  for (const auto& c : cases) EXPECT_EQ(Shape(c.document), c.shape) << c.document;
}

TEST(XmlPartsTest, AttributesAreResolvedAndFoundByName) {
  const auto parts = ScanXmlParts("<r><ColState Name=\"x\" Other='x'/><Sort Column=\"C\"></Sort></r>");
  ASSERT_EQ(parts.size(), 4u) << "the empty-element tag gives no part";
  EXPECT_EQ(parts[1].Attribute("Column"), "C");
  EXPECT_EQ(parts[1].Attribute("Missing"), "");
  const auto named = ScanXmlParts("<ColState Name=\"A&amp;B&#233;\"></ColState>");
  ASSERT_FALSE(named.empty());
  EXPECT_EQ(named[0].Attribute("Name"), "A&B\xC3\xA9");
}

}  // namespace
}  // namespace ondo::test
