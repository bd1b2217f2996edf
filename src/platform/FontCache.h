// fontconfig's cache of a font directory, made in process by libfontconfig: what fc-cache
// writes, without its pause after writing (fontconfig compares directory times to the
// nanosecond, so a cache written at once is never taken for a later change).
#pragma once
#include <string>

namespace tarvik {

// Scans the fonts of `directory` and writes its cache where the user's configuration keeps
// caches; then brings the caches of its parent directories, up to and including `top`, up
// to date with the directories they hold (where such a cache exists; the fonts of those
// parents are not scanned again). A missing `directory` only has its parents brought up to
// date. Raises EngineError when fontconfig cannot load its configuration or write the cache.
void RefreshFontDirectoryCache(const std::string& directory, const std::string& top);

// Removes the cache of `directory` (before it is removed itself).
void ForgetFontDirectoryCache(const std::string& directory);

}  // namespace tarvik
