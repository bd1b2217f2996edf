// The characters --chars asks for: named sets and UTF-8 text files, in any number.
#pragma once
#include <stdexcept>
#include <string>
#include <vector>

namespace tarvik::cli {

// Why the characters cannot be had: the whole reason, and the exit status it calls for
// (a usage error for a value that is neither a set nor a file).
class CharacterListError : public std::runtime_error {
 public:
  CharacterListError(int status, const std::string& reason) : std::runtime_error(reason), status_(status) {}
  int Status() const { return status_; }

 private:
  int status_;
};

// The union of the characters of `values`, each the name of a set (the name wins over a
// file of the same name, which is read when written as ./NAME) or else a UTF-8 text file.
// Raises CharacterListError.
std::u32string CharactersOf(const std::vector<std::string>& values);

// The names of the sets, for messages: "hangul-ksx1001, hangul-all, jamo, ascii".
std::string CharacterSetNames();

}  // namespace tarvik::cli
