#pragma once
// Fetching the body of an indexed e-mail from its client on demand (for the
// preview, replies and forwards when bodies are not stored): the extractor
// state machine every client implements, the table of extractor factories by
// client name, and the fetch itself.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/stepwork.h"

namespace ondo {

// States: 0 start, 1 locate, 2 waiting (the client moves it on), 3 found,
// 4 done. Step: 0 Start, 1 Locate (sets 3 when found, 4 when not: an empty
// body), 3 Finish, 4 finished, 2 nothing.
class TEmailBodyExtractor : public TStateContainer {
 public:
  static constexpr int kStart = 0, kLocate = 1, kWaiting = 2, kFound = 3, kDone = 4;

  explicit TEmailBodyExtractor(std::int32_t row) : row_(row) {}

  bool Step() override;
  std::int32_t Row() const { return row_; }
  const std::string& BodyHtml() const { return bodyHtml_; }
  bool Finished() const { return finished_; }
  // The message was located (state 3 reached); false for a finished
  // extractor that did not find it.
  bool Found() const { return found_; }
  using TStateContainer::SetState;

 protected:
  virtual void Start() = 0;
  virtual void Locate() = 0;
  virtual std::string GetBodyText() = 0;
  virtual bool IsBodyHtml() = 0;
  // State 4; the body as EmailBodyToHtml of the client's text; finished.
  virtual void Finish();

 private:
  std::int32_t row_;
  std::string bodyHtml_;
  bool finished_ = false;
  bool found_ = false;
};

using BodyExtractorFactory = std::function<std::unique_ptr<TEmailBodyExtractor>(std::int32_t row)>;
// Sets (or with an empty factory removes) the extractor of a client name
// ("OE", "Mozilla", "Outlook", "Eudora", "Lotus"), compared exactly.
void SetBodyExtractorFactory(const std::string& clientName, BodyExtractorFactory factory);
// The client's extractor for the row; null for a client without one.
std::unique_ptr<TEmailBodyExtractor> CreateBodyExtractor(std::int32_t row, const std::string& clientName);

// The row's body as HTML: field 6 when bodies are stored, else through the
// client's extractor (empty without one). With `withHeader` the HTML header
// block goes after the body start tag (in front of a body without one; a
// page of the block alone for an empty body). User-interface thread; the
// database is read under the UI database access lock, the extractor runs
// outside it.
void GetEmailBodyHtml(std::int32_t row, bool withHeader, std::string& html);

// The writers of a message file for copying an e-mail out ("OUTLOOK": a
// ".msg" file, "OE": an ".eml" file named after the subject), by upper-case
// client name; none until the clients install theirs. A writer gets the row
// and its subject made a safe file name, and returns the path (empty when it
// failed).
using EmailFileWriter = std::function<std::string(std::int32_t row, const std::string& subject)>;
void SetEmailFileWriter(const std::string& upperClientName, EmailFileWriter writer);
// The file of the row of the view's tab at `tabIndex`; empty for other
// clients.
void GetEmailFileForRow(std::int32_t tabIndex, std::int32_t row, std::string& path);

}  // namespace ondo
