#include "platform/core/log.h"

#include <algorithm>
#include <cstdio>
#include <memory>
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
  // Each sink kept on its own (it stays put while it runs, whatever it adds); removed ones
  // (id 0) go once no line is being written.
  std::vector<std::unique_ptr<SinkEntry>> sinks;
  int nextId = 1;
  bool console = true;
  int writing = 0;  // lines being written (a sink may write one)
  LogLine line;     // the line being written at the outermost level, kept for its buffer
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

namespace {

void EraseRemoved(LogState& state) {
  std::erase_if(state.sinks, [](const std::unique_ptr<SinkEntry>& e) { return e->id == 0; });
}

void Deliver(LogState& state, const LogLine& line) {
  if (state.console) WriteConsole(line);
  // A sink may add or remove sinks while called: those added wait for the next line, those
  // removed are not called again, and each runs from where it is kept (erased only afterwards).
  state.writing++;
  const size_t n = state.sinks.size();
  for (size_t i = 0; i < n; ++i) {
    SinkEntry& entry = *state.sinks[i];
    if (entry.id != 0) entry.sink(line);
  }
  if (--state.writing == 0) EraseRemoved(state);
}

}  // namespace

void Log::Write(LogLevel level, std::string_view text) { Write(level, {text}); }

void Log::Write(LogLevel level, std::initializer_list<std::string_view> pieces) {
  LogState& state = State();
  if (state.writing > 0) {  // a sink writing a line of its own
    LogLine nested{level, {}};
    for (std::string_view p : pieces) nested.text += p;
    Deliver(state, nested);
    return;
  }
  state.line.level = level;
  state.line.text.clear();
  for (std::string_view p : pieces) state.line.text += p;
  Deliver(state, state.line);
}

int Log::AddSink(Sink sink) {
  LogState& state = State();
  int id = state.nextId++;
  state.sinks.push_back(std::make_unique<SinkEntry>(SinkEntry{id, std::move(sink)}));
  return id;
}

void Log::RemoveSink(int id) {
  LogState& state = State();
  for (auto& e : state.sinks)
    if (e->id == id) e->id = 0;
  if (state.writing == 0) EraseRemoved(state);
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
