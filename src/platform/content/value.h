// A value read from a content file: the loader's own JSON tree, so that only the parser
// (value.cpp) compiles the JSON library. Objects keep their keys in file order. Owned by the
// document it was read from; move-only. Also: how values are quoted in problem messages, and
// reading the plain field kinds (numbers, vectors, colours, rotations, operation arguments).
// Internal to the content loader; one thread.
//
//   ContentValue v;
//   if (ParseContent(text, file, v, problems)) for (auto& [key, val] : v.members()) ...;
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content/problem.h"
#include "platform/core/operation.h"
#include "platform/math/color.h"
#include "platform/math/quaternion.h"

namespace tarmac {

struct ContentMember;

class ContentValue {
 public:
  enum class Kind : std::uint8_t { Null, Bool, Integer, Unsigned, Float, String, List, Object };

  ContentValue() = default;
  ~ContentValue();  // frees nested values without recursing
  ContentValue(ContentValue&& other) noexcept;
  ContentValue& operator=(ContentValue&& other) noexcept;
  ContentValue(const ContentValue&) = delete;
  ContentValue& operator=(const ContentValue&) = delete;

  static ContentValue Bool(bool b);
  static ContentValue Integer(std::int64_t i);
  static ContentValue Unsigned(std::uint64_t u);
  static ContentValue Float(double d);
  static ContentValue String(std::string s);
  static ContentValue List();
  static ContentValue Object();

  Kind kind() const { return kind_; }
  bool IsNull() const { return kind_ == Kind::Null; }
  bool IsBool() const { return kind_ == Kind::Bool; }
  bool IsNumber() const { return kind_ == Kind::Integer || kind_ == Kind::Unsigned || kind_ == Kind::Float; }
  bool IsInteger() const { return kind_ == Kind::Integer || kind_ == Kind::Unsigned; }
  bool IsUnsigned() const { return kind_ == Kind::Unsigned; }
  bool IsFloat() const { return kind_ == Kind::Float; }
  bool IsString() const { return kind_ == Kind::String; }
  bool IsList() const { return kind_ == Kind::List; }
  bool IsObject() const { return kind_ == Kind::Object; }

  bool boolean() const { return number_.b; }
  std::int64_t integer() const { return number_.i; }           // Integer
  std::uint64_t unsignedInteger() const { return number_.u; }  // Unsigned
  double number() const;                                       // any number, as a double
  const std::string& string() const { return text_; }

  // Lists: the entries; objects: the number of members.
  size_t size() const;
  const ContentValue& operator[](size_t i) const { return items_[i]; }
  const std::vector<ContentValue>& items() const { return items_; }
  const std::vector<ContentMember>& members() const { return members_; }
  // The member named `key`, or null.
  const ContentValue* Find(std::string_view key) const;

  // Building (the parser).
  std::vector<ContentValue>& mutableItems() { return items_; }
  std::vector<ContentMember>& mutableMembers() { return members_; }

 private:
  Kind kind_ = Kind::Null;
  union {
    bool b;
    std::int64_t i;
    std::uint64_t u;
    double d;
  } number_{};
  std::string text_;
  std::vector<ContentValue> items_;
  std::vector<ContentMember> members_;
};

struct ContentMember {
  std::string key;
  ContentValue value;
};

inline size_t ContentValue::size() const { return kind_ == Kind::Object ? members_.size() : items_.size(); }

// Parses content text (JSON with comments) into `out`; on malformed text or a key given twice
// in one object, adds the problems (for `file`) and returns false.
bool ParseContent(std::string_view text, const std::string& file, ContentValue& out,
                  std::vector<ContentProblem>& problems);

// A number as the JSON writer prints it ("3.5", "3.0", "1e+300").
std::string FormatNumber(double d);

// ---------------------------------------------------------------- writing and quoting values

// Compact JSON of `v` (numbers and escapes as the JSON library writes them); with a `limit`,
// it stops once longer than that, the start of an excerpt.
std::string WriteJson(const ContentValue& v, size_t limit = std::string::npos);

// A short excerpt of a value, as compact JSON, cut at 48 characters.
std::string Snippet(const ContentValue& v);
// "got a string (\"x\")", "got a list", ...
std::string Got(const ContentValue& v);
// A name or string from content, cut to 64 bytes ("...") for a message; Quote adds '...'.
std::string Excerpt(std::string_view s);
std::string Quote(std::string_view s);
std::string JoinNames(const std::vector<std::string>& names, size_t max = 12);
std::string ArgKindName(OpArgKind k);

// ---------------------------------------------------------------- plain field values

// Each reads `v` into `out`, or says why not in `why`.
bool ReadInt(const ContentValue& v, int& out, std::string& why);
bool ReadFloat(const ContentValue& v, float& out, std::string& why);
bool ReadFloats(const ContentValue& v, size_t n, float* out, std::string& why, const char* what);
bool ReadColor(const ContentValue& v, Color& out, std::string& why);
bool ReadQuaternion(const ContentValue& v, Quaternion& out, std::string& why);
// A fixed argument of an event target, of the operation's kind.
bool ReadArg(const ContentValue& v, OpArgKind kind, OpArg& out, std::string& why);

}  // namespace tarmac
