#include "raster/Glyph.h"

namespace tarvik {

ExtentsGrowth RunningExtents::Fold(const Glyph& glyph) {
  ExtentsGrowth growth;
  if (glyph.CellRightSource != RightEdgeSource::ScanFallback && glyph.CellRight > MaxCellRight) {
    MaxCellRight = glyph.CellRight;
    growth.MaxCellRight = true;
    growth.CellRightScanned = glyph.CellRightSource == RightEdgeSource::Scan;
  }
  if (glyph.BbxXOff < 0 && glyph.BbxXOff < MinBbxXOff) {
    MinBbxXOff = glyph.BbxXOff;
    growth.MinBbxXOff = true;
  }
  return growth;
}

}  // namespace tarvik
