// Binds the index library from the program folder as the start-up does.
// With "session" a usage session is on first. Once bound it opens a
// database in the data folder and asks the library for its statistics line,
// which comes back through the event listener; then prints "bound".
#include <QCoreApplication>
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/logs/usagelog.h"
#include "store/indexbinding.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const bool session = argc > 1 && std::string(argv[1]) == "session";
  const std::string folder = ondo::CurrentUsageLogContext().dataFolder();
  std::filesystem::create_directories(folder);  // as the start-up makes it
  if (session) ondo::LogSessionStart();
  ondo::BindIndexLibrary();
  ondo::platform::ComPtr<ondo::IOndoDatabase> database;
  ondo::IndexCore()->CreateDatabase(1, "Probe", "probe", 0, folder, "vantrel", database.ReleaseAndGetAddressOf());
  bool ready = false;
  if (database) database->IsReady(&ready);
  ondo::IndexCore()->Command("Do:LogMemMapStats", folder);
  std::printf("bound\n");
  return 0;
}
