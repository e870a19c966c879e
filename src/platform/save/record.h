// A save record: an ordered list of named, typed fields (bool, int32, int64, float, double,
// string) and its encoding. The encoding stores every field's name and type, so a record written
// by one version of the game loads into another: fields the loader does not know are skipped,
// fields the stored record lacks keep the default's values (SaveRecord::Merge).
// Plain values; no threading rules of their own.
//
//   SaveRecord r;
//   r.Set("money", 12.5f).Set("activeRoads", 2);
//   SaveRecord loaded = SaveRecord::Merge(defaults, r.Encode());
//
// Encoded record (little-endian): u32 fieldCount, then per field: u8 type, u32 nameLength, name,
// u32 valueLength, value. Values: bool 1 byte (0 or 1), int32 4, int64 8, float 4 and double 8
// (their bit patterns), string its bytes. A type code this version does not know is skipped by
// its length, so later versions may add types.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tarmac {

enum class SaveValueType : std::uint8_t { Bool = 1, Int32 = 2, Int64 = 3, Float = 4, Double = 5, String = 6 };

std::string_view SaveValueTypeName(SaveValueType type);

// Alternatives in SaveValueType order (index + 1 is the type code).
using SaveValue = std::variant<bool, std::int32_t, std::int64_t, float, double, std::string>;

SaveValueType TypeOf(const SaveValue& value);

struct SaveField {
  std::string name;
  SaveValue value;
  SaveValueType type() const { return TypeOf(value); }
  bool operator==(const SaveField&) const = default;
};

class SaveRecord {
 public:
  // Replaces the value of the field of that name (its type too), or appends a new field.
  SaveRecord& Set(std::string_view name, SaveValue value);
  SaveRecord& Set(std::string_view name, bool value) { return Set(name, SaveValue(value)); }
  SaveRecord& Set(std::string_view name, std::int32_t value) { return Set(name, SaveValue(value)); }
  SaveRecord& Set(std::string_view name, std::int64_t value) { return Set(name, SaveValue(value)); }
  SaveRecord& Set(std::string_view name, float value) { return Set(name, SaveValue(value)); }
  SaveRecord& Set(std::string_view name, double value) { return Set(name, SaveValue(value)); }
  SaveRecord& Set(std::string_view name, const char* value) { return Set(name, SaveValue(std::string(value))); }
  SaveRecord& Set(std::string_view name, std::string_view value) { return Set(name, SaveValue(std::string(value))); }
  SaveRecord& Set(std::string_view name, std::string value) { return Set(name, SaveValue(std::move(value))); }
  bool Remove(std::string_view name);  // false when there is no such field

  const SaveField* Find(std::string_view name) const;  // null when absent
  // The value of the field when it exists and holds a T; null otherwise.
  template <class T>
  const T* Get(std::string_view name) const {
    const SaveField* field = Find(name);
    return field ? std::get_if<T>(&field->value) : nullptr;
  }

  const std::vector<SaveField>& fields() const { return fields_; }
  std::size_t size() const { return fields_.size(); }
  bool empty() const { return fields_.empty(); }
  bool operator==(const SaveRecord&) const = default;  // NaN fields compare unequal, as floats do

  std::string Encode() const;
  void EncodeTo(std::string& out) const;  // appends
  // Every field of a well-formed encoded record (fields of unknown types are skipped); nullopt
  // when the bytes are not one.
  static std::optional<SaveRecord> Decode(std::string_view encoded);
  // `defaults` with the value of every field that `encoded` holds under the same name and type;
  // stored fields of other names or types are skipped. `defaults` itself when `encoded` is not a
  // well-formed record.
  static SaveRecord Merge(const SaveRecord& defaults, std::string_view encoded);

 private:
  std::vector<SaveField> fields_;
};

// Appends one encoded record to a string, field by field (SaveRecord and SaveLayout use it; it
// is also the fast way to encode a struct without building a SaveRecord).
class SaveRecordWriter {
 public:
  explicit SaveRecordWriter(std::string& out);
  void Add(std::string_view name, bool value);
  void Add(std::string_view name, std::int32_t value);
  void Add(std::string_view name, std::int64_t value);
  void Add(std::string_view name, float value);
  void Add(std::string_view name, double value);
  void Add(std::string_view name, std::string_view value);
  void Add(std::string_view name, const SaveValue& value);
  // A field of any type code, known to this version or not (tools and tests).
  void AddRaw(std::string_view name, std::uint8_t typeCode, std::string_view valueBytes);
  // Writes the field count; call once, after the last field.
  void Finish();

 private:
  std::string& out_;
  std::size_t start_;
  std::uint32_t count_ = 0;
};

// One field as stored: its name, type code and value bytes (views into the encoded record).
struct EncodedSaveField {
  std::string_view name;
  std::uint8_t typeCode;
  std::string_view value;
};

// Splits a well-formed encoded record into its fields, in order; false (`out` then holds nothing useful)
// when the bytes are not one: lengths past the end, trailing bytes, a known type with a value of
// the wrong size or a bool other than 0 or 1, or two fields of one name.
bool SplitSaveRecord(std::string_view encoded, std::vector<EncodedSaveField>& out);
bool IsWellFormedSaveRecord(std::string_view encoded);

// Sets `out` to the value of one stored field; false (and `out` unchanged) for a type code this
// version does not know. Expects a field SplitSaveRecord accepted.
bool DecodeSaveValue(const EncodedSaveField& field, SaveValue& out);

}  // namespace tarmac
