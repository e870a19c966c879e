// Log console: information, warning, error and exception lines, with rich-text markup such as
// <color=#f80>...</color> passed through untouched. Messages go to every installed sink; the
// default sink writes to standard error natively and to the browser console on the web.
// One thread (the engine's). Sinks are owned by the log; a capture removes itself when it ends.
//
//   tarmac::Log::Warning("save file damaged: " + name);
//   tarmac::Log::Info({plane.name(), " passed ", gate.name()});  // pieces: no string is built
//   tarmac::LogCapture capture;               // tests: collects lines while alive
//   EXPECT_TRUE(capture.Contains("damaged"));
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace tarmac {

enum class LogLevel { Info, Warning, Error, Exception };

// `text` made safe to show on a terminal or console: control characters (C0, DEL and C1) as
// \u00XX and bytes that are not UTF-8 as \xNN; everything else, markup included, unchanged.
// The console sink writes every line through it; content problems too.
std::string PrintableText(std::string_view text);

std::string_view LogLevelName(LogLevel level);

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  using Sink = std::function<void(const LogLine&)>;

  static void Info(std::string_view text) { Write(LogLevel::Info, text); }
  static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  static void Error(std::string_view text) { Write(LogLevel::Error, text); }
  static void Exception(std::string_view text) { Write(LogLevel::Exception, text); }
  static void Write(LogLevel level, std::string_view text);
  // The same with the text given in pieces, joined in a buffer the log keeps (lines written in
  // play allocate nothing once the buffer has grown).
  static void Info(std::initializer_list<std::string_view> pieces) { Write(LogLevel::Info, pieces); }
  static void Write(LogLevel level, std::initializer_list<std::string_view> pieces);

  // Returns an id for RemoveSink. The default console sink is installed at start.
  static int AddSink(Sink sink);
  static void RemoveSink(int id);
  // Silences the default console sink (tests and the tool's --quiet); captures still receive lines.
  static void SetConsoleEnabled(bool enabled);
};

// Collects every line written while it is alive.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogLine>& Lines() const { return lines_; }
  bool Contains(std::string_view fragment) const;
  int Count(LogLevel level) const;
  void Clear() { lines_.clear(); }

 private:
  std::vector<LogLine> lines_;
  int sink_ = 0;
};

}  // namespace tarmac
