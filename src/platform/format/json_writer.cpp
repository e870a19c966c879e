/*
 * Appends numbers and strings to the output as JSON text. Numbers take a short path when they are
 * whole and small enough, and otherwise go through snprintf. Strings are scanned byte by byte:
 * ASCII is escaped where needed, and longer sequences are copied only after Utf8Length has
 * accepted them.
 */
#include "platform/format/json_writer.h"

#include <cmath>
#include <cstdio>

namespace tarmac {
namespace {

// The length of the valid UTF-8 sequence starting at s[i], or 0.
size_t Utf8Length(std::string_view s, size_t i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  size_t len;
  unsigned cp;
  // C0 and C1 are left out because they could only start overlong forms of ASCII, and F5 upward
  // because they would exceed U+10FFFF.
  if (c >= 0xC2 && c <= 0xDF) len = 2, cp = c & 0x1F;
  else if (c >= 0xE0 && c <= 0xEF) len = 3, cp = c & 0x0F;
  else if (c >= 0xF0 && c <= 0xF4) len = 4, cp = c & 0x07;
  else return 0;
  if (i + len > s.size()) return 0;
  for (size_t k = 1; k < len; ++k) {
    unsigned char d = static_cast<unsigned char>(s[i + k]);
    if ((d & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (d & 0x3F);
  }
  // Rejects overlong forms (E0 80 80 decodes to 0, below 0x800), UTF-16 surrogates and values past
  // the Unicode range.
  if ((len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
    return 0;
  return len;
}

}  // namespace

void JsonWriter::Int(std::int64_t v) { out_ += std::to_string(v); }

void JsonWriter::UInt(std::uint64_t v) { out_ += std::to_string(v); }

void JsonWriter::Number(double v, int significantDigits) {
  if (!std::isfinite(v)) {
    Null();
    return;
  }
  if (v == 0) {
    out_.push_back('0');
    return;
  }
  // Whole numbers that %g would write in plain digits anyway (counts, flags, scales of 1) skip
  // the formatter.
  static constexpr double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4,  1e5,  1e6,  1e7,  1e8,
                                      1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17};
  // The clamp keeps the index inside kPow10 and the text inside buf.
  if (significantDigits < 1) significantDigits = 1;
  if (significantDigits > 17) significantDigits = 17;
  // With 7 digits, 1234567 is written as it stands, while 12345678 goes to %g and becomes
  // 1.234568e+07. The largest bound, 1e17, fits a long long.
  if (std::fabs(v) < kPow10[significantDigits] && v == std::floor(v)) {
    out_ += std::to_string(static_cast<long long>(v));
    return;
  }
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.*g", significantDigits, v);
  out_ += buf;
}

void JsonWriter::String(std::string_view s) {
  out_.push_back('"');
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      switch (c) {
        case '"': out_ += "\\\""; break;
        case '\\': out_ += "\\\\"; break;
        case '\n': out_ += "\\n"; break;
        case '\r': out_ += "\\r"; break;
        case '\t': out_ += "\\t"; break;
        default:
          if (c < 0x20 || c == 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out_ += buf;
          } else {
            out_.push_back(static_cast<char>(c));
          }
      }
      i++;
      continue;
    }
    size_t len = Utf8Length(s, i);
    if (len == 0) {
      out_ += "\xEF\xBF\xBD";  // U+FFFD for a byte that starts no valid sequence
      // Skips one byte only, so valid text after a broken sequence survives: E2 82 41 gives two
      // replacement characters and then "A".
      i++;
    } else {
      out_.append(s.substr(i, len));
      i += len;
    }
  }
  out_.push_back('"');
}

std::string JsonQuoted(std::string_view s) {
  JsonWriter w;
  w.String(s);
  return w.Take();
}

}  // namespace tarmac
