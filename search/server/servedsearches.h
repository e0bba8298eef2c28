#pragma once
// The search server's view of the favourites tree: the searches it serves by
// caption and the published list, with the read test of the server's access
// words for the published files. User-interface thread.
namespace ondo {

// Installs the served-search look-up, the published-list look-up and the
// trees' file-access test. The look-ups ask the favourites manager each time
// (nothing is served while there is none).
void InstallServedSearches();

}  // namespace ondo
