/*
 * Picks the Korean text of an engine error when it carries one, else joins `whatFailed` and the
 * exception's own message.
 */
#include "app/EngineErrors.h"

#include "core/EngineError.h"

QString KoreanMessageFor(const std::exception& error, const QString& whatFailed) {
  if (const auto* engine = dynamic_cast<const tarvik::EngineError*>(&error);
      engine && !engine->Korean().empty())
    return QString::fromStdString(engine->Korean());
  return whatFailed + QStringLiteral(": ") + QString::fromStdString(error.what());
}
