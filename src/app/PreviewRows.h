// The rows of the font page's bitmap preview.
#pragma once
#include <string>
#include <vector>

#include "app/BitmapViews.h"
#include "run/GenerationRun.h"

// `text` in the 1-bit glyphs a run of `request` writes, at both ends of its range (one row
// when they are the same size); a row that cannot be drawn says why in Korean.
std::vector<BitmapPreview::Row> PreviewRows(const tarvik::RunRequest& request, const std::u32string& text);
