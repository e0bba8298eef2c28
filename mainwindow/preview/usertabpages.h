#pragma once
// A user tab whose rows each show a web page (its record's PageUrlField, 1 +
// the field of the row's address) keeps its browser pool at one page per
// result row: after every selection change the pool gets, for each row of
// the complete result, the row's address and the item number as the page's
// key (TMultiBrowser::UpdatePages keeps the pages it knows). Other tabs, and
// a tab without a pool, are left alone; a fetch that delivers nothing
// changes nothing. User-interface thread.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ondo {

class TMainForm;

struct TUserTabPageLists {
  std::vector<std::string> urls;
  std::vector<std::string> keys;
};
// The lists for rows 0 .. rows - 1: the address of each row's item and the
// item number in decimal.
TUserTabPageLists UserTabPageLists(int32_t rows, const std::function<int32_t(int32_t row)>& itemAtRow,
                                   const std::function<std::string(int32_t item)>& urlOf);

// The window's current tab, as said above. True when the pool was updated.
bool UpdateUserTabPages(TMainForm& form);

}  // namespace ondo
