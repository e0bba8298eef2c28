#pragma once
// The commands of the search server, as the connection layer
// (search/server.h) calls them. The server owns one object; every call runs
// on the user-interface thread, never re-entered (requests that arrive while
// a command runs wait behind it).
#include <string>
#include <vector>

#include "search/serverrequest.h"

namespace ondo {

class TClient;
class TServer;

class TServerCommands {
 public:
  virtual ~TServerCommands() = default;
  // Answers (or deliberately does not answer) the command `path`, one of
  // kServerCommandNames; the client's identity is set. "wait" reaches it only
  // from a socket client.
  virtual void Handle(TServer& server, TClient& client, const std::string& path, const TCommand& command,
                      const std::vector<std::string>& headerLines) = 0;
  // The file behind a static name (already checked, "/"-separated) that
  // lies in a live conversion folder this client's identity may read; ""
  // for none.
  virtual std::string ConversionFile(const TClient& /*client*/, const std::string& /*name*/) { return {}; }
  // The idle tick (not called while a request is being handled).
  virtual void Poll(TServer& /*server*/) {}
  // A socket connection closed: nothing may refer to it afterwards.
  virtual void ClientClosed(TClient* /*client*/) {}
};

}  // namespace ondo
