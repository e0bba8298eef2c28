/*
 * Both functions have empty bodies, so calling them changes nothing.
 */
#include "search/savedsearchtab.h"

namespace ondo {

void CreateServerSearchTab(const TSearchState&) {}

void ReadServerSettingsOfTab(const TTabInfo&, TXMLServerSearch&) {}

}  // namespace ondo
