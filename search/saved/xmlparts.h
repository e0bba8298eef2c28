#pragma once
// An XML document as the sequence of parts that the saved-search reader walks:
// start tags with their attributes, end tags, and element contents. The parts
// come from QXmlStreamReader, which resolves entity and character references
// in contents and attribute values; on top of it:
//  - a content has its leading and trailing white space removed and every
//    inner run of white space packed to one blank; a content that is empty or
//    only white space is no part at all;
//  - an empty-element tag ("<a/>") gives no part;
//  - comments, processing instructions and the declaration give no part;
//  - a document that is not well formed ends at the first error: the parts
//    before it stand.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ondo {

struct TXmlPart {
  enum Kind { StartTag, EndTag, Content };
  Kind kind = Content;
  std::string name;  // tags
  std::vector<std::pair<std::string, std::string>> attributes;  // start tags, in document order
  std::string text;  // contents

  // The value of the attribute of that name (compared exactly); empty when absent.
  std::string Attribute(std::string_view attributeName) const;
};

// The parts of a UTF-8 document in document order.
std::vector<TXmlPart> ScanXmlParts(std::string_view document);

}  // namespace ondo
