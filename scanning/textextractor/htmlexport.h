#pragma once
// The HTML output mode of the text-extraction process:
//
//   ondo-textextractor --html [--inverted] <input> <output> [<link base>]
//
// writes, as the text is read, UTF-8 HTML of the very text an extract
// request gives for the input (the document's own text; container members
// are not followed): every character escaped, each line a paragraph, the
// line break kept inside it, so that the shown text with its tags taken out
// and its entities read is the extracted text and a character offset of one
// is an offset of the other. --inverted reads a file stored as byte
// complements. The link base is accepted; a text export links no files.
// Exit code 0 on success; 1 when the text cannot be read (the reason on
// stderr), 2 for wrong arguments, 3 when the output cannot be written.
//
//   ondo-textextractor --text [--inverted] <input> <output> [<link base>]
//
// writes the same text as it stands (UTF-8, no markup), with the same exit
// codes: what the document viewer shows as plain text.
#include <string>
#include <vector>

namespace ondo::extractor {

// The escaped HTML of a piece of text, continuing the paragraph state of
// the pieces before it (`inParagraph`).
std::string HtmlOfText(const std::string& text, bool& inParagraph);

// Runs the mode on the arguments after "--html".
int RunHtmlExport(const std::vector<std::string>& arguments);
// Runs the text mode on the arguments after "--text".
int RunTextExport(const std::vector<std::string>& arguments);

}  // namespace ondo::extractor
