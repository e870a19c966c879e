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
  std::string text = std::string(LogLevelName(line.level)) + ": " + PrintableText(line.text);
  switch (line.level) {
    case LogLevel::Info: emscripten_log(EM_LOG_CONSOLE, "%s", text.c_str()); break;
    case LogLevel::Warning: emscripten_log(EM_LOG_CONSOLE | EM_LOG_WARN, "%s", text.c_str()); break;
    default: emscripten_log(EM_LOG_CONSOLE | EM_LOG_ERROR, "%s", text.c_str()); break;
  }
#else
  std::fprintf(stderr, "[%s] %s\n", std::string(LogLevelName(line.level)).c_str(), PrintableText(line.text).c_str());
#endif
}

// The length of the UTF-8 sequence starting at s[i] (1 to 4), or 0 when it is not one.
size_t Utf8Length(std::string_view s, size_t i) {
  auto at = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  auto cont = [&](size_t k) { return k < s.size() && (at(k) & 0xC0) == 0x80; };
  unsigned char c = at(i);
  if (c < 0x80) return 1;
  if (c >= 0xC2 && c <= 0xDF) return cont(i + 1) ? 2 : 0;
  if (c >= 0xE0 && c <= 0xEF) {
    if (!cont(i + 1) || !cont(i + 2)) return 0;
    if (c == 0xE0 && at(i + 1) < 0xA0) return 0;  // overlong
    if (c == 0xED && at(i + 1) >= 0xA0) return 0;  // surrogates
    return 3;
  }
  if (c >= 0xF0 && c <= 0xF4) {
    if (!cont(i + 1) || !cont(i + 2) || !cont(i + 3)) return 0;
    if (c == 0xF0 && at(i + 1) < 0x90) return 0;
    if (c == 0xF4 && at(i + 1) >= 0x90) return 0;
    return 4;
  }
  return 0;
}

}  // namespace

std::string PrintableText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  char buf[8];
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const size_t n = Utf8Length(text, i);
    if (n == 0) {
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
      i++;
    } else if (c < 0x20 || c == 0x7F || (n == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0)) {
      const unsigned code = n == 1 ? c : static_cast<unsigned char>(text[i + 1]);  // C1: U+0080 to U+009F
      std::snprintf(buf, sizeof buf, "\\u%04x", code);
      out += buf;
      i += n;
    } else {
      out.append(text.substr(i, n));
      i += n;
    }
  }
  return out;
}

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
