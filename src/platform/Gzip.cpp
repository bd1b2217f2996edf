#include "platform/Gzip.h"

#include <zlib.h>

#include "core/EngineError.h"

namespace tarvik {

std::string GzipCompress(std::string_view data) {
  z_stream stream{};
  // 15 window bits plus 16: a gzip header and trailer instead of zlib's own. Level 1 makes
  // the PCF fonts 16% larger than level 5 does in half its time (NanumGothicCoding 10-16 pt,
  // Latin and Unicode: 1.93 MB against 1.67 MB; level 6 1.50 MB in twice level 5's time),
  // and keeps an install within 1.5 times the run that draws its fonts on two cores: a few
  // hundred kilobytes of a user's disk against a tenth of the install's time.
  if (deflateInit2(&stream, 1, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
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
