// The engine's errors. Every failure the engine cannot handle itself is raised as one of
// these, so that a front end has one place to catch and explain them.
#pragma once
#include <stdexcept>
#include <string>

namespace tarvik {

class EngineError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A face that cannot be opened, or a glyph of it that cannot be loaded.
class FontError : public EngineError {
 public:
  using EngineError::EngineError;
};

// A program that could not be started, that ended without an exit status, or a tool that
// failed; names the program and the reason.
class ProcessError : public EngineError {
 public:
  ProcessError(std::string program, std::string reason)
      : EngineError(program + ": " + reason), program_(std::move(program)), reason_(std::move(reason)) {}
  const std::string& Program() const { return program_; }
  const std::string& Reason() const { return reason_; }

 private:
  std::string program_;
  std::string reason_;
};

}  // namespace tarvik
