/*
 * Samples the text at the smallest and largest size of a request and sets each result as a
 * captioned line, catching errors per size so that one failure leaves the other row intact.
 */
#include "app/PreviewRows.h"

#include <exception>

#include "app/EngineErrors.h"
#include "core/MulDiv.h"
#include "run/GlyphSample.h"

std::vector<BitmapPreview::Row> PreviewRows(const tarvik::RunRequest& request, const std::u32string& text) {
  std::vector<BitmapPreview::Row> rows;
  const int ends[] = {request.SizeMin, request.SizeMax};
  for (int end = 0; end < (ends[1] == ends[0] ? 1 : 2); ++end) {
    const int size = ends[end];
    BitmapPreview::Row row;
    // At 96 dpi, 12 points are captioned with 12 * 96 / 72 = 16 pixels.
    row.Caption =
        request.Font.PixelSizes
            ? QString::fromUtf8("%1픽셀").arg(size)
            : QString::fromUtf8("%1pt (%2픽셀)").arg(size).arg(tarvik::MulDiv(size, request.Dpi, 72));
    try {
      row.Line = SetLine(tarvik::SampleGlyphs(request, size, text), text);
    } catch (const std::exception& error) {
      row.Error = KoreanMessageFor(error, QString::fromUtf8("미리보기를 그리지 못했습니다"));
    }
    rows.push_back(std::move(row));
  }
  return rows;
}
