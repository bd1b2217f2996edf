#include "app/EngineErrors.h"

#include "platform/Canvas.h"
#include "platform/TextFile.h"

QString KoreanMessageFor(const std::exception& error, const QString& whatFailed) {
  if (const auto* io = dynamic_cast<const tarvik::IoError*>(&error))
    return QString::fromUtf8("파일을 쓸 수 없습니다: %1 (%2)")
        .arg(QString::fromStdString(io->Path()), QString::fromStdString(io->Reason()));
  if (dynamic_cast<const tarvik::CanvasRowError*>(&error))
    return QString::fromUtf8("글자가 그림판보다 커서 그릴 수 없습니다. 더 작은 크기를 고르세요.");
  return whatFailed + QStringLiteral(": ") + QString::fromStdString(error.what());
}
