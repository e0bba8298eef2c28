#include "core/graphicsmodule.h"

#include <QResource>
#include <QString>

#include "core/settings/buildidentity.h"

namespace ondo {
namespace {
std::string g_loaded;
}

std::string GraphicsModuleFileName() {
  return Edition() == kEditionPortal ? "murragraphics.rcc" : "ondographics.rcc";
}

bool LoadGraphicsModule(const std::string& path) {
  UnloadGraphicsModule();
  if (path.empty() || path.front() != '/') return false;
  if (!QResource::registerResource(QString::fromStdString(path), kGraphicsResourceRoot)) return false;
  g_loaded = path;
  return true;
}

void UnloadGraphicsModule() {
  if (g_loaded.empty()) return;
  QResource::unregisterResource(QString::fromStdString(g_loaded), kGraphicsResourceRoot);
  g_loaded.clear();
}

std::string GraphicsModulePath() { return g_loaded; }

}  // namespace ondo
