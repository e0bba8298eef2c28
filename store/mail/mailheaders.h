#pragma once
// Header lines of mail messages and parts, one field per line ("Name: value;
// param=value"), continuation lines already joined: their normalisation and
// the reading and setting of their values and parameters.
//
// Double quotes group text: a ':', ';' or '=' inside them is plain text.
// Names compare without regard to case. Stateless; never raises.
#include <string>
#include <string_view>

namespace ondo {

// The normalised form of a header line: in the name (up to and including the
// first ':') the first letter and each letter after '-' upper case, the other
// letters lower case, except that "-Id:" ends in "-ID:" ("Message-ID:",
// "Content-ID:"); in the value two spaces outside double quotes become one;
// trailing spaces removed.
std::string NormaliseHeaderLine(std::string_view line);

// True when the line begins with `name` (any case) directly followed by ':'.
bool HeaderLineHasName(std::string_view line, std::string_view name);

// The main value: the text after the first ':' up to the first ';' (both
// outside quotes), trimmed, enclosing double quotes removed, and then, when
// still longer than 2 characters, an enclosing pair of quotes or apostrophes.
std::string HeaderMainValue(std::string_view line);
// The same with ';' not ending the value (subjects, address lists).
std::string HeaderWholeValue(std::string_view line);

// The value of a parameter of the line, the text after "param=" up to the
// next ';' outside quotes, unquoted as a main value. When the line has no
// such parameter, its RFC 2231 forms are read: "param*=charset'lang'%E2%82%AC"
// or the numbered pieces "param*0*=", "param*1=", ... joined in order, the
// pieces marked with a trailing '*' percent-decoded; their charset (else
// empty) goes to *charset. Empty when the line has none of these.
std::string HeaderParamValue(std::string_view line, std::string_view param, std::string* charset = nullptr);

// The line with its main value replaced by `value` (trimmed), as
// "Name: value;params".
std::string WithHeaderMainValue(std::string_view line, std::string_view value);
// The line with the value text of parameter `param` replaced by `value` as
// given (callers add the quotes), or with "; param=value" appended.
std::string WithHeaderParam(std::string_view line, std::string_view param, std::string_view value);

}  // namespace ondo
