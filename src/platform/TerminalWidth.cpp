#include "platform/TerminalWidth.h"

#include <unicode/uchar.h>

#include <clocale>
#include <cwchar>

#include "core/EngineError.h"

namespace tarvik {
namespace {

// The locale wcwidth() reads its table from, made once for every thread. glibc builds
// C.UTF-8 in; a system without it has no UTF-8 locale to measure with.
locale_t Utf8Locale() {
  static const locale_t locale = [] {
    locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    if (!l) l = newlocale(LC_CTYPE_MASK, "en_US.UTF-8", static_cast<locale_t>(nullptr));
    return l;
  }();
  if (!locale) throw NoUtf8LocaleError();
  return locale;
}

}  // namespace

int TerminalWidth(char32_t code) {
  // The locale is this thread's for the one call only: no other thread sees it.
  const locale_t before = uselocale(Utf8Locale());
  const int width = wcwidth(static_cast<wchar_t>(code));
  uselocale(before);
  return width;
}

bool IsEastAsianAmbiguous(char32_t code) {
  return u_getIntPropertyValue(static_cast<UChar32>(code), UCHAR_EAST_ASIAN_WIDTH) == U_EA_AMBIGUOUS;
}

std::string UnicodeBlockName(char32_t code) {
  const int block = u_getIntPropertyValue(static_cast<UChar32>(code), UCHAR_BLOCK);
  const char* name = u_getPropertyValueName(UCHAR_BLOCK, static_cast<int32_t>(block), U_LONG_PROPERTY_NAME);
  std::string text = name ? name : "No_Block";
  for (char& c : text)
    if (c == '_') c = ' ';
  return text;
}

}  // namespace tarvik
