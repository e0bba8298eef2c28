#pragma once
// The web search engine of the web tab: the query address of a search text
// and the reading of the engine's result page into result records. One
// engine class (TGoogle); every valid engine id gives its one object. The
// page is text only: nothing here fetches anything. User-interface thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ondo {

// One result of a page.
struct GoogleResult {
  int32_t id = 0;              // within its group (sponsored, normal), from 0
  std::string address;         // the target without "http://"
  std::string cachedAddress;   // the engine's cached copy without "http://"
  std::string snippet;
  std::string title;
  std::string unusedText;      // always empty
  std::string sizeText;        // "- " + a made-up number 0..29 + "k -"
  void* reference = nullptr;   // always null
  bool flag = false;           // always false
  std::string clickAddress;    // sponsored: the engine's redirect address
  int32_t kind = 0;            // 0 normal, 2 sponsored
};

inline constexpr int32_t kNormalWebResult = 0;
inline constexpr int32_t kSponsoredWebResult = 2;

using TWebResults = std::vector<std::shared_ptr<GoogleResult>>;

// Releases the record (the row no longer holds it).
void DisposeGoogleResult(std::shared_ptr<GoogleResult>& record);

class TWebSearch {
 public:
  explicit TWebSearch(int32_t engineId) : engineId_(engineId) {}
  virtual ~TWebSearch() = default;
  int32_t GetEngineId() const { return engineId_; }

  virtual std::string QueryAddress(const std::string& text) const = 0;
  virtual std::string Host() const = 0;
  // Appends the page's results; the next page's address, or empty.
  virtual void ParsePage(const std::string& page, TWebResults& list, std::string& nextPage) const = 0;

 private:
  int32_t engineId_;
};

class TGoogle : public TWebSearch {
 public:
  static constexpr const char* kHost = "www.google.com";
  static constexpr const char* kTranslationHost = "translate.google.com";

  using TWebSearch::TWebSearch;
  // "http://" + host + "/search?num=" + MaxWebResults + "&hl=en&lr=&ie=UTF8&oe=UTF8&q=" + the text as
  // given (ready for an address).
  std::string QueryAddress(const std::string& text) const override;
  std::string Host() const override { return kHost; }
  // At most MaxWebResults sponsored results, then as many normal ones.
  void ParsePage(const std::string& page, TWebResults& list, std::string& nextPage) const override;

  // Draws the made-up size (0..bound-1); SearchRandom unless set.
  std::function<uint32_t(uint32_t bound)> random;
  // Results read per group; General MaxWebResults (default 30) when 0.
  int32_t maxResults = 0;

 private:
  int32_t MaxResults() const;
  std::string SizeText() const;
};

// Ids 0 to 3 give the one engine (id 2), made on first use; any other id
// raises std::invalid_argument "BUG: Invalid engine ID passed to
// GetSearchEngine".
TWebSearch& GetSearchEngine(int32_t engineId);

}  // namespace ondo
