// TLogger: tagged messages on the engine's log, in editor builds only (TARMAC_EDITOR=1: the
// debug, sanitizer and tool-facing test builds). In device builds (release, wasm) every call
// compiles to nothing and its argument is not evaluated.
//
//   TLogger::Log("pool grew to " + std::to_string(n));   // "<color=orange><b>[TARVIK]</b></color> pool grew to 3"
#pragma once

#include <exception>
#include <sstream>
#include <string>
#include <string_view>

#include "platform/core/log.h"

namespace Game::Scripts::Utilities {

class TLoggerImpl {
 public:
  static constexpr std::string_view Prefix = "[TARVIK]";

  template <class M>
  static void Log(const M& message) { tarmac::Log::Info(Format("orange", message)); }
  template <class M>
  static void LogWarning(const M& message) { tarmac::Log::Warning(Format("orange", message)); }
  template <class M>
  static void LogError(const M& message) { tarmac::Log::Error(Format("red", message)); }
  static void LogException(const std::exception& e) { tarmac::Log::Exception(e.what()); }

 private:
  template <class M>
  static std::string Format(const char* colour, const M& message) {
    std::ostringstream text;
    text << "<color=" << colour << "><b>" << Prefix << "</b></color> " << message;
    return text.str();
  }
};

}  // namespace Game::Scripts::Utilities

#if TARMAC_EDITOR
namespace Game::Scripts::Utilities {
using TLogger = TLoggerImpl;
}
#else
// Device builds: `TLogger::Log(x)` becomes a statement that type-checks but never runs.
#define TLogger \
  if (true) {   \
  } else        \
    ::Game::Scripts::Utilities::TLoggerImpl
#endif
