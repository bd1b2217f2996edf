/*
 * Builds absolute directory paths from environment variables, falling back from the XDG variable
 * to a place under HOME, and returns an empty string instead of raising an error.
 */
#include "platform/UserDirs.h"

#include <cstdlib>

namespace tarvik {
namespace {

std::string AbsoluteVariable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || value[0] != '/') return {};
  std::string path = value;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string BaseDirectory(const char* variable, const char* underHome) {
  std::string path = AbsoluteVariable(variable);
  if (!path.empty()) return path;
  const std::string home = AbsoluteVariable("HOME");
  if (home.empty()) return {};
  // A HOME of "/" contributes nothing, which gives "/.config" and not "//.config".
  return (home == "/" ? std::string() : home) + underHome;
}

}  // namespace

std::string UserDataHome() { return BaseDirectory("XDG_DATA_HOME", "/.local/share"); }

std::string UserConfigHome() { return BaseDirectory("XDG_CONFIG_HOME", "/.config"); }

}  // namespace tarvik
