#include "store/savedsearchtype.h"

#include "platform/registry.h"

namespace ondo {

namespace {

bool WriteDefaultValue(const std::string& key, const std::string& value) {
  try {
    platform::TRegistry registry;
    registry.SetRootKey(platform::HKEY_CLASSES_ROOT);
    if (!registry.OpenKey(key, true)) return false;
    registry.WriteString("", value);
    return true;
  } catch (const platform::ERegistryException&) {
    return false;
  }
}

}  // namespace

int RegisterSavedSearchFileType(const std::string& programPath) {
  const std::string classKey = std::string("\\") + kSavedSearchClass;
  int written = 0;
  written += WriteDefaultValue(std::string("\\") + kSavedSearchExtension, kSavedSearchClass);
  written += WriteDefaultValue(classKey + "\\DefaultIcon", programPath + ",0");
  written += WriteDefaultValue(classKey + "\\shell\\open\\command", programPath + " \"%1\"");
  return written;
}

}  // namespace ondo
