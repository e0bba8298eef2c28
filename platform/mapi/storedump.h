#pragma once
// A store as text, one line per object, tab-separated, in the tables'
// order (what `ondo-mapi store dump` prints):
//   store      <entry id hex>  <display name>
//   folder     <entry id hex>  <path>  <content count>
//   message    <entry id hex>  <folder path>  <subject>  <sender name>
//   recipient  <folder path>   <subject>  <display name>  <address>
//   attachment <folder path>   <subject>  <number>  <file name>
//   embedded   <folder path>   <subject>  <number>  <embedded subject>
// Paths: the root folder "", its subfolders "\" + name, below parent + "\"
// + name. Tabs and line ends in texts are written as \t, \n and \r.
#include <ostream>

#include "platform/mapi/mapi.h"

namespace ondo::platform::mapi {

HRESULT DumpStore(IMsgStore* store, std::ostream& out);

}  // namespace ondo::platform::mapi
