#include "platform/core/log.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace tarmac {
namespace {

struct SinkEntry {
  int id;
  Log::Sink sink;
};

struct LogState {
  std::vector<SinkEntry> sinks;
  int nextId = 1;
  bool console = true;
};

LogState& State() {
  static LogState state;
  return state;
}

void WriteConsole(const LogLine& line) {
#ifdef __EMSCRIPTEN__
  std::string text = std::string(LogLevelName(line.level)) + ": " + line.text;
  switch (line.level) {
    case LogLevel::Info: emscripten_log(EM_LOG_CONSOLE, "%s", text.c_str()); break;
    case LogLevel::Warning: emscripten_log(EM_LOG_CONSOLE | EM_LOG_WARN, "%s", text.c_str()); break;
    default: emscripten_log(EM_LOG_CONSOLE | EM_LOG_ERROR, "%s", text.c_str()); break;
  }
#else
  std::fprintf(stderr, "[%s] %s\n", std::string(LogLevelName(line.level)).c_str(), line.text.c_str());
#endif
}

}  // namespace

std::string_view LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    case LogLevel::Exception: return "exception";
  }
  return "info";
}

void Log::Write(LogLevel level, std::string_view text) {
  LogLine line{level, std::string(text)};
  LogState& state = State();
  if (state.console) WriteConsole(line);
  // A sink may add or remove sinks while called: walk a copy.
  auto sinks = state.sinks;
  for (auto& entry : sinks) entry.sink(line);
}

int Log::AddSink(Sink sink) {
  LogState& state = State();
  int id = state.nextId++;
  state.sinks.push_back({id, std::move(sink)});
  return id;
}

void Log::RemoveSink(int id) {
  auto& sinks = State().sinks;
  std::erase_if(sinks, [id](const SinkEntry& e) { return e.id == id; });
}

void Log::SetConsoleEnabled(bool enabled) { State().console = enabled; }

LogCapture::LogCapture() {
  sink_ = Log::AddSink([this](const LogLine& line) { lines_.push_back(line); });
}

LogCapture::~LogCapture() { Log::RemoveSink(sink_); }

bool LogCapture::Contains(std::string_view fragment) const {
  return std::any_of(lines_.begin(), lines_.end(),
                     [&](const LogLine& l) { return l.text.find(fragment) != std::string::npos; });
}

int LogCapture::Count(LogLevel level) const {
  return static_cast<int>(std::count_if(lines_.begin(), lines_.end(),
                                        [&](const LogLine& l) { return l.level == level; }));
}

}  // namespace tarmac
