// What the character inspector draws with: the font as the font page sets it up. The font
// page gives it; the inspector asks for it each time it draws.
#pragma once
#include <QString>
#include <string>

#include "run/GenerationRun.h"

// The size range as the font page's boxes show it.
struct InspectedRange {
  bool PointSizes = true;  // the point-size pair takes input; else the pixel-height pair
  QString MinText;         // the two boxes of that pair, as they show
  QString MaxText;
  int SizeMin = 0;  // the point-size boxes
  int SizeMax = 0;
  int HeightMin = 0;  // the pixel-height boxes
  int HeightMax = 0;
  bool PixelSizes = false;  // a run makes one font per pixel size
  int RunMin = 0;           // the ends a run writes: pixel sizes or point sizes
  int RunMax = 0;
  int Dpi = 96;
  bool GlCodes = true;    // KS X 1001 codes in their GL form, as the encoding box asks
  std::string LatinFace;  // the terminal font's Latin face; empty: the face itself
};

class InspectedFont {
 public:
  virtual ~InspectedFont() = default;

  virtual InspectedRange Range() const = 0;
  // What a run started now would draw the character with.
  virtual tarvik::RunRequest SampleRequest() const = 0;
  // The probe measures one end of the range again (the minimum end gives the canvas font its
  // point size), as a change of that end does.
  virtual void MeasureEnd(bool min) = 0;
};
