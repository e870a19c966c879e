/*
 * Gives tests handles for reading and editing nlohmann JSON in place. A handle shares ownership of
 * a whole document and points at one value in it; indexing and Items() return further handles into
 * the same tree, while the factories, Parse and Copy() start a new one. Reads and writes go
 * through At(), which turns the untyped pointer back into a JSON value. The two lookups at the end
 * build on these handles and report a test failure when nothing matches.
 */
#include "content_edit.h"

#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace tarmac::testing {

using nlohmann::json;

struct Json::Document {
  json root;
};

namespace {
json& At(void* at) { return *static_cast<json*>(at); }
}  // namespace

// Initialising at_ from doc_ relies on doc_ being declared first in the class.
Json::Json() : doc_(std::make_shared<Document>()), at_(&doc_->root) {}
Json::Json(bool b) : Json() { At(at_) = b; }
Json::Json(double d) : Json() { At(at_) = d; }
Json::Json(const char* s) : Json() { At(at_) = s; }
Json::Json(std::string s) : Json() { At(at_) = std::move(s); }
Json::~Json() = default;

Json Json::FromInt(std::int64_t i) {
  Json j;
  At(j.at_) = i;
  return j;
}

Json Json::FromUnsigned(std::uint64_t u) {
  Json j;
  At(j.at_) = u;
  return j;
}

Json Json::Array(std::initializer_list<Json> items) {
  Json j;
  At(j.at_) = json::array();
  // Items are copied in, so later edits through their handles do not reach the new list.
  for (const Json& item : items) At(j.at_).push_back(At(item.at_));
  return j;
}

Json Json::Object(std::initializer_list<std::pair<std::string, Json>> members) {
  Json j;
  At(j.at_) = json::object();
  for (const auto& [key, value] : members) At(j.at_)[key] = At(value.at_);
  return j;
}

Json Json::Parse(std::string_view text) {
  Json j;
  At(j.at_) = json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/true, /*ignore_comments=*/true);
  return j;
}

Json Json::ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::stringstream text;
  text << in.rdbuf();
  return Parse(text.str());
}

Json& Json::operator=(const Json& value) {
  // The copy is complete before the place is overwritten, so the source may lie inside it, as in j
  // = j["a"].
  if (at_ != value.at_) At(at_) = json(At(value.at_));
  return *this;
}

// const covers the handle, not the document: looking up a missing key adds it, so ask Has() first.
Json Json::operator[](std::string_view key) const { return Json(doc_, &At(at_)[std::string(key)]); }
// An index past the end grows the list with nulls: index 4 on two entries leaves five.
Json Json::operator[](size_t i) const { return Json(doc_, &At(at_)[i]); }

std::vector<Json> Json::Items() const {
  std::vector<Json> out;
  for (json& item : At(at_)) out.push_back(Json(doc_, &item));
  return out;
}

size_t Json::size() const { return At(at_).size(); }
bool Json::Has(std::string_view key) const { return At(at_).is_object() && At(at_).contains(key); }
bool Json::IsNull() const { return At(at_).is_null(); }
bool Json::IsArray() const { return At(at_).is_array(); }
bool Json::IsObject() const { return At(at_).is_object(); }
bool Json::IsString() const { return At(at_).is_string(); }
double Json::AsDouble() const { return At(at_).get<double>(); }
std::int64_t Json::AsInt() const { return At(at_).get<std::int64_t>(); }
std::string Json::AsString() const { return At(at_).get<std::string>(); }

std::string Json::StringAt(std::string_view key, std::string fallback) const {
  const json& j = At(at_);
  if (!j.is_object()) return fallback;
  // find() leaves the object unchanged when the key is missing, unlike operator[].
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : fallback;
}

void Json::Erase(std::string_view key) const { At(at_).erase(std::string(key)); }
void Json::Erase(size_t index) const { At(at_).erase(index); }
void Json::Insert(size_t index, const Json& value) const {
  json& list = At(at_);
  // The value is copied before entries shift, so it may come from this same list. An index equal
  // to the size appends.
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), json(At(value.at_)));
}
void Json::PushBack(const Json& value) const { At(at_).push_back(json(At(value.at_))); }
void Json::SwapWith(const Json& other) const { std::swap(At(at_), At(other.at_)); }

Json Json::Copy() const {
  Json j;
  At(j.at_) = At(at_);
  return j;
}

// Invalid UTF-8 is written as the replacement character instead of throwing.
std::string Json::Dump() const { return At(at_).dump(-1, ' ', false, json::error_handler_t::replace); }

bool operator==(const Json& a, const Json& b) { return At(a.at_) == At(b.at_); }

void PrintTo(const Json& j, std::ostream* os) { *os << j.Dump(); }

Json ObjectNamed(const Json& objects, std::string_view name) {
  for (const Json& o : objects.Items())
    if (o.StringAt("name") == name) return o;
  ADD_FAILURE() << "no object named '" << name << "'";
  return Json();
}

Json ComponentFields(const Json& object, std::string_view type) {
  // Has() keeps the lookup from adding "components" to an object without it.
  if (object.IsObject() && object.Has("components"))
    for (const Json& c : object["components"].Items())
      if (c.StringAt("type") == type) return c["fields"];
  ADD_FAILURE() << "no component " << type;
  return Json();
}

}  // namespace tarmac::testing
