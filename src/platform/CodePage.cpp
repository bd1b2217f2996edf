#include "platform/CodePage.h"

#include <iconv.h>

#include <atomic>
#include <cerrno>
#include <memory>
#include <vector>

#include "core/EngineError.h"

namespace tarvik {
namespace {

// One conversion descriptor per direction, opened on first use.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1))
      throw EngineError(std::string("iconv cannot convert ") + from + " to " + to);
  }
  ~Converter() { iconv_close(cd_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts all of `in`; false when any byte does not convert.
  bool Convert(std::string_view in, std::string& out) {
    // Puts the descriptor back in its initial state, since an earlier call may have returned false
    // halfway through a text.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    out.clear();
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char buffer[1024];
    while (srcLeft > 0) {
      char* dst = buffer;
      size_t dstLeft = sizeof buffer;
      const size_t r = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
      out.append(buffer, static_cast<size_t>(dst - buffer));
      // E2BIG only means that the buffer is full: its bytes are already in `out`, and the next
      // turn goes on from `src`. After other errors `out` may hold a partial result.
      if (r == static_cast<size_t>(-1) && errno != E2BIG) return false;
    }
    char* dst = buffer;
    size_t dstLeft = sizeof buffer;
    // A null input asks iconv for whatever closing bytes the target encoding's state needs.
    iconv(cd_, nullptr, nullptr, &dst, &dstLeft);
    out.append(buffer, static_cast<size_t>(dst - buffer));
    return true;
  }

  // Converts two-byte codes to UTF-32LE, each to one character: codes[i] gets the character
  // of the i-th pair, or `none` for a pair that does not convert (the pairs after it are
  // converted all the same). False when the conversion does not go a pair to a character,
  // which leaves `codes` as it was.
  bool ConvertPairs(std::string_view pairs, uint32_t* codes, uint32_t none) {
    std::vector<uint32_t> got(pairs.size() / 2, none);
    const char* const start = pairs.data();
    char* src = const_cast<char*>(start);
    size_t srcLeft = pairs.size() - pairs.size() % 2;
    while (srcLeft > 0) {
      iconv(cd_, nullptr, nullptr, nullptr, nullptr);
      const size_t first = static_cast<size_t>(src - start) / 2;
      char* dst = reinterpret_cast<char*>(got.data() + first);
      size_t dstLeft = 4 * (got.size() - first);
      const size_t r = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
      const size_t pairsDone = static_cast<size_t>(src - start) / 2 - first;
      const size_t charsDone = (4 * (got.size() - first) - dstLeft) / 4;
      if ((src - start) % 2 != 0 || pairsDone != charsDone) return false;
      if (r != static_cast<size_t>(-1)) break;
      if (errno != EILSEQ && errno != EINVAL) return false;
      got[first + pairsDone] = none;  // the pair that does not convert
      src += 2;
      srcLeft -= 2;
    }
    for (size_t i = 0; i < got.size(); ++i) {
      const auto* u = reinterpret_cast<const unsigned char*>(&got[i]);
      codes[i] = got[i] == none ? none
                                : static_cast<uint32_t>(u[0] | (u[1] << 8) | (u[2] << 16) |
                                                        (static_cast<uint32_t>(u[3]) << 24));
    }
    return true;
  }

 private:
  iconv_t cd_;
};

Converter& EucKrToUtf32() {
  // An iconv descriptor carries state and must not be used by two threads at once, hence
  // thread_local. Naming the byte order in UTF-32LE keeps a byte order mark out of the output,
  // which would upset the size checks of the callers.
  static thread_local Converter c("UTF-32LE", "EUC-KR");
  return c;
}
Converter& Cp949ToUtf32() {
  static thread_local Converter c("UTF-32LE", "CP949");
  return c;
}
Converter& Utf32ToCp949() {
  static thread_local Converter c("CP949", "UTF-32LE");
  return c;
}
Converter& Utf8ToUtf32() {
  static thread_local Converter c("UTF-32LE", "UTF-8");
  return c;
}
Converter& Utf8ToCp949Converter() {
  static thread_local Converter c("CP949", "UTF-8");
  return c;
}
Converter& Cp949ToUtf8Converter() {
  static thread_local Converter c("UTF-8", "CP949");
  return c;
}

bool IsGr(unsigned char b) { return b >= 0xA1 && b <= 0xFE; }

// A pair of the code page's extension for the syllables outside KS X 1001.
bool IsExtensionPair(unsigned char lead, unsigned char trail) {
  const bool trailOk = (trail >= 0x41 && trail <= 0x5A) || (trail >= 0x61 && trail <= 0x7A) ||
                       (trail >= 0x81 && trail <= 0xFE);
  return lead >= 0x81 && lead <= 0xFE && trailOk;
}

char32_t Utf32At(const std::string& out, size_t at) {
  const auto* u = reinterpret_cast<const unsigned char*>(out.data() + at);
  // Low byte first: 00 AC 00 00 gives U+AC00. The last byte is widened before its shift so that it
  // cannot reach the sign bit of an int.
  return static_cast<char32_t>(u[0] | (u[1] << 8) | (u[2] << 16) | (static_cast<uint32_t>(u[3]) << 24));
}

size_t Utf8Length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  // A stray continuation byte counts as one, so the caller's loop still moves on.
  return 1;
}

// Every two-byte character of the code page, each decoded once, when first asked for: a run
// asks for the same characters at every size, from every thread.
constexpr uint32_t kNotDecoded = 0xFFFFFFFF;  // not asked for yet
constexpr uint32_t kNoCharacter = 0;          // the pair names no character

// GR pairs go through EUC-KR (B0 A1 gives U+AC00), extension pairs through CP949 (81 41 gives
// U+AC02). Four bytes of output mean exactly one code point; anything else counts as no character.
uint32_t DecodePair(unsigned char lead, unsigned char trail) {
  const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
  std::string out;
  bool ok = false;
  if (IsGr(lead) && IsGr(trail))
    ok = EucKrToUtf32().Convert(std::string_view(pair, 2), out);
  else if (IsExtensionPair(lead, trail))
    ok = Cp949ToUtf32().Convert(std::string_view(pair, 2), out);
  return ok && out.size() == 4 ? Utf32At(out, 0) : kNoCharacter;
}

uint32_t PairCharacter(unsigned char lead, unsigned char trail) {
  static const std::unique_ptr<std::atomic<uint32_t>[]> table = [] {
    auto t = std::make_unique<std::atomic<uint32_t>[]>(0x10000);
    for (size_t i = 0; i < 0x10000; ++i) t[i].store(kNotDecoded, std::memory_order_relaxed);
    return t;
  }();
  std::atomic<uint32_t>& entry = table[static_cast<size_t>(lead) << 8 | trail];
  uint32_t code = entry.load(std::memory_order_relaxed);
  if (code == kNotDecoded && IsGr(lead) && IsGr(trail)) {
    // A whole KS X 1001 row in one conversion, a cell that is no character passed over.
    std::string row;
    for (unsigned t = 0xA1; t <= 0xFE; ++t) row += {static_cast<char>(lead), static_cast<char>(t)};
    uint32_t codes[94];
    if (EucKrToUtf32().ConvertPairs(row, codes, kNoCharacter))
      for (size_t i = 0; i < 94; ++i)
        table[static_cast<size_t>(lead) << 8 | (0xA1 + i)].store(codes[i], std::memory_order_relaxed);
    code = entry.load(std::memory_order_relaxed);
  }
  if (code == kNotDecoded) {
    // Two threads may decode the same pair at once; both store the same value.
    code = DecodePair(lead, trail);
    entry.store(code, std::memory_order_relaxed);
  }
  return code;
}

}  // namespace

void DecodeKsX1001Now() {
  for (unsigned lead = 0xA1; lead <= 0xFE; ++lead) PairCharacter(static_cast<unsigned char>(lead), 0xA1);
}

std::optional<char32_t> DecodeCp949(std::string_view bytes) {
  if (bytes.size() == 1) return static_cast<unsigned char>(bytes[0]);
  if (bytes.size() != 2) return std::nullopt;
  const auto lead = static_cast<unsigned char>(bytes[0]);
  const auto trail = static_cast<unsigned char>(bytes[1]);
  const uint32_t code = PairCharacter(lead, trail);
  if (code == kNoCharacter) return std::nullopt;
  return static_cast<char32_t>(code);
}

std::optional<std::string> EncodeCp949Pair(char32_t code) {
  if (code < 0x80) return std::nullopt;
  // Laid out low byte first by hand, to suit UTF-32LE on any host.
  const unsigned char in[4] = {static_cast<unsigned char>(code), static_cast<unsigned char>(code >> 8),
                               static_cast<unsigned char>(code >> 16),
                               static_cast<unsigned char>(code >> 24)};
  std::string out;
  if (!Utf32ToCp949().Convert(std::string_view(reinterpret_cast<const char*>(in), 4), out) || out.size() != 2)
    return std::nullopt;
  return out;
}

std::optional<std::u32string> Utf8ToCodePoints(std::string_view utf8) {
  std::string out;
  if (!Utf8ToUtf32().Convert(utf8, out) || out.size() % 4 != 0) return std::nullopt;
  std::u32string text;
  text.reserve(out.size() / 4);
  for (size_t at = 0; at < out.size(); at += 4) text += Utf32At(out, at);
  return text;
}

namespace {

// Calls `each(utf8Character, cp949Bytes)` for every character; stops when it returns false.
template <typename Each>
void ForEachCp949Character(std::string_view utf8, Each each) {
  std::string piece;
  for (size_t i = 0; i < utf8.size();) {
    size_t n = Utf8Length(static_cast<unsigned char>(utf8[i]));
    // A sequence cut off by the end of the text is passed on short, fails to convert and becomes
    // '?'.
    if (i + n > utf8.size()) n = utf8.size() - i;
    const std::string_view ch = utf8.substr(i, n);
    if (!Utf8ToCp949Converter().Convert(ch, piece) || piece.empty()) piece = "?";
    if (!each(ch, std::string_view(piece))) return;
    i += n;
  }
}

}  // namespace

std::string Utf8ToCp949(std::string_view utf8) {
  std::string result;
  ForEachCp949Character(utf8, [&](std::string_view, std::string_view bytes) {
    result += bytes;
    return true;
  });
  return result;
}

std::string CutToCp949Length(std::string_view utf8, size_t maxBytes) {
  std::string result;
  size_t length = 0;
  ForEachCp949Character(utf8, [&](std::string_view ch, std::string_view bytes) {
    // Counts code page bytes although the result is UTF-8: with maxBytes 3, 가나 would need 2 + 2
    // bytes, so only 가 is kept.
    if (length + bytes.size() > maxBytes) return false;
    length += bytes.size();
    result += ch;
    return true;
  });
  return result;
}

std::string Cp949ToUtf8(std::string_view bytes) {
  std::string result;
  std::string piece;
  for (size_t i = 0; i < bytes.size();) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    size_t n = (b >= 0x81 && b <= 0xFE && i + 1 < bytes.size()) ? 2 : 1;
    if (Cp949ToUtf8Converter().Convert(bytes.substr(i, n), piece)) {
      result += piece;
    } else if (n == 1 && b >= 0x80) {
      result += "\xEF\xBF\xBD";
    } else if (n == 2 && Cp949ToUtf8Converter().Convert(bytes.substr(i, 1), piece)) {
      result += piece;
      n = 1;
    } else {
      result += "\xEF\xBF\xBD";
      // Only the lead is given up, so the byte after it is read afresh: 81 20 gives U+FFFD and
      // then a space.
      n = 1;
    }
    i += n;
  }
  return result;
}

}  // namespace tarvik
