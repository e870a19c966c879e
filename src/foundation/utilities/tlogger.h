// TLogger: tagged messages on the engine's log, in editor builds only (TARMAC_EDITOR=1: the
// debug, sanitizer and tool-facing test builds). It is one type in every build, so it is named
// the same way everywhere (`Game::Scripts::Utilities::TLogger::Log(...)` or, with the namespace
// in use, `TLogger::Log(...)`); in device builds (release, wasm) its operations are empty and
// every call compiles to nothing. A message may be passed as a callable that returns it: it is
// called only in editor builds, so a message that costs work to build, or has effects, is never
// built on a device.
//
//   TLogger::Log("pool grew");                                  // "<color=orange><b>[TARVIK]</b></color> pool grew"
//   TLogger::Log([&] { return "pool grew to " + std::to_string(n); });   // built in editor builds only
#pragma once

#include <exception>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/core/log.h"

namespace Game::Scripts::Utilities {

class TLogger {
 public:
  static constexpr std::string_view Prefix = "[TARVIK]";
  // Editor builds write; device builds compile every call below to nothing.
  static constexpr bool Enabled = TARMAC_EDITOR != 0;

  template <class M>
  static void Log(const M& message) {
    if constexpr (Enabled) tarmac::Log::Info(Format("orange", message));
  }
  template <class M>
  static void LogWarning(const M& message) {
    if constexpr (Enabled) tarmac::Log::Warning(Format("orange", message));
  }
  template <class M>
  static void LogError(const M& message) {
    if constexpr (Enabled) tarmac::Log::Error(Format("red", message));
  }
  static void LogException(const std::exception& e) {
    if constexpr (Enabled) tarmac::Log::Exception(e.what());
  }

 private:
  template <class M>
  static std::string Format(const char* colour, const M& message) {
    std::ostringstream text;
    text << "<color=" << colour << "><b>" << Prefix << "</b></color> ";
    if constexpr (std::is_invocable_v<const M&>) {
      text << message();
    } else {
      text << message;
    }
    return text.str();
  }
};

}  // namespace Game::Scripts::Utilities
