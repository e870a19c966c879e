// Reading and editing JSON in tests: content files to break one field at a time, the view's
// JSON export to read back. The JSON library is compiled once, in content_edit.cpp (the test
// support library of each preset); test files never include it.
//
// A Json is a handle on one place in a document, as a reference is: copies share the document,
// assigning a value writes it into that place, and Copy() makes a detached document. A handle on
// an entry of a list is valid until entries are inserted into or erased from that list.
//
//   Json scene = Json::ReadFile(kFixtures + "/scenes/gates.scene.json");
//   ComponentFields(ObjectNamed(scene["objects"], "Gates"), "GateManager").Erase("moneyPanel");
//   loader.LoadSceneText(scene.Dump(), "gates.scene.json", into);
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace tarmac::testing {

class Json {
 public:
  Json();  // null
  Json(std::nullptr_t) : Json() {}
  Json(bool b);
  template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
  Json(T i) : Json(std::is_signed_v<T> ? FromInt(static_cast<std::int64_t>(i)) : FromUnsigned(static_cast<std::uint64_t>(i))) {}
  Json(double d);
  Json(const char* s);
  Json(std::string s);
  static Json Array(std::initializer_list<Json> items = {});
  static Json Object(std::initializer_list<std::pair<std::string, Json>> members = {});
  // JSON text (comments allowed); throws on malformed text.
  static Json Parse(std::string_view text);
  // A file's JSON text; throws when it cannot be read or parsed.
  static Json ReadFile(const std::string& path);

  Json(const Json&) = default;             // the same place
  Json& operator=(const Json& value);      // writes a copy of `value` into this place
  ~Json();

  // The member `key` of an object (added as null when missing, as on a null value), or entry
  // `i` of a list.
  Json operator[](std::string_view key) const;
  Json operator[](size_t i) const;
  Json operator[](int i) const { return (*this)[static_cast<size_t>(i)]; }
  // The entries of a list, or the values of an object's members.
  std::vector<Json> Items() const;
  size_t size() const;
  bool Has(std::string_view key) const;

  bool IsNull() const;
  bool IsArray() const;
  bool IsObject() const;
  bool IsString() const;
  double AsDouble() const;
  std::int64_t AsInt() const;
  std::string AsString() const;
  // The string member `key`, or `fallback` when it is missing or not a string.
  std::string StringAt(std::string_view key, std::string fallback = "") const;

  void Erase(std::string_view key) const;
  void Erase(size_t index) const;
  void Insert(size_t index, const Json& value) const;
  void PushBack(const Json& value) const;
  void SwapWith(const Json& other) const;  // exchanges the two places' values
  Json Copy() const;

  std::string Dump() const;  // compact JSON text
  friend bool operator==(const Json& a, const Json& b);
  friend void PrintTo(const Json& j, std::ostream* os);

 private:
  struct Document;
  static Json FromInt(std::int64_t i);
  static Json FromUnsigned(std::uint64_t u);
  Json(std::shared_ptr<Document> doc, void* at) : doc_(std::move(doc)), at_(at) {}

  std::shared_ptr<Document> doc_;
  void* at_;  // the place in the document
};

// The first object of the list `objects` named `name`; a failure (and a detached null) if none.
Json ObjectNamed(const Json& objects, std::string_view name);
// The "fields" of the first component of type `type` on `object`; a failure if none.
Json ComponentFields(const Json& object, std::string_view type);

}  // namespace tarmac::testing
