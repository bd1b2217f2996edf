#include "platform/FontCache.h"

#include <fontconfig/fontconfig.h>
#include <sys/stat.h>

#include "core/EngineError.h"

namespace tarvik {
namespace {

const FcChar8* Text(const std::string& s) { return reinterpret_cast<const FcChar8*>(s.c_str()); }

bool IsDirectory(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string Parent(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos || slash == 0 ? "/" : path.substr(0, slash);
}

// The user's configuration, without its fonts: only where caches go and how to scan.
class Config {
 public:
  Config() : config_(FcInitLoadConfig()) {
    if (!config_) throw EngineError("fontconfig: cannot load the configuration");
  }
  ~Config() { FcConfigDestroy(config_); }
  Config(const Config&) = delete;
  Config& operator=(const Config&) = delete;
  FcConfig* get() const { return config_; }

 private:
  FcConfig* config_;
};

}  // namespace

void RefreshFontDirectoryCache(const std::string& directory, const std::string& top) {
  const Config config;
  if (IsDirectory(directory)) {
    FcCache* cache = FcDirCacheRead(Text(directory), FcTrue, config.get());  // scans and writes
    if (!cache) throw EngineError("fontconfig: cannot write the cache of " + directory);
    FcDirCacheUnload(cache);
  }
  if (directory == top) return;
  for (std::string parent = Parent(directory);; parent = Parent(parent)) {
    // Only the list of directories is read again; a parent without a cache is scanned by
    // the first program that looks, as before.
    if (IsDirectory(parent))
      if (FcCache* cache = FcDirCacheRescan(Text(parent), config.get())) FcDirCacheUnload(cache);
    if (parent == top || parent == "/") return;
  }
}

void ForgetFontDirectoryCache(const std::string& directory) {
  const Config config;
  FcDirCacheUnlink(Text(directory), config.get());
}

}  // namespace tarvik
