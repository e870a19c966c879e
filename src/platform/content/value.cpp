// Content values: parsed from text (the one place that compiles the JSON library: its event
// parser builds the loader's own tree directly, and a key given twice in one object is reported
// instead of silently keeping the last value), quoted in problem messages, and set on the
// fields they name through the registry's field descriptions (plain values, lists, records;
// references and events are resolved in resolve.cpp).
#include "platform/content/value.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "platform/content/session.h"
#include "platform/format/json_writer.h"

namespace tarmac {


// ---------------------------------------------------------------- the value

ContentValue::~ContentValue() {
  // Values with nothing inside, such as plain ones and moved-from ones, return here before any
  // work. The loop below relies on it: each value it drops has had its lists cleared, so its own
  // destructor ends at this test.
  if (items_.empty() && members_.empty()) return;
  // Deeply nested content must not recurse once per level: nested values are moved out into
  // one flat list and freed from there.
  std::vector<ContentValue> pending;
  // Tells which values must be moved out first. A number or an empty list can be destroyed where
  // it is, as its destructor returns at once; only values that hold others would start another
  // round.
  auto nested = [](const ContentValue& v) { return !v.items_.empty() || !v.members_.empty(); };
  // Values without values inside go with their list; only the others are moved out first.
  auto takeChildren = [&](ContentValue& v) {
    for (auto& item : v.items_)
      if (nested(item)) pending.push_back(std::move(item));
    for (auto& m : v.members_)
      if (nested(m.value)) pending.push_back(std::move(m.value));
    v.items_.clear();
    v.members_.clear();
  };
  // Trace for [[[1]]]: the outer list hands its inner list to `pending`, the loop pops that one
  // and hands over the innermost, and the 1 goes with its list. The call depth stays the same
  // however deep the content nests; only `pending` grows, and with the number of containers
  // waiting, not with the depth of the stack.
  takeChildren(*this);
  while (!pending.empty()) {
    // The value must leave `pending` before takeChildren runs, because takeChildren pushes to the
    // same vector and may relocate its elements.
    ContentValue v = std::move(pending.back());
    pending.pop_back();
    takeChildren(v);
  }
}

// Being noexcept matters: std::vector then moves its elements when it grows. The source is left as
// a null with no children, so a reader sees a consistent value and its destructor has nothing to
// do.
ContentValue::ContentValue(ContentValue&& other) noexcept
    : kind_(other.kind_),
      number_(other.number_),
      text_(std::move(other.text_)),
      items_(std::move(other.items_)),
      members_(std::move(other.members_)) {
  other.kind_ = Kind::Null;
}

ContentValue& ContentValue::operator=(ContentValue&& other) noexcept {
  if (this == &other) return *this;
  // `old` takes over the previous content and frees it on return through the flattening
  // destructor. Because it lives until then, assigning a value from one of its own descendants
  // also works: `other` is still alive inside `old` while its parts are moved out.
  ContentValue old(std::move(*this));  // freed without recursing
  kind_ = other.kind_;
  number_ = other.number_;
  text_ = std::move(other.text_);
  items_ = std::move(other.items_);
  members_ = std::move(other.members_);
  other.kind_ = Kind::Null;
  return *this;
}

// The named constructors below set the kind together with the one member of `number_` that belongs
// to it; readers must check the kind before they pick a member.
ContentValue ContentValue::Bool(bool b) {
  ContentValue v;
  v.kind_ = Kind::Bool;
  v.number_.b = b;
  return v;
}
ContentValue ContentValue::Integer(std::int64_t i) {
  ContentValue v;
  v.kind_ = Kind::Integer;
  v.number_.i = i;
  return v;
}
ContentValue ContentValue::Unsigned(std::uint64_t u) {
  ContentValue v;
  v.kind_ = Kind::Unsigned;
  v.number_.u = u;
  return v;
}
ContentValue ContentValue::Float(double d) {
  ContentValue v;
  v.kind_ = Kind::Float;
  v.number_.d = d;
  return v;
}
ContentValue ContentValue::String(std::string s) {
  ContentValue v;
  v.kind_ = Kind::String;
  v.text_ = std::move(s);
  return v;
}
ContentValue ContentValue::List() {
  ContentValue v;
  v.kind_ = Kind::List;
  return v;
}
ContentValue ContentValue::Object() {
  ContentValue v;
  v.kind_ = Kind::Object;
  return v;
}

// Lossy for large integers: a double holds whole numbers exactly only up to 2^53. ReadInt
// therefore reads integers through their own accessors. Kinds that are not numbers give 0, so
// callers test the kind first.
double ContentValue::number() const {
  switch (kind_) {
    case Kind::Integer: return static_cast<double>(number_.i);
    case Kind::Unsigned: return static_cast<double>(number_.u);
    case Kind::Float: return number_.d;
    default: return 0;
  }
}

// A linear scan that returns the first match. The pointer leads into `members_` and is good only
// until that list changes; null means the key is absent, while a key given as null returns a
// pointer to a null value.
const ContentValue* ContentValue::Find(std::string_view key) const {
  for (auto& m : members_)
    if (m.key == key) return &m.value;
  return nullptr;
}

// ---------------------------------------------------------------- quoting values in messages

namespace {

constexpr size_t kSnippetMax = 48;

// A JSON string literal (format/json_writer.h), of at most the part of `s` that fits before
// `out` passes `limit`: an excerpt never copies a long string whole.
void AppendEscaped(std::string& out, std::string_view s, size_t limit) {
  JsonWriter w;
  // One byte more than what is left, so a cut string still pushes `out` past the limit, which is
  // how Snippet learns that something was dropped. With limit 48 and 40 bytes written, room is 9:
  // 49 bytes, plus the quotes.
  const size_t room = out.size() > limit ? 0 : limit - out.size() + 1;
  w.String(s.substr(0, std::min(s.size(), room)));
  out += w.text();
}

// Compact JSON, stopping once `out` is past `limit`: for an excerpt, the walk never goes deeper
// than the excerpt is long (and a file nests 256 levels at most).
void AppendCompact(std::string& out, const ContentValue& v, size_t limit) {
  // Recursion ends here once the limit is passed. Closing brackets are still added by the callers
  // up the stack, so the result can be somewhat longer than `limit`; length above the limit is the
  // sign of a cut, not an error.
  if (out.size() > limit) return;
  switch (v.kind()) {
    case ContentValue::Kind::Null: out += "null"; return;
    case ContentValue::Kind::Bool: out += v.boolean() ? "true" : "false"; return;
    case ContentValue::Kind::Integer: out += std::to_string(v.integer()); return;
    case ContentValue::Kind::Unsigned: out += std::to_string(v.unsignedInteger()); return;
    case ContentValue::Kind::Float: out += FormatNumber(v.number()); return;
    case ContentValue::Kind::String: AppendEscaped(out, v.string(), limit); return;
    case ContentValue::Kind::List:
      out += '[';
      // The size test stops a list of thousands of items after the few that fit, so the cost of a
      // message depends on the limit and not on the file.
      for (size_t i = 0; i < v.size() && out.size() <= limit; ++i) {
        if (i) out += ',';
        AppendCompact(out, v[i], limit);
      }
      out += ']';
      return;
    case ContentValue::Kind::Object: {
      out += '{';
      bool first = true;
      for (auto& m : v.members()) {
        if (out.size() > limit) break;
        if (!first) out += ',';
        first = false;
        AppendEscaped(out, m.key, limit);
        out += ':';
        AppendCompact(out, m.value, limit);
      }
      out += '}';
      return;
    }
  }
}

}  // namespace

std::string WriteJson(const ContentValue& v, size_t limit) {
  std::string s;
  AppendCompact(s, v, limit);
  return s;
}

// A result of up to 48 bytes is kept whole; a longer one becomes its first 45 bytes plus three
// dots, 48 again.
std::string Snippet(const ContentValue& v) {
  std::string s = WriteJson(v, kSnippetMax);
  if (s.size() > kSnippetMax) s = s.substr(0, kSnippetMax - 3) + "...";
  return s;
}

// Second half of the "expected ..., got ..." messages. It names the kind in the words of the
// content author, so both integer kinds read the same, and quotes the value where that helps.
std::string Got(const ContentValue& v) {
  switch (v.kind()) {
    case ContentValue::Kind::Null: return "got null";
    case ContentValue::Kind::Bool: return "got a bool (" + Snippet(v) + ")";
    case ContentValue::Kind::Integer:
    case ContentValue::Kind::Unsigned: return "got an integer (" + Snippet(v) + ")";
    case ContentValue::Kind::Float: return "got a number (" + Snippet(v) + ")";
    case ContentValue::Kind::String: return "got a string (" + Snippet(v) + ")";
    case ContentValue::Kind::List: return "got a list";
    case ContentValue::Kind::Object: return "got an object (" + Snippet(v) + ")";
  }
  return "got " + Snippet(v);
}

std::string Excerpt(std::string_view s) {
  constexpr size_t kMax = 64;
  if (s.size() <= kMax) return std::string(s);
  // `s[cut]` is the first byte dropped. If it is a UTF-8 continuation byte (10xxxxxx), the cut
  // moves back to the start of that character: with a two-byte character at bytes 60 and 61, cut
  // goes from 61 to 60 and the whole character is left out.
  size_t cut = kMax - 3;
  while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) cut--;  // not inside a character
  return std::string(s.substr(0, cut)) + "...";
}

std::string Quote(std::string_view s) { return "'" + Excerpt(s) + "'"; }

// Joins at most `max` names and marks the rest with dots: three names a, b, c with a max of 2 give
// "a, b, ...".
std::string JoinNames(const std::vector<std::string>& names, size_t max) {
  std::string out;
  for (size_t i = 0; i < names.size() && i < max; ++i) out += (i ? ", " : "") + names[i];
  if (names.size() > max) out += ", ...";
  return out;
}

std::string ArgKindName(OpArgKind k) {
  switch (k) {
    case OpArgKind::None: return "nothing";
    case OpArgKind::Bool: return "a bool";
    case OpArgKind::Int: return "an int";
    case OpArgKind::Float: return "a float";
    case OpArgKind::String: return "a string";
  }
  return "nothing";
}

// ---------------------------------------------------------------- plain field values

bool ReadInt(const ContentValue& v, int& out, std::string& why) {
  // `out` is written only on success, here and in the other plain readers except ReadFloats; on
  // failure `why` holds the message. The range is tested on the 64-bit value, before the cast
  // could change it.
  if (v.kind() == ContentValue::Kind::Integer) {
    std::int64_t i = v.integer();
    if (i < INT32_MIN || i > INT32_MAX) {
      why = "out of range for a 32-bit int (" + Snippet(v) + ")";
      return false;
    }
    out = static_cast<int>(i);
    return true;
  }
  // The JSON library hands over non-negative whole numbers as unsigned, so this is the usual path
  // for a plain 5; the branch above takes negative ones.
  if (v.IsUnsigned()) {
    std::uint64_t u = v.unsignedInteger();
    if (u > static_cast<std::uint64_t>(INT32_MAX)) {
      why = "out of range for a 32-bit int (" + Snippet(v) + ")";
      return false;
    }
    out = static_cast<int>(u);
    return true;
  }
  if (v.IsFloat()) {
    double d = v.number();
    // A float is accepted when it is a whole number that fits: 3.0 and 1e3 pass, 3.5 does not. The
    // range must be tested before the cast, since converting an out-of-range double to int is
    // undefined. A whole number outside the range ends up with the "expected an integer" message.
    if (std::isfinite(d) && std::floor(d) == d && d >= INT32_MIN && d <= INT32_MAX) {
      out = static_cast<int>(d);
      return true;
    }
  }
  why = "expected an integer, " + Got(v);
  return false;
}

bool ReadFloat(const ContentValue& v, float& out, std::string& why) {
  if (!v.IsNumber()) {
    why = "expected a number, " + Got(v);
    return false;
  }
  double d = v.number();
  // Checked while still a double, because converting a value beyond the float range is undefined.
  // Values within it are rounded to the nearest precision a float has, without a message.
  if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) {
    why = "out of range for a 32-bit float (" + Snippet(v) + ")";
    return false;
  }
  out = static_cast<float>(d);
  return true;
}

// Elements are written as they are read, so after a failure `out` may hold some new values. The
// callers here pass a local array and copy it to the field only on success. `what` names the
// expected shape and appears only when the shape is wrong; a bad element gets ReadFloat's message
// instead.
bool ReadFloats(const ContentValue& v, size_t n, float* out, std::string& why, const char* what) {
  if (!v.IsList() || v.size() != n) {
    why = std::string("expected ") + what + ", " + (v.IsList() ? "got a list of " + std::to_string(v.size()) : Got(v));
    return false;
  }
  for (size_t i = 0; i < n; ++i)
    if (!ReadFloat(v[i], out[i], why)) return false;
  return true;
}

namespace {
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

bool ReadColor(const ContentValue& v, Color& out, std::string& why) {
  if (v.IsString()) {
    const std::string& s = v.string();
    if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
      // Alpha starts at 1 and stays so when only three components are given, in the string form as
      // in the list form.
      float c[4] = {1, 1, 1, 1};
      bool ok = true;
      // Each round takes two hex digits after the '#'. For "#ff8000" i runs 0 to 2 and gives
      // 255/255 = 1, 128/255 = about 0.502 and 0; with nine characters a fourth round reads alpha
      // from s[7] and s[8].
      for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
        int hi = HexDigit(s[1 + i * 2]), lo = HexDigit(s[2 + i * 2]);
        if (hi < 0 || lo < 0)
          ok = false;
        else
          c[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
      }
      if (ok) {
        out = {c[0], c[1], c[2], c[3]};
        return true;
      }
    }
    why = "expected a colour \"#rrggbb\" or \"#rrggbbaa\", " + Got(v);
    return false;
  }
  if (!v.IsList() || (v.size() != 3 && v.size() != 4)) {
    why = "expected a colour [r, g, b] or [r, g, b, a] (0 to 1) or \"#rrggbb\", " + Got(v);
    return false;
  }
  float c[4] = {1, 1, 1, 1};
  for (size_t i = 0; i < v.size(); ++i) {
    if (!ReadFloat(v[i], c[i], why)) return false;
    // Values above 1 are refused rather than clamped, since they usually mean a colour written in
    // 0-255 steps, and the message says how to write that.
    if (c[i] < 0 || c[i] > 1) {
      why = "colour components go from 0 to 1 (got " + Snippet(v[i]) + "); write 0-255 colours as \"#rrggbb\"";
      return false;
    }
  }
  out = {c[0], c[1], c[2], c[3]};
  return true;
}

bool ReadQuaternion(const ContentValue& v, Quaternion& out, std::string& why) {
  if (v.IsList() && v.size() == 3) {
    float e[3];
    if (!ReadFloats(v, 3, e, why, "")) return false;
    out = Quaternion::Euler(e[0], e[1], e[2]);
    return true;
  }
  if (v.IsList() && v.size() == 4) {
    float q[4];
    if (!ReadFloats(v, 4, q, why, "")) return false;
    // Summed in double: the square of a large float would overflow a float but fits here. The test
    // is written as !(len > 1e-6) so that it would also catch a NaN; it refuses lengths too close
    // to zero to give a direction, not just exact zeros.
    double len = std::sqrt(double(q[0]) * q[0] + double(q[1]) * q[1] + double(q[2]) * q[2] + double(q[3]) * q[3]);
    if (!(len > 1e-6) || !std::isfinite(len)) {
      why = "a rotation [x, y, z, w] must not be all zeros";
      return false;
    }
    // Content need not give a unit quaternion; it is normalised before it is stored.
    out = Quaternion(q[0], q[1], q[2], q[3]).Normalized();
    return true;
  }
  why = "expected Euler angles in degrees [x, y, z] (or a quaternion [x, y, z, w]), " + Got(v);
  return false;
}

// The operation's declared kind decides, not the kind of the value: a 3 is stored as an int for
// Int and as a float for Float. Int and Float go through typed locals, so a bad value leaves `out`
// untouched. An operation without an argument refuses any value, null included.
bool ReadArg(const ContentValue& v, OpArgKind kind, OpArg& out, std::string& why) {
  switch (kind) {
    case OpArgKind::None: why = "remove the \"arg\""; return false;
    case OpArgKind::Bool:
      if (!v.IsBool()) {
        why = "expected a bool, " + Got(v);
        return false;
      }
      out = v.boolean();
      return true;
    case OpArgKind::Int: {
      int i;
      if (!ReadInt(v, i, why)) return false;
      out = i;
      return true;
    }
    case OpArgKind::Float: {
      float x;
      if (!ReadFloat(v, x, why)) return false;
      out = x;
      return true;
    }
    case OpArgKind::String:
      if (!v.IsString()) {
        why = "expected a string, " + Got(v);
        return false;
      }
      out = v.string();
      return true;
  }
  return false;
}

// ---------------------------------------------------------------- parsing

namespace {

using json = nlohmann::ordered_json;

// Objects with more keys than this check repeats with a hash set instead of a scan.
constexpr size_t kScanKeys = 16;

// Receives the parser's events and grows the tree in place. `open_` holds pointers to the
// containers not yet closed, outermost first. They stay valid because new values go only into the
// innermost one: the vector that holds an open container cannot grow until that container is
// closed and its pointer popped. Callbacks return true to go on; only parse_error stops the parse.
class TreeBuilder {
 public:
  explicit TreeBuilder(ContentValue& root) : root_(root) {}

  std::vector<std::string> duplicates;  // repeated keys, in file order
  // Set by parse_error.
  bool failed = false;
  bool positioned = false;  // a syntax error, with a byte position
  size_t position = 0;
  std::string what;

  // Plain values all go through Put, containers through Open and Close, so Slot alone decides
  // where a value lands.
  bool null() { return Put(ContentValue()); }
  bool boolean(bool b) { return Put(ContentValue::Bool(b)); }
  bool number_integer(json::number_integer_t i) { return Put(ContentValue::Integer(i)); }
  bool number_unsigned(json::number_unsigned_t u) { return Put(ContentValue::Unsigned(u)); }
  bool number_float(json::number_float_t d, const json::string_t&) { return Put(ContentValue::Float(d)); }
  bool string(json::string_t& s) { return Put(ContentValue::String(std::move(s))); }
  bool binary(json::binary_t&) { return true; }  // never produced by JSON text

  bool start_object(std::size_t) { return Open(ContentValue::Object()); }
  bool start_array(std::size_t) { return Open(ContentValue::List()); }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }

  bool key(json::string_t& k) {
    // A key arrives only inside an object, so the stack is not empty and its top is that object.
    Level& top = open_.back();
    auto& members = top.value->mutableMembers();
    bool repeated = false;
    if (top.keys) {
      repeated = !top.keys->insert(k).second;
    } else {
      repeated = std::any_of(members.begin(), members.end(), [&](const ContentMember& m) { return m.key == k; });
      // At the 17th key the set is built from the 16 members so far plus this one; from then on a
      // repeat is found by a failed insert. Small objects avoid the allocation, large ones a scan
      // that grows with each key.
      if (members.size() + 1 > kScanKeys) {
        top.keys = std::make_unique<std::unordered_set<std::string>>();
        for (auto& m : members) top.keys->insert(m.key);
        top.keys->insert(k);
      }
    }
    // A file with a repeated key is refused as a whole: both values may stay in the tree.
    if (repeated) duplicates.push_back(k);
    // The null is a placeholder that Slot() hands to the value coming next. `k` is moved from
    // here, so the duplicate check and its copy have to come first.
    members.push_back({std::move(k), ContentValue()});
    return true;
  }

  bool parse_error(std::size_t pos, const std::string&, const nlohmann::detail::exception& ex) {
    failed = true;
    // Syntax errors (1xx) carry a position; others (a number too large for a double) do not.
    positioned = ex.id >= 100 && ex.id < 200;
    position = pos;
    what = ex.what();
    return false;
  }

 private:
  struct Level {
    ContentValue* value;
    std::unique_ptr<std::unordered_set<std::string>> keys;  // large objects only
  };

  // Where the next value goes: the root, the end of the open list, or the last key's slot.
  ContentValue* Slot() {
    // An empty stack means the document's outermost value.
    if (open_.empty()) return &root_;
    ContentValue& top = *open_.back().value;
    if (top.IsList()) {
      // Appends an item on each call, so Slot() must be called exactly once per value.
      top.mutableItems().emplace_back();
      return &top.mutableItems().back();
    }
    return &top.mutableMembers().back().value;
  }

  bool Put(ContentValue v) {
    *Slot() = std::move(v);
    return true;
  }

  bool Open(ContentValue v) {
    // The pointer is taken after the slot exists, and the container is moved in before it is
    // pushed: later events fill the value in the tree, not the temporary `v`.
    ContentValue* slot = Slot();
    *slot = std::move(v);
    open_.push_back({slot, nullptr});
    return true;
  }

  bool Close() {
    // Drops only the pointer and the key set; the finished container stays in the tree.
    open_.pop_back();
    return true;
  }

  ContentValue& root_;
  std::vector<Level> open_;
};

}  // namespace

namespace {

// Before the JSON parser sees the text: a NUL anywhere, and lists and objects nested deeper
// than a file may nest, are problems at their line and column.
bool ScanText(std::string_view text, const std::string& file, std::vector<ContentProblem>& problems) {
  // Just enough of a lexer to know whether a bracket counts: those inside strings and comments do
  // not nest anything. Everything else about the syntax is left to the JSON parser. The scan stops
  // at the first problem.
  enum class In { Code, String, Escape, LineComment, BlockComment } in = In::Code;
  int depth = 0;
  int line = 1, column = 0;
  auto problem = [&](std::string message) {
    ContentProblem p;
    p.file = file;
    p.line = line;
    p.column = column;
    p.message = std::move(message);
    problems.push_back(std::move(p));
    return false;
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Position is updated before any check, so a problem names the character just read. The
    // newline itself sets column 0, which makes the first byte of the next line column 1; columns
    // count bytes.
    if (c == '\n') {
      line++;
      column = 0;
    } else {
      column++;
    }
    // Tested before the state is looked at, so it also applies within strings and comments.
    if (c == '\0') return problem("a NUL byte; content files are JSON text");
    switch (in) {
      case In::Code:
        if (c == '"') {
          in = In::String;
        } else if (c == '/' && i + 1 < text.size() && (text[i + 1] == '/' || text[i + 1] == '*')) {
          in = text[i + 1] == '/' ? In::LineComment : In::BlockComment;
          i++;
          column++;
        } else if (c == '[' || c == '{') {
          // Counted before the comparison, so depth equal to the limit passes and the next opening
          // bracket is reported at its own position.
          if (++depth > ContentLoader::kMaxFileDepth)
            return problem("lists and objects nest more than " + std::to_string(ContentLoader::kMaxFileDepth) +
                           " levels deep");
        } else if ((c == ']' || c == '}') && depth > 0) {
          // A surplus closing bracket does not take the depth below zero; the parser reports it as
          // a syntax error.
          depth--;
        }
        break;
      case In::String:
        if (c == '\\') in = In::Escape;
        else if (c == '"') in = In::Code;
        break;
      case In::Escape: in = In::String; break;
      case In::LineComment:
        if (c == '\n') in = In::Code;
        break;
      case In::BlockComment:
        if (c == '*' && i + 1 < text.size() && text[i + 1] == '/') {
          in = In::Code;
          i++;
          column++;
        }
        break;
    }
  }
  return true;
}

}  // namespace

bool ParseContent(std::string_view text, const std::string& file, ContentValue& out,
                  std::vector<ContentProblem>& problems) {
  // Returns true only when nothing was added to `problems`. After a scan or syntax problem `out`
  // is null; after repeated keys it still holds the full tree, though the result is false.
  out = ContentValue();
  // Runs first so that the depth limit holds for each tree built below, which bounds recursive
  // walks such as AppendCompact.
  if (!ScanText(text, file, problems)) return false;
  TreeBuilder builder(out);
  json::sax_parse(text.begin(), text.end(), &builder, nlohmann::detail::input_format_t::json, /*strict=*/true,
                  /*ignore_comments=*/true);
  if (builder.failed) {
    ContentProblem p;
    p.file = file;
    const std::string& what = builder.what;
    if (builder.positioned) {
      size_t end = std::min(builder.position, text.size());
      int line = 1, col = 0;
      for (size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
          line++;
          col = 0;
        } else {
          col++;
        }
      }
      p.line = line;
      // If the last byte counted was a newline, col is 0, and the problem goes to column 1 of the
      // next line.
      p.column = std::max(col, 1);
      // The library's text repeats the position as "at line ..., column ...: "; only what follows
      // is kept, as the problem carries its own line and column. If the pattern is not found, the
      // whole text is used.
      size_t at = what.find("column ");
      size_t colon = at == std::string::npos ? std::string::npos : what.find(": ", at);
      p.message = "malformed JSON: " + (colon == std::string::npos ? what : what.substr(colon + 2));
    } else {
      // Without a position, only the bracketed exception name in front is cut off, and the problem
      // names no line.
      size_t end = what.find("] ");
      p.message = "malformed JSON: " + (end == std::string::npos ? what : what.substr(end + 2));
    }
    problems.push_back(std::move(p));
    out = ContentValue();
    return false;
  }
  // One problem for each repeat, so a key given three times in an object is listed twice. The
  // parse has run to the end, so all repeats of the file are reported together.
  for (auto& k : builder.duplicates) {
    ContentProblem p;
    p.file = file;
    p.message = "the key " + Quote(k) + " appears twice in one object; give it once";
    problems.push_back(std::move(p));
  }
  return builder.duplicates.empty();
}

std::string FormatNumber(double d) {
  // JSON has no way to write infinity or NaN.
  if (!std::isfinite(d)) return "null";
  std::array<char, 64> buf{};
  // Writes digits that read back as the same double. The buffer is not null-terminated, so the
  // returned end gives the length.
  char* end = nlohmann::detail::to_chars(buf.data(), buf.data() + buf.size(), d);
  return std::string(buf.data(), end);
}

// ---------------------------------------------------------------- field values

namespace {

std::string UnknownField(const TypeInfo& type, const std::string& key) {
  std::vector<std::string> names;
  for (auto& f : type.fields) names.push_back(f.name);
  std::string msg = "unknown field " + Quote(key) + " of " + type.name;
  msg += names.empty() ? " (it has no content fields)" : " (its fields: " + JoinNames(names) + ")";
  return msg;
}

// Whether `v` nests lists and objects more than `levels` deep (the walk goes no deeper).
bool NestsDeeper(const ContentValue& v, int levels) {
  // Plain values add no level, but an empty list does. With levels = 2, [[1]] passes: the two
  // lists use up both levels and the 1 ends the walk. In [[[1]]] the third list arrives with
  // levels at 0 and gives true.
  if (!v.IsList() && !v.IsObject()) return false;
  if (levels == 0) return true;
  for (auto& item : v.items())
    if (NestsDeeper(item, levels - 1)) return true;
  for (auto& m : v.members())
    if (NestsDeeper(m.value, levels - 1)) return true;
  return false;
}

}  // namespace

void ContentLoader::Session::SetDocumentFields(ContentDoc& d) {
  // Components come first, in the order of `comps`, then the asset's own fields. The type name
  // starts the field names in problems, as in "Gate.speed" for a field speed of Gate.
  for (size_t i = 0; i < d.comps.size(); ++i) {
    // Copy: loading another file never touches this document's lists, but stay safe.
    ContentDoc::Comp c = d.comps[i];
    if (c.fields) SetFields(d, *c.type, *c.component, *c.fields, c.objectPath, c.type->name);
  }
  if (d.asset && d.assetType && d.assetFields)
    SetFields(d, *d.assetType, *d.asset, *d.assetFields, "", d.assetType->name);
}

void ContentLoader::Session::SetFields(ContentDoc& d, const TypeInfo& type, Object& owner, const ContentValue& fields,
                                       const std::string& path, const std::string& prefix) {
  for (auto& [key, val] : fields.members()) {
    std::string field = prefix + "." + Excerpt(key);
    const FieldInfo* f = type.FindField(key);
    // A registered field that has no address function is reported like an unknown one. Problems do
    // not stop the loop: the remaining fields are still set, so one load reports as much as it
    // can.
    if (!f || !f->address) {
      Report(d, path, field, UnknownField(type, key));
      continue;
    }
    // Has to come before SetValue, which calls itself once per level of lists and records.
    if (NestsDeeper(val, ContentLoader::kMaxValueDepth)) {
      Report(d, path, field,
             "the value nests lists and objects more than " + std::to_string(ContentLoader::kMaxValueDepth) +
                 " levels deep");
      continue;
    }
    SetValue(d, *f, f->address(owner), val, path, field);
  }
}

// `addr` must point to storage of the C++ type that `f.kind` stands for, as the casts below check
// nothing. A plain value that does not fit is reported and the field keeps what it had.
void ContentLoader::Session::SetValue(ContentDoc& d, const FieldInfo& f, void* addr, const ContentValue& v,
                                      const std::string& path, const std::string& field) {
  std::string why;
  auto fail = [&](std::string message) { Report(d, path, field, std::move(message)); };
  switch (f.kind) {
    case FieldKind::Bool:
      if (v.IsBool())
        *static_cast<bool*>(addr) = v.boolean();
      else
        fail("expected a bool, " + Got(v));
      return;
    case FieldKind::Int: {
      int i;
      if (ReadInt(v, i, why))
        *static_cast<int*>(addr) = i;
      else
        fail(why);
      return;
    }
    case FieldKind::Float: {
      float x;
      if (ReadFloat(v, x, why))
        *static_cast<float*>(addr) = x;
      else
        fail(why);
      return;
    }
    case FieldKind::Double:
      if (v.IsNumber() && std::isfinite(v.number())) *static_cast<double*>(addr) = v.number();
      else fail("expected a finite number, " + Got(v));
      return;
    case FieldKind::String:
      if (v.IsString())
        *static_cast<std::string*>(addr) = v.string();
      else
        fail("expected a string, " + Got(v));
      return;
    case FieldKind::Vector2: {
      float x[2];
      if (ReadFloats(v, 2, x, why, "[x, y]"))
        *static_cast<Vector2*>(addr) = {x[0], x[1]};
      else
        fail(why);
      return;
    }
    case FieldKind::Vector3: {
      float x[3];
      if (ReadFloats(v, 3, x, why, "[x, y, z]"))
        *static_cast<Vector3*>(addr) = {x[0], x[1], x[2]};
      else
        fail(why);
      return;
    }
    case FieldKind::Quaternion: {
      Quaternion q;
      if (ReadQuaternion(v, q, why))
        *static_cast<Quaternion*>(addr) = q;
      else
        fail(why);
      return;
    }
    case FieldKind::Color: {
      Color c;
      if (ReadColor(v, c, why))
        *static_cast<Color*>(addr) = c;
      else
        fail(why);
      return;
    }
    case FieldKind::Enum: {
      if (!v.IsString()) {
        fail("expected one of " + JoinNames(f.enumNames) + ", " + Got(v));
        return;
      }
      // The stored number is the name's index, so `enumNames` must be in the order of enumerators
      // counting from 0: with names Low and High, "High" stores 1. The comparison is exact,
      // including case.
      for (size_t i = 0; i < f.enumNames.size(); ++i) {
        if (f.enumNames[i] == v.string()) {
          int value = static_cast<int>(i);
          std::memcpy(addr, &value, sizeof value);  // enum fields are int-sized (field_info.h)
          return;
        }
      }
      fail("unknown value " + Snippet(v) + " (one of: " + JoinNames(f.enumNames, 64) + ")");
      return;
    }
    case FieldKind::ObjectRef:
    case FieldKind::ComponentRef:
    case FieldKind::AssetRef: SetRef(d, f, addr, v, path, field); return;
    case FieldKind::List: {
      if (!v.IsList()) {
        fail("expected a list, " + Got(v));
        return;
      }
      if (!f.element || !f.listResize) return;
      // The list is resized before any element is set, so elements are written into their final
      // places. One that fails is reported and keeps what the resize left there, and the others
      // are still set.
      f.listResize(addr, v.size());
      for (size_t i = 0; i < v.size(); ++i)
        SetValue(d, *f.element, f.listAt(addr, i), v[i], path, field + "[" + std::to_string(i) + "]");
      return;
    }
    case FieldKind::Record: {
      // Looked up by name for each value, since the field description holds only the record type's
      // name. A type that is registered but is not a record is refused too.
      const TypeInfo* rec = ComponentRegistry::Global().Find(f.refType);
      if (!rec || !rec->isRecord) {
        fail("the record type " + Quote(f.refType) + " is not registered");
        return;
      }
      if (!v.IsObject()) {
        fail("expected an object of " + rec->name + " fields, " + Got(v));
        return;
      }
      // Members are found through `recordMember`, from the record's own address, because a record
      // inside a component is not itself an owner object. Members that the content does not name
      // are left as they are.
      for (auto& [key, val] : v.members()) {
        const FieldInfo* sub = rec->FindField(key);
        if (!sub || !sub->recordMember) {
          Report(d, path, field + "." + Excerpt(key), UnknownField(*rec, key));
          continue;
        }
        // The key has matched a registered field name here, so it is given whole; an unknown key
        // above may be of any length and is shortened. Nested names build up this way, as in
        // "ObjectPooler.itemsToPool[0].objectToPool".
        SetValue(d, *sub, sub->recordMember(addr), val, path, field + "." + key);
      }
      return;
    }
    case FieldKind::Event: BindEvent(d, f, addr, v, path, field); return;
  }
}

}  // namespace tarmac
