#include "platform/Gzip.h"

#include <zlib.h>

#include "core/EngineError.h"

namespace tarvik {

std::string GzipCompress(std::string_view data) {
  z_stream stream{};
  // 15 window bits plus 16: a gzip header and trailer instead of zlib's own. Level 5 makes
  // the PCF fonts 5% larger than level 6 does in half its time (NanumGothicCoding 10-16 pt,
  // Latin and Unicode: 1.58 MB in 148 ms of CPU against 1.50 MB in 270 ms; level 9 1.44 MB
  // in 1.6 s).
  if (deflateInit2(&stream, 5, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw EngineError("zlib: cannot start compressing");
  std::string packed(deflateBound(&stream, static_cast<uLong>(data.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(packed.data());
  stream.avail_out = static_cast<uInt>(packed.size());
  const int result = deflate(&stream, Z_FINISH);
  packed.resize(stream.total_out);
  deflateEnd(&stream);
  if (result != Z_STREAM_END) throw EngineError("zlib: cannot compress");
  return packed;
}

}  // namespace tarvik
