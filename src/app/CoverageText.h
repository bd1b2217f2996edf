// What a run's Unicode fonts hold, in Korean, for the window's completion notice.
#pragma once
#include <string>
#include <vector>

#include "bdf/Coverage.h"

// The report of one font (`font`, its file name): a line of what each face gave, then for
// each reason a line of the characters left out, grouped by Unicode block.
std::vector<std::string> KoreanCoverageLines(const std::string& font, const tarvik::Coverage& coverage);

// One line for all the fonts of a run: their glyphs, and how many characters they left out
// and cut.
std::string KoreanCoverageSummary(const std::vector<tarvik::Coverage>& fonts);
