// The engine's errors. Every failure the engine cannot handle itself is raised as one of
// these, so that a front end has one place to catch and explain them. what() says in English
// what happened, for the command line; an error that a front end words in its own language
// carries what it is about (a path, a face, a size ...) in fields of its own.
#pragma once
#include <stdexcept>
#include <string>

namespace tarvik {

class EngineError : public std::runtime_error {
 public:
  explicit EngineError(const std::string& english) : std::runtime_error(english) {}
};

// A face that cannot be opened, or a glyph of it that cannot be loaded.
class FontError : public EngineError {
 public:
  using EngineError::EngineError;
};

// A run stopped because a stop was asked for (a button, a signal), between two glyphs.
class RunCancelled : public EngineError {
 public:
  RunCancelled() : EngineError("the run was stopped") {}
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
