// Finds the face file for a logical font through fontconfig.
#pragma once
#include <string>

#include "core/LogicalFont.h"

namespace tarvik {

struct FaceMatch {
  std::string File;                 // path of the font file
  int Index = 0;                    // face index inside the file
  std::string Family;               // the family the match resolved to (as the program reports it)
  bool ExactFamily = false;         // the requested name is one of the face's own family names
  bool Embolden = false;            // synthesize bold
  bool Oblique = false;             // synthesize italic with Matrix
  double Matrix[4] = {1, 0, 0, 1};  // xx, xy, yx, yy
  bool Found = false;
  bool NotRegularFile = false;  // a font file's path names a FIFO, device or directory
};

// The face for a font's name, weight and slant. A name containing '/' is taken as the
// path of a font file, which must be a regular file (a FIFO or a device would never end;
// NotRegularFile says so). A Korean face name or the Hangul character set resolves to a
// face that covers Korean; the Windows Korean family names prefer their Baekmuk
// counterparts when those are installed.
FaceMatch MatchFace(const LogicalFont& font);

// Loads fontconfig's configuration now, once for the process, as MatchFace does the first
// time it is asked for a named face; a font file needs none. Safe from any thread.
void PrepareFontconfig();

// Whether a family's installed faces cover Korean (fontconfig's language tags); the
// Windows Korean family names count, since they stand for an installed Korean face.
bool FamilyCoversKorean(const std::string& family);

// True for the Korean family names of the Windows fonts (굴림, 돋움, 바탕, 궁서 and
// their 체 forms) and any name holding a Hangul syllable.
bool IsKoreanFaceName(const std::string& name);

// The names fontconfig gives a face under each of its languages.
struct FamilyNames {
  std::string Latin;   // the English name (FC_FAMILYLANG "en"), else the first in ASCII letters
  std::string Korean;  // the Korean name (FC_FAMILYLANG "ko"); empty when the face has none
};

// The names of the installed face that has `family` among its family names, or of the font
// file `family` names when it holds a '/' (FILE:N: face N of a collection); both empty when
// there is none.
FamilyNames NamesOfFamily(const std::string& family);

}  // namespace tarvik
