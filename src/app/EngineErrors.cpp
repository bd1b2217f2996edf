#include "app/EngineErrors.h"

#include "core/EngineError.h"

QString KoreanMessageFor(const std::exception& error, const QString& whatFailed) {
  if (const auto* engine = dynamic_cast<const tarvik::EngineError*>(&error);
      engine && !engine->Korean().empty())
    return QString::fromStdString(engine->Korean());
  // A tool's failure: which tool, in Korean, and what it said (in its own words).
  if (const auto* tool = dynamic_cast<const tarvik::ProcessError*>(&error))
    return whatFailed +
           QString::fromUtf8(": %1 프로그램이 실패하였습니다 (%2)")
               .arg(QString::fromStdString(tool->Program()), QString::fromStdString(tool->Reason()));
  return whatFailed + QStringLiteral(": ") + QString::fromStdString(error.what());
}
