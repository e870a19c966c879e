// Maps a plain struct to a save record and back: each saved member is listed once with the name
// it is stored under. Encoding a struct through its layout writes the record directly (no
// SaveRecord is built), which keeps a save on every change cheap: the layout keeps the record's
// fixed bytes (field count, types, names, sizes) ready, and encoding copies them, writes each
// value in its place and puts each string's bytes in after its length. Loading takes every stored field
// of a listed name and the member's type; other members keep their value (the default's).
// Build a layout once (a function-local static) and use it from the game's thread.
//
//   static const auto layout = tarmac::SaveLayout<Progress>()
//       .Field("money", &Progress::money).Field("activeRoads", &Progress::activeRoads);
//   store.Save("Progress", progress, "Progress", layout);
#pragma once

#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "platform/save/record.h"

namespace tarmac {

template <class T>
class SaveLayout {
 public:
  using Member = std::variant<bool T::*, std::int32_t T::*, std::int64_t T::*, float T::*, double T::*,
                              std::string T::*>;

  // Adds a member stored under `name`; names must be unique within a layout.
  template <class M>
  SaveLayout& Field(std::string name, M T::*member) {
    static_assert(std::is_same_v<M, bool> || std::is_same_v<M, std::int32_t> || std::is_same_v<M, std::int64_t> ||
                      std::is_same_v<M, float> || std::is_same_v<M, double> || std::is_same_v<M, std::string>,
                  "a saved member is a bool, int32_t, int64_t, float, double or std::string");
    assert(!FindEntry(name) && "a save layout lists each name once");
    if (!FindEntry(name)) {
      Entry e{std::move(name), Member(member), &ReadMember<M>, &AssignMember<M>, &PutValue<M>, &OffsetIn<M>};
      // The field as the record writer lays it out, its value zeroed (a string: its length)
      // until encoded.
      prototype_.push_back(static_cast<char>(CodeOf<M>()));
      AppendU32(prototype_, static_cast<std::uint32_t>(e.name.size()));
      prototype_.append(e.name);
      if constexpr (std::is_same_v<M, std::string>) {
        e.text = true;
        e.at = static_cast<std::uint32_t>(prototype_.size());
        AppendU32(prototype_, 0);
      } else {
        AppendU32(prototype_, ValueSize<M>());
        e.at = static_cast<std::uint32_t>(prototype_.size());
        e.size = ValueSize<M>();
        prototype_.append(ValueSize<M>(), '\0');
      }
      members_.push_back(std::move(e));
      SetCount(prototype_, static_cast<std::uint32_t>(members_.size()));
      placed_ = false;
    }
    return *this;
  }

  // Appends the encoded record of `value` to `out` (the bytes SaveRecordWriter would write).
  void EncodeTo(const T& value, std::string& out) const {
    if (!placed_) Place(value);
    const std::size_t base = out.size();
    out.append(prototype_);
    const char* from = reinterpret_cast<const char*>(&value);
    std::size_t shift = 0;  // string bytes put in so far
    for (const Place_& p : places_) {
      char* at = out.data() + base + p.at + shift;
      if constexpr (std::endian::native == std::endian::little) {
        // The value's bytes as they lie in the struct are the stored ones (a bool: 0 or 1).
        switch (p.size) {
          case 1: *at = from[p.offset] ? 1 : 0; continue;
          case 4: std::memcpy(at, from + p.offset, 4); continue;
          case 8: std::memcpy(at, from + p.offset, 8); continue;
          default: break;
        }
      } else if (p.size != 0) {
        members_[p.member].put(members_[p.member], value, at);
        continue;
      }
      const std::string& text = value.*std::get<std::string T::*>(members_[p.member].member);
      for (int i = 0; i < 4; ++i) at[i] = static_cast<char>(text.size() >> (8 * i));
      out.insert(base + p.at + shift + 4, text);
      shift += text.size();
    }
  }

  std::string Encode(const T& value) const {
    std::string out;
    EncodeTo(value, out);
    return out;
  }

  SaveRecord ToRecord(const T& value) const {
    SaveRecord record;
    for (const Entry& e : members_) record.Set(e.name, e.read(e, value));
    return record;
  }

  // Sets every member whose name `encoded` holds with the member's type. False, and `into`
  // unchanged, when `encoded` is not a well-formed record.
  bool Apply(std::string_view encoded, T& into) const {
    std::vector<EncodedSaveField> stored;
    if (!SplitSaveRecord(encoded, stored)) return false;
    for (const EncodedSaveField& f : stored) {
      const Entry* e = FindEntry(f.name);
      if (!e) continue;
      SaveValue v;
      if (DecodeSaveValue(f, v)) e->assign(*e, v, into);
    }
    return true;
  }

  void Apply(const SaveRecord& stored, T& into) const {
    for (const SaveField& f : stored.fields()) {
      if (const Entry* e = FindEntry(f.name)) e->assign(*e, f.value, into);
    }
  }

 private:
  struct Entry {
    std::string name;
    Member member;
    SaveValue (*read)(const Entry&, const T&);
    void (*assign)(const Entry&, const SaveValue&, T&);
    void (*put)(const Entry&, const T&, char* at);  // the value's bytes, into the prototype's place
    std::ptrdiff_t (*offsetIn)(const Entry&, const T&);
    std::uint32_t at = 0;  // that place in the prototype (a string: its length's)
    std::uint32_t size = 0;
    bool text = false;     // a string member
  };
  // Where each value goes in the record and comes from in T (read off the first value
  // encoded), packed for EncodeTo.
  struct Place_ {
    std::uint32_t at;      // in the prototype (a string: its length's)
    std::uint32_t size;    // of the value; 0 for a string
    std::ptrdiff_t offset;  // of the member in T
    std::uint32_t member;  // index in members_
  };
  void Place(const T& value) const {
    places_.clear();
    for (std::uint32_t i = 0; i < members_.size(); ++i) {
      const Entry& e = members_[i];
      places_.push_back({e.at, e.text ? 0u : e.size, e.offsetIn(e, value), i});
    }
    placed_ = true;
  }
  template <class M>
  static std::ptrdiff_t OffsetIn(const Entry& e, const T& value) {
    return reinterpret_cast<const char*>(&(value.*std::get<M T::*>(e.member))) -
           reinterpret_cast<const char*>(&value);
  }

  template <class M>
  static constexpr SaveValueType CodeOf() {
    if constexpr (std::is_same_v<M, bool>) return SaveValueType::Bool;
    else if constexpr (std::is_same_v<M, std::int32_t>) return SaveValueType::Int32;
    else if constexpr (std::is_same_v<M, std::int64_t>) return SaveValueType::Int64;
    else if constexpr (std::is_same_v<M, float>) return SaveValueType::Float;
    else if constexpr (std::is_same_v<M, double>) return SaveValueType::Double;
    else return SaveValueType::String;
  }
  template <class M>
  static constexpr std::uint32_t ValueSize() {
    return std::is_same_v<M, bool> ? 1u : static_cast<std::uint32_t>(sizeof(M));
  }
  static void AppendU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
  }
  static void SetCount(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out[static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * i));
  }
  // Little-endian, as the record writer stores them (floats by their bit patterns).
  template <class M>
  static void PutValue(const Entry& e, const T& value, char* at) {
    if constexpr (!std::is_same_v<M, std::string>) {
      const M& m = value.*std::get<M T::*>(e.member);
      if constexpr (std::is_same_v<M, bool>) {
        *at = m ? 1 : 0;
      } else {
        using U = std::conditional_t<sizeof(M) == 4, std::uint32_t, std::uint64_t>;
        U bits;
        std::memcpy(&bits, &m, sizeof(M));
        for (std::size_t i = 0; i < sizeof(M); ++i) at[i] = static_cast<char>(bits >> (8 * i));
      }
    }
  }

  template <class M>
  static SaveValue ReadMember(const Entry& e, const T& value) {
    return SaveValue(value.*std::get<M T::*>(e.member));
  }

  // Assigns when the stored type is the member's type; a field whose type changed keeps the member.
  template <class M>
  static void AssignMember(const Entry& e, const SaveValue& v, T& into) {
    if (const M* stored = std::get_if<M>(&v)) into.*std::get<M T::*>(e.member) = *stored;
  }

  const Entry* FindEntry(std::string_view name) const {
    for (const Entry& e : members_) {
      if (e.name == name) return &e;
    }
    return nullptr;
  }

  std::vector<Entry> members_;
  std::string prototype_ = std::string(4, '\0');  // the encoded record, values zeroed, strings empty
  mutable std::vector<Place_> places_;
  mutable bool placed_ = false;                    // places_ is up to date
};

}  // namespace tarmac
