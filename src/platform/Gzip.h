// gzip compression through zlib, as X font directories hold their PCF files (.pcf.gz).
#pragma once
#include <string>
#include <string_view>

namespace tarvik {

// The data as one gzip member with no file name and no time stamp, so that the same
// data always gives the same bytes (as `gzip -n` does). Raises EngineError when
// zlib fails.
std::string GzipCompress(std::string_view data);

}  // namespace tarvik
