#pragma once
// Where the layer's own log lines go: the event log until a user of the
// layer hands a sink (the Outlook sources give the e-mail scan log).
#include <functional>
#include <string>

namespace ondo::platform::mapi {

void SetMapiLogSink(std::function<void(const std::string&)> sink);
void MapiLog(const std::string& text);

}  // namespace ondo::platform::mapi
