#pragma once
// What the user search needs of the server-search client: a database that
// stands for a tab searching another search server says so by implementing
// IServerSearchDatabase beside TDatabase, and the client that requests its
// pages is installed here. Until a client is installed a server-search
// database gives no results.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "store/itemresults.h"

namespace ondo {

class TDatabase;
class TSortSpec;

// Private messages to the desktop main window (wParam 0, lParam the
// database id) when a server refused a search; posted to the scanning
// links' main window (scanning/scanlinks.h), none while it is 0.
inline constexpr std::uint32_t WM_UNPUBLISHED_SEARCH_WARNING = 0x604;
inline constexpr std::uint32_t WM_UNAUTHORIZED_SEARCH_WARNING = 0x605;

// The mark of a server-search database (a TDatabase that also derives from
// this).
class IServerSearchDatabase {
 public:
  virtual ~IServerSearchDatabase() = default;
};

// One page of results from a server, with the server's two refusals.
struct TServerSearchReply {
  std::shared_ptr<IItemResults> results;  // over the database's loaded rows
  bool unauthorized = false;
  bool unpublished = false;
};

class IServerSearchClient {
 public:
  virtual ~IServerSearchClient() = default;
  // User-interface thread. termsText is the whole search text, boxTexts the
  // texts of the main box (-1) and the column boxes by field id; firstRow
  // and rowCount are the visible page of the result list, selectedItem its
  // selected item (-1 none).
  virtual TServerSearchReply RequestResults(TDatabase* database, const std::string& termsText,
                                            const std::map<int32_t, std::string>& boxTexts,
                                            const TSortSpec* sortSpec, int32_t firstRow, int32_t rowCount,
                                            int32_t selectedItem) = 0;
};

// The caller keeps ownership and outlives the searches; null removes.
void SetServerSearchClient(IServerSearchClient* client);
IServerSearchClient* ServerSearchClient();

}  // namespace ondo
