/*
 * Turns the values of --chars into one string of code points, each value being a named set or a
 * UTF-8 text file. Results are joined in argument order and duplicates are kept.
 */
#include "cli/CharacterList.h"

#include <filesystem>
#include <system_error>

#include "bdf/CharacterSets.h"
#include "cli/CliRun.h"
#include "core/EngineError.h"
#include "platform/CodePage.h"
#include "platform/TextFile.h"

namespace tarvik::cli {

std::string CharacterSetNames() {
  std::string names;
  for (const CharacterSet& set : CharacterSets())
    names += (names.empty() ? "" : ", ") + std::string(set.Name);
  return names;
}

std::u32string CharactersOf(const std::vector<std::string>& values) {
  std::u32string chars;
  for (const std::string& value : values) {
    // Set names are tried first, so a file with the same name as a set is not read.
    if (const auto set = CharacterSetCharacters(value)) {
      chars += *set;
      continue;
    }
    std::error_code ec;
    // A missing file leaves ec clear and is a usage error; if the check itself fails, ReadTextFile
    // is still tried, so that its error can give the reason.
    if (!std::filesystem::exists(value, ec) && !ec)
      throw CharacterListError(kExitUsage, "--chars: '" + value + "' is neither a file nor a named set (" +
                                               CharacterSetNames() + ")");
    std::string text;
    try {
      text = ReadTextFile(value);
    } catch (const IoError& e) {
      throw CharacterListError(kExitFailure, "cannot read " + e.Path() + ": " + e.Reason());
    }
    const auto read = Utf8ToCodePoints(text);
    if (!read) throw CharacterListError(kExitFailure, value + " is not UTF-8 text");
    chars += *read;
  }
  return chars;
}

}  // namespace tarvik::cli
