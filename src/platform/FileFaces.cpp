#include "platform/FileFaces.h"

#include <ft2build.h>
#include <sys/stat.h>
#include FT_FREETYPE_H

namespace tarvik {

std::vector<FileFace> FacesOfFile(const std::string& path) {
  std::vector<FileFace> faces;
  // Only a regular file is read: a FIFO or a device would never end.
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return faces;
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return faces;
  FT_Face face = nullptr;
  // Index -1 opens none of the faces and only counts them.
  if (FT_New_Face(library, path.c_str(), -1, &face) == 0) {
    const FT_Long count = face->num_faces;
    FT_Done_Face(face);
    for (FT_Long i = 0; i < count; ++i) {
      FileFace named;
      if (FT_New_Face(library, path.c_str(), i, &face) == 0) {
        if (face->family_name) named.Family = face->family_name;
        if (face->style_name) named.Style = face->style_name;
        FT_Done_Face(face);
      }
      faces.push_back(std::move(named));
    }
  }
  FT_Done_FreeType(library);
  return faces;
}

}  // namespace tarvik
