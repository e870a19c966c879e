// A JSON text writer: appends values to one string, escaping strings and writing numbers the
// same way everywhere the engine and the tool write JSON (the JSON view, the tool's summaries).
// Strings are escaped for JSON ('"', '\\', control characters as \uXXXX) and any byte that starts
// no valid UTF-8 sequence becomes U+FFFD, so text from content or saves always yields valid JSON.
// The writer adds no separators of its own: callers write ',' ':' '[' '{' with Char or Raw.
//
//   JsonWriter w;
//   w.Char('{'), w.String("fps"), w.Char(':'), w.Number(59.94), w.Char('}');
//   std::string text = w.Take();
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tarmac {

class JsonWriter {
 public:
  void Reserve(size_t bytes) { out_.reserve(bytes); }
  void Raw(std::string_view text) { out_.append(text); }  // already JSON
  void Char(char c) { out_.push_back(c); }
  // Writes ',' before every item but the first of a list.
  void Separator(bool& first) {
    if (!first) out_.push_back(',');
    first = false;
  }
  void Null() { out_ += "null"; }
  void Bool(bool b) { out_ += b ? "true" : "false"; }
  void Int(std::int64_t v);
  void UInt(std::uint64_t v);
  // At most `significantDigits` significant digits, shortest form (as %g: 12.5, 1e+12); NaN and
  // infinities, which JSON cannot hold, as null.
  void Number(double v, int significantDigits = 7);
  void String(std::string_view s);

  const std::string& text() const { return out_; }
  std::string Take() { return std::move(out_); }

 private:
  std::string out_;
};

// `s` as one JSON string, quoted and escaped as JsonWriter::String does.
std::string JsonQuoted(std::string_view s);

}  // namespace tarmac
