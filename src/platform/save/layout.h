// Maps a plain struct to a save record and back: each saved member is listed once with the name
// it is stored under. Encoding a struct through its layout writes the record directly (no
// SaveRecord is built), which keeps a save on every change cheap. Loading takes every stored field
// of a listed name and the member's type; other members keep their value (the default's).
// Build a layout once (a function-local static) and use it from the game's thread.
//
//   static const auto layout = tarmac::SaveLayout<Progress>()
//       .Field("money", &Progress::money).Field("activeRoads", &Progress::activeRoads);
//   store.Save("Progress", progress, "Progress", layout);
#pragma once

#include <cassert>
#include <cstdint>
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
      members_.push_back({std::move(name), Member(member), &WriteMember<M>, &ReadMember<M>, &AssignMember<M>});
    }
    return *this;
  }

  // Appends the encoded record of `value` to `out`.
  void EncodeTo(const T& value, std::string& out) const {
    SaveRecordWriter writer(out);
    for (const Entry& e : members_) e.write(e, value, writer);
    writer.Finish();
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
    void (*write)(const Entry&, const T&, SaveRecordWriter&);
    SaveValue (*read)(const Entry&, const T&);
    void (*assign)(const Entry&, const SaveValue&, T&);
  };

  template <class M>
  static void WriteMember(const Entry& e, const T& value, SaveRecordWriter& writer) {
    const M& m = value.*std::get<M T::*>(e.member);
    if constexpr (std::is_same_v<M, std::string>) {
      writer.Add(e.name, std::string_view(m));
    } else {
      writer.Add(e.name, m);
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
};

}  // namespace tarmac
