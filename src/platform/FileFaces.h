// The faces a font file holds: one for a plain font file, several for a collection (.ttc,
// .otc), each opened as FILE:N.
#pragma once
#include <string>
#include <vector>

namespace tarvik {

struct FileFace {
  std::string Family;  // the face's family name as FreeType reads it ("Noto Sans CJK KR")
  std::string Style;   // its style name ("Regular")
};

// The faces of the regular file `path` in the order of their indices, as FreeType opens
// them; empty when it is no regular file or FreeType cannot open it. A face that cannot be
// opened keeps its place with empty names.
std::vector<FileFace> FacesOfFile(const std::string& path);

}  // namespace tarvik
