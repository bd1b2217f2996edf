#include "app/EngineErrors.h"

#include "platform/Canvas.h"
#include "platform/TextFile.h"
#include "run/GenerationRun.h"

QString KoreanMessageFor(const std::exception& error, const QString& whatFailed) {
  if (const auto* io = dynamic_cast<const tarvik::IoError*>(&error))
    return QString::fromUtf8("파일을 쓸 수 없습니다: %1 (%2)")
        .arg(QString::fromStdString(io->Path()), QString::fromStdString(io->Reason()));
  if (const auto* tall = dynamic_cast<const tarvik::FaceTooTallError*>(&error))
    return QString::fromUtf8(
               "%1 글꼴은 %2pt에서 글자 높이가 %3픽셀이라 그림판 높이(%4픽셀)보다 커서 그릴 수 없습니다. "
               "더 작은 크기를 고르세요.")
        .arg(QString::fromStdString(tall->Face()))
        .arg(tall->Size())
        .arg(tall->TextHeight())
        .arg(tall->CanvasHeight());
  if (dynamic_cast<const tarvik::CanvasRowError*>(&error))
    return QString::fromUtf8("글자가 그림판보다 커서 그릴 수 없습니다. 더 작은 크기를 고르세요.");
  return whatFailed + QStringLiteral(": ") + QString::fromStdString(error.what());
}
