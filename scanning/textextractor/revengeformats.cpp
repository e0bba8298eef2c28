// Word processors, spreadsheets, drawings and presentations of the Document
// Liberation libraries (WordPerfect, Works and Lotus, the old Mac and DOS
// formats, StarOffice, Visio, Corel, WordPerfect Graphics, Publisher), read
// from memory through librevenge's text generators. Each library's own
// detection decides: the one the extension names is asked first, then the
// others, so that a renamed document is still read.
#include <libcdr/libcdr.h>
#include <libmspub/libmspub.h>
#include <libmwaw/libmwaw.hxx>
#include <librevenge-generators/librevenge-generators.h>
#include <librevenge-stream/librevenge-stream.h>
#include <librevenge/librevenge.h>
#include <libstaroffice/libstaroffice.hxx>
#include <libvisio/libvisio.h>
#include <libwpd/libwpd.h>
#include <libwpg/libwpg.h>
#include <libwps/libwps.h>

#include <algorithm>
#include <array>
#include <memory>

#include "scanning/textextractor/viewerformats.h"
#include "scanning/extraction/textprotocol.h"

namespace ondo::extractor {
namespace {

using librevenge::RVNGInputStream;
using librevenge::RVNGString;
using librevenge::RVNGStringVector;

// One value per detection to ask, not per library: libcdr has separate ones for CDR and CMX. The
// order of the values has no effect; kOrder sets the sequence.
enum class Family { kWordPerfect, kWorks, kMacDos, kStarOffice, kVisio, kCorel, kCorelClipart, kWpg, kPublisher };

// The outcome of one library: not its format, its text, or its format but
// unreadable (damaged or encrypted).
struct Attempt {
  // Decides whether RevengeText goes on: false passes the document to the next library, true ends
  // the search even if result holds an error. A default Attempt, as from "return {}", therefore
  // means "not mine".
  bool recognised = false;
  Extracted result;
};

// Puts each part on a line of its own and stops once AppendText reports the text full.
std::string Joined(const RVNGStringVector& parts) {
  std::string out;
  for (unsigned i = 0; i < parts.size(); ++i) {
    AppendText(out, std::string_view(parts[i].cstr(), parts[i].size()));
    if (!AppendText(out, "\n")) break;
  }
  return out;
}

// A failed parse drops whatever text the generator had gathered and reports a bad file, still as
// recognised, so no other library is tried on it.
Attempt Readable(bool parsed, std::string text) {
  if (!parsed) return {true, {{}, kExtractBadFile}};
  return {true, {std::move(text), 0}};
}

// Counts as recognised, so the caller learns that the document is protected instead of getting the
// answer of a later library.
Attempt Protected() { return {true, {{}, kExtractProtectedFile}}; }

// The text of a parse into a generator of `Generator`'s kind (the parse
// runs first: the text exists only after it).
template <typename Generator, typename Parse>
Attempt Parts(Parse parse) {
  // The generator keeps a reference to this vector and fills it during the parse, so the vector is
  // declared first and outlives the generator.
  RVNGStringVector parts;
  Generator generator(parts);
  const bool parsed = parse(&generator);
  return Readable(parsed, Joined(parts));
}

// Like Parts, but for running text, which the generator collects in one string instead of one
// string per sheet, page or slide.
template <typename Parse>
Attempt Text(Parse parse) {
  RVNGString text;
  librevenge::RVNGTextTextGenerator generator(text);
  const bool parsed = parse(&generator);
  return Readable(parsed, std::string(text.cstr(), text.size()));
}

// The model for the other readers: ask for the confidence, leave with an empty Attempt on none,
// report encryption, rewind, then parse.
Attempt WordPerfect(RVNGInputStream& input) {
  const libwpd::WPDConfidence confidence = libwpd::WPDocument::isFileFormatSupported(&input);
  if (confidence == libwpd::WPD_CONFIDENCE_NONE) return {};
  // Encryption the library could open with a password is refused as well, since no password is at
  // hand: parse below is given a null one.
  if (confidence == libwpd::WPD_CONFIDENCE_SUPPORTED_ENCRYPTION ||
      confidence == libwpd::WPD_CONFIDENCE_UNSUPPORTED_ENCRYPTION) {
    return Protected();
  }
  // Detection has read from the stream and moved its position; the parse has to begin at the first
  // byte.
  input.seek(0, librevenge::RVNG_SEEK_SET);
  return Text([&](librevenge::RVNGTextInterface* generator) {
    return libwpd::WPDocument::parse(&input, generator, nullptr) == libwpd::WPD_OK;
  });
}

// The detection fills kind, creator and needsEncoding; only kind is used afterwards, to choose the
// generator.
Attempt Works(RVNGInputStream& input) {
  libwps::WPSKind kind = libwps::WPS_TEXT;
  libwps::WPSCreator creator = libwps::WPS_MSWORKS;
  bool needsEncoding = false;
  const libwps::WPSConfidence confidence =
      libwps::WPSDocument::isFileFormatSupported(&input, kind, creator, needsEncoding);
  if (confidence == libwps::WPS_CONFIDENCE_NONE) return {};
  if (confidence == libwps::WPS_CONFIDENCE_SUPPORTED_ENCRYPTION) return Protected();
  input.seek(0, librevenge::RVNG_SEEK_SET);
  // A generic lambda, because the library has separate parse overloads for text and spreadsheet
  // interfaces; the generator type passed in selects one.
  auto parse = [&](auto* generator) { return libwps::WPSDocument::parse(&input, generator) == libwps::WPS_OK; };
  if (kind == libwps::WPS_TEXT) return Text(parse);
  // Whatever is not text, databases included, is read as a spreadsheet.
  return Parts<librevenge::RVNGTextSpreadsheetGenerator>(parse);
}

// libmwaw and libstaroffice share the shape of their interface: a kind,
// then the generator of that kind.
template <typename Document>
Attempt ByKind(RVNGInputStream& input, bool text, bool sheet, bool drawing, bool slides,
               typename Document::Result ok) {
  // Each library has its own result enumeration, so the value meaning success comes in as ok. The
  // flags are tested in order and the first true one wins; the callers compare one kind with
  // different values, so at most one is true.
  auto parse = [&](auto* generator) { return Document::parse(&input, generator) == ok; };
  if (text) return Text(parse);
  if (sheet) return Parts<librevenge::RVNGTextSpreadsheetGenerator>(parse);
  if (drawing) return Parts<librevenge::RVNGTextDrawingGenerator>(parse);
  if (slides) return Parts<librevenge::RVNGTextPresentationGenerator>(parse);
  return {true, {{}, 0}};  // a format of pictures only: no text
}

// The kind found by the detection selects the generator; the type is required by the call but not
// used. Databases go to the spreadsheet generator.
Attempt MacDos(RVNGInputStream& input) {
  MWAWDocument::Type type = MWAWDocument::MWAW_T_UNKNOWN;
  MWAWDocument::Kind kind = MWAWDocument::MWAW_K_UNKNOWN;
  const MWAWDocument::Confidence confidence = MWAWDocument::isFileFormatSupported(&input, type, kind);
  if (confidence == MWAWDocument::MWAW_C_NONE) return {};
  if (confidence == MWAWDocument::MWAW_C_UNSUPPORTED_ENCRYPTION) return Protected();
  input.seek(0, librevenge::RVNG_SEEK_SET);
  return ByKind<MWAWDocument>(input, kind == MWAWDocument::MWAW_K_TEXT,
                              kind == MWAWDocument::MWAW_K_SPREADSHEET || kind == MWAWDocument::MWAW_K_DATABASE,
                              kind == MWAWDocument::MWAW_K_DRAW, kind == MWAWDocument::MWAW_K_PRESENTATION,
                              MWAWDocument::MWAW_R_OK);
}

Attempt StarOffice(RVNGInputStream& input) {
  STOFFDocument::Kind kind = STOFFDocument::STOFF_K_UNKNOWN;
  const STOFFDocument::Confidence confidence = STOFFDocument::isFileFormatSupported(&input, kind);
  if (confidence == STOFFDocument::STOFF_C_NONE) return {};
  if (confidence == STOFFDocument::STOFF_C_UNSUPPORTED_ENCRYPTION) return Protected();
  input.seek(0, librevenge::RVNG_SEEK_SET);
  // Graphic documents share the drawing generator here; other kinds not listed leave all four
  // flags false and end as recognised with empty text.
  return ByKind<STOFFDocument>(
      input, kind == STOFFDocument::STOFF_K_TEXT,
      kind == STOFFDocument::STOFF_K_SPREADSHEET || kind == STOFFDocument::STOFF_K_DATABASE,
      kind == STOFFDocument::STOFF_K_DRAW || kind == STOFFDocument::STOFF_K_GRAPHIC,
      kind == STOFFDocument::STOFF_K_PRESENTATION, STOFFDocument::STOFF_R_OK);
}

// The drawing libraries: a detection and a parse into a drawing interface.
template <bool (*IsSupported)(RVNGInputStream*), bool (*Parse)(RVNGInputStream*, librevenge::RVNGDrawingInterface*)>
Attempt Drawing(RVNGInputStream& input) {
  // These detections answer only yes or no, so there is no separate outcome for encryption: a file
  // that is recognised but cannot be parsed becomes kExtractBadFile.
  if (!IsSupported(&input)) return {};
  input.seek(0, librevenge::RVNG_SEEK_SET);
  return Parts<librevenge::RVNGTextDrawingGenerator>(
      [&](librevenge::RVNGDrawingInterface* generator) { return Parse(&input, generator); });
}

bool WpgSupported(RVNGInputStream* input) { return libwpg::WPGraphics::isSupported(input); }
// Drawing needs a function of exactly two parameters. The library's parse has a further one with a
// default value, which a function pointer cannot leave out, hence this wrapper.
bool WpgParse(RVNGInputStream* input, librevenge::RVNGDrawingInterface* painter) {
  return libwpg::WPGraphics::parse(input, painter);
}

Attempt Read(Family family, RVNGInputStream& input) {
  // All attempts share one stream, and the library asked before may have left it at any position.
  input.seek(0, librevenge::RVNG_SEEK_SET);
  // There is no default case, so a compiler with switch warnings on points out a Family value that
  // is not handled.
  switch (family) {
    case Family::kWordPerfect: return WordPerfect(input);
    case Family::kWorks: return Works(input);
    case Family::kMacDos: return MacDos(input);
    case Family::kStarOffice: return StarOffice(input);
    case Family::kVisio: return Drawing<libvisio::VisioDocument::isSupported, libvisio::VisioDocument::parse>(input);
    case Family::kCorel: return Drawing<libcdr::CDRDocument::isSupported, libcdr::CDRDocument::parse>(input);
    case Family::kCorelClipart: return Drawing<libcdr::CMXDocument::isSupported, libcdr::CMXDocument::parse>(input);
    case Family::kWpg: return Drawing<WpgSupported, WpgParse>(input);
    case Family::kPublisher:
      return Drawing<libmspub::MSPUBDocument::isSupported, libmspub::MSPUBDocument::parse>(input);
  }
  return {};
}

// Ties an extension to the family asked first; it is a hint for the order and does not fix the
// format.
struct ExtensionFamily {
  std::string_view extension;
  Family family;
};

// Extensions are written in lower case without the dot and compared exactly. FamilyOf takes the
// first match, so a second entry for the same extension would have no effect.
constexpr ExtensionFamily kExtensions[] = {
    {"wpd", Family::kWordPerfect}, {"wp", Family::kWordPerfect},    {"wp5", Family::kWordPerfect},
    {"wp6", Family::kWordPerfect}, {"wpf", Family::kWordPerfect},   {"wpd0", Family::kWordPerfect},
    {"wpc1", Family::kWordPerfect}, {"wpc2", Family::kWordPerfect}, {"wps", Family::kWorks},
    {"wks", Family::kWorks},       {"wdb", Family::kWorks},         {"wk1", Family::kWorks},
    {"wk3", Family::kWorks},       {"wk4", Family::kWorks},         {"123", Family::kWorks},
    {"wg2", Family::kWorks},       {"qpw", Family::kWorks},         {"wb2", Family::kWorks},
    {"wq2", Family::kWorks},       {"wkq", Family::kWorks},         {"wr1", Family::kWorks},
    {"sym", Family::kWorks},       {"mcw", Family::kMacDos},        {"mwk", Family::kMacDos},
    {"db", Family::kMacDos},       {"clx", Family::kMacDos},        {"word", Family::kMacDos},
    {"ws", Family::kMacDos},       {"ws5", Family::kMacDos},        {"ws2", Family::kMacDos},
    {"sdw", Family::kStarOffice},  {"sdc", Family::kStarOffice},    {"sdd", Family::kStarOffice},
    {"sda", Family::kStarOffice},  {"so6", Family::kStarOffice},    {"soi", Family::kStarOffice},
    {"vsd", Family::kVisio},       {"cdr", Family::kCorel},         {"cmx", Family::kCorelClipart},
    {"wpg", Family::kWpg},         {"pub", Family::kPublisher},
};

// The libraries in the order they are asked: cheap, strict detections
// first; libmwaw, which knows the most formats, last.
constexpr Family kOrder[] = {Family::kWordPerfect, Family::kVisio,     Family::kCorel, Family::kCorelClipart,
                             Family::kPublisher,   Family::kStarOffice, Family::kWorks, Family::kWpg,
                             Family::kMacDos};

// The pointer leads into the constant table, so it stays valid and is not to be freed; null means
// the extension is not listed.
const ExtensionFamily* FamilyOf(const std::string& extension) {
  const auto* it = std::find_if(std::begin(kExtensions), std::end(kExtensions),
                                [&](const ExtensionFamily& e) { return e.extension == extension; });
  return it == std::end(kExtensions) ? nullptr : it;
}

}  // namespace

// Looks at the name only. RevengeText also accepts extensions for which this is false and then
// asks the libraries in plain kOrder.
bool IsRevengeExtension(const std::string& extension) { return FamilyOf(extension) != nullptr; }

// An empty optional means that no library recognised the bytes; a recognised document that is
// damaged or protected comes back as an Extracted with its error set.
std::optional<Extracted> RevengeText(const std::string& extension, const std::string& bytes) {
  // The stream takes its length as an unsigned int; a larger size would be cut to its low 32 bits
  // by the cast below, and the libraries would see only part of the document.
  if (bytes.empty() || bytes.size() > 0xFFFFFFFFu) return std::nullopt;
  librevenge::RVNGStringStream input(reinterpret_cast<const unsigned char*>(bytes.data()),
                                     static_cast<unsigned>(bytes.size()));
  std::vector<Family> order;
  // For "wks" the order becomes Works, WordPerfect, Visio and so on, with Works skipped when the
  // loop reaches it. For an unlisted extension it equals kOrder. A new family must be added to
  // kOrder too, or it is asked only when an extension names it.
  if (const ExtensionFamily* named = FamilyOf(extension)) order.push_back(named->family);
  for (Family family : kOrder) {
    if (std::find(order.begin(), order.end(), family) == order.end()) order.push_back(family);
  }
  for (Family family : order) {
    Attempt attempt = Read(family, input);
    // The first library to recognise the document has the last word, even with an error, so an
    // early detection that accepts too much would hide the right reader behind it.
    if (attempt.recognised) return std::move(attempt.result);
  }
  return std::nullopt;
}

}  // namespace ondo::extractor
