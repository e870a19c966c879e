/*
 * Converts lists of named, typed values to a compact byte form and back. A record is a 32-bit
 * field count followed by the fields, each a type byte, a name with its length and a value with
 * its length. The writer appends fields to the caller's string and fills in the count at the end.
 * Reading first splits the whole record into views and checks its structure, then decodes single
 * values, so a damaged record is refused before a value is used. Fields of unknown type pass the
 * split but do not become values.
 */
#include "platform/save/record.h"

#include <algorithm>
#include <cstring>

#include "platform/save/bytes.h"

namespace tarmac {

using namespace savebytes;

namespace {

// The value size of each known type; 0 for strings (any length) and unknown codes.
constexpr std::uint32_t FixedSize(std::uint8_t code) {
  switch (static_cast<SaveValueType>(code)) {
    case SaveValueType::Bool: return 1;
    case SaveValueType::Int32: return 4;
    case SaveValueType::Int64: return 8;
    case SaveValueType::Float: return 4;
    case SaveValueType::Double: return 8;
    case SaveValueType::String: return 0;
  }
  return 0;
}

// Relies on the type codes being contiguous from Bool to String; a type added outside that range
// would be treated as unknown.
constexpr bool IsKnownType(std::uint8_t code) {
  return code >= static_cast<std::uint8_t>(SaveValueType::Bool) &&
         code <= static_cast<std::uint8_t>(SaveValueType::String);
}

// A field takes 9 bytes plus its name and value: "hp" with an int32 takes 1 + 4 + 2 + 4 + 4 = 15.
void PutField(std::string& out, std::string_view name, std::uint8_t code, std::string_view value) {
  out.push_back(static_cast<char>(code));
  PutU32(out, static_cast<std::uint32_t>(name.size()));
  out.append(name);
  PutU32(out, static_cast<std::uint32_t>(value.size()));
  out.append(value);
}

// Writes the lowest byte first whatever the host's byte order: int32 258 becomes 02 01 00 00. The
// view points into `buf`, which must outlive it.
template <class U>
std::string_view Raw(const U& v, char (&buf)[8]) {
  static_assert(sizeof(U) <= 8);
  std::uint64_t bits = 0;
  if constexpr (std::is_floating_point_v<U>) {
    // Floating-point values are copied bit for bit, so negative zero and NaN patterns are kept.
    if constexpr (sizeof(U) == 4) {
      std::uint32_t b32;
      std::memcpy(&b32, &v, 4);
      bits = b32;
    } else {
      std::memcpy(&bits, &v, 8);
    }
  } else {
    bits = static_cast<std::uint64_t>(static_cast<std::make_unsigned_t<U>>(v));
  }
  for (std::size_t i = 0; i < sizeof(U); ++i) buf[i] = static_cast<char>(bits >> (8 * i));
  return std::string_view(buf, sizeof(U));
}

}  // namespace

std::string_view SaveValueTypeName(SaveValueType type) {
  switch (type) {
    case SaveValueType::Bool: return "bool";
    case SaveValueType::Int32: return "int32";
    case SaveValueType::Int64: return "int64";
    case SaveValueType::Float: return "float";
    case SaveValueType::Double: return "double";
    case SaveValueType::String: return "string";
  }
  return "unknown";
}

// Ties the type codes to the order of the variant's alternatives: index 0 is code 1. Reordering
// the variant without the enum would mislabel stored values.
SaveValueType TypeOf(const SaveValue& value) { return static_cast<SaveValueType>(value.index() + 1); }

// ---- SaveRecord

SaveRecord& SaveRecord::Set(std::string_view name, SaveValue value) {
  // Replacing in place keeps the field's position and keeps names unique, which SplitSaveRecord
  // demands when the record is read back. The new value may have another type.
  for (SaveField& f : fields_) {
    if (f.name == name) {
      f.value = std::move(value);
      return *this;
    }
  }
  fields_.push_back({std::string(name), std::move(value)});
  return *this;
}

bool SaveRecord::Remove(std::string_view name) {
  return std::erase_if(fields_, [&](const SaveField& f) { return f.name == name; }) > 0;
}

// The pointer refers into the record's own list, so a later Set or Remove can leave it dangling.
const SaveField* SaveRecord::Find(std::string_view name) const {
  for (const SaveField& f : fields_) {
    if (f.name == name) return &f;
  }
  return nullptr;
}

std::string SaveRecord::Encode() const {
  std::string out;
  EncodeTo(out);
  return out;
}

// Appends to `out` and leaves what is already there, so a record can follow other data.
void SaveRecord::EncodeTo(std::string& out) const {
  SaveRecordWriter writer(out);
  for (const SaveField& f : fields_) writer.Add(f.name, f.value);
  writer.Finish();
}

std::optional<SaveRecord> SaveRecord::Decode(std::string_view encoded) {
  std::vector<EncodedSaveField> stored;
  if (!SplitSaveRecord(encoded, stored)) return std::nullopt;
  SaveRecord record;
  record.fields_.reserve(stored.size());
  for (const EncodedSaveField& f : stored) {
    SaveValue v;
    // Fields of unknown type are dropped here, so decoding and encoding again loses them. The
    // result is empty only when the record's structure is bad.
    if (DecodeSaveValue(f, v)) record.fields_.push_back({std::string(f.name), std::move(v)});
  }
  return record;
}

// The result has exactly the fields of `defaults`, in their order. With a default int32 volume of
// 5, a stored int32 7 gives 7, while a stored float leaves 5; stored names without a default are
// ignored. A malformed record gives the plain defaults.
SaveRecord SaveRecord::Merge(const SaveRecord& defaults, std::string_view encoded) {
  SaveRecord result = defaults;
  std::vector<EncodedSaveField> stored;
  if (!SplitSaveRecord(encoded, stored)) return result;
  for (const EncodedSaveField& f : stored) {
    for (SaveField& field : result.fields_) {
      if (field.name != f.name) continue;
      if (static_cast<std::uint8_t>(field.type()) == f.typeCode) DecodeSaveValue(f, field.value);
      break;
    }
  }
  return result;
}

// ---- SaveRecordWriter

SaveRecordWriter::SaveRecordWriter(std::string& out) : out_(out), start_(out.size()) { PutU32(out_, 0); }

// Stored as one byte, 0 or 1; SplitSaveRecord refuses other values.
void SaveRecordWriter::Add(std::string_view name, bool value) {
  char b = value ? 1 : 0;
  AddRaw(name, static_cast<std::uint8_t>(SaveValueType::Bool), std::string_view(&b, 1));
}

void SaveRecordWriter::Add(std::string_view name, std::int32_t value) {
  char buf[8];
  AddRaw(name, static_cast<std::uint8_t>(SaveValueType::Int32), Raw(value, buf));
}

void SaveRecordWriter::Add(std::string_view name, std::int64_t value) {
  char buf[8];
  AddRaw(name, static_cast<std::uint8_t>(SaveValueType::Int64), Raw(value, buf));
}

void SaveRecordWriter::Add(std::string_view name, float value) {
  char buf[8];
  AddRaw(name, static_cast<std::uint8_t>(SaveValueType::Float), Raw(value, buf));
}

void SaveRecordWriter::Add(std::string_view name, double value) {
  char buf[8];
  AddRaw(name, static_cast<std::uint8_t>(SaveValueType::Double), Raw(value, buf));
}

void SaveRecordWriter::Add(std::string_view name, std::string_view value) {
  AddRaw(name, static_cast<std::uint8_t>(SaveValueType::String), value);
}

void SaveRecordWriter::Add(std::string_view name, const SaveValue& value) {
  std::visit(
      [&](const auto& v) {
        using V = std::decay_t<decltype(v)>;
        // Strings are passed as a view to reach the string overload and not come back to this one.
        if constexpr (std::is_same_v<V, std::string>) {
          Add(name, std::string_view(v));
        } else {
          Add(name, v);
        }
      },
      value);
}

// The code and size are not checked here, so an unknown type can be written, but a known type with
// the wrong size makes the whole record unreadable.
void SaveRecordWriter::AddRaw(std::string_view name, std::uint8_t typeCode, std::string_view valueBytes) {
  PutField(out_, name, typeCode, valueBytes);
  ++count_;
}

// Overwrites the zero count that the constructor put at `start_`. Until then the count reads 0,
// and a record with fields is refused for its trailing bytes. An offset is kept because the string
// may reallocate as it grows.
void SaveRecordWriter::Finish() { SetU32(out_, start_, count_); }

// ---- reading

bool SplitSaveRecord(std::string_view encoded, std::vector<EncodedSaveField>& out) {
  out.clear();
  Reader in(encoded);
  std::uint32_t count = in.U32();
  // Every field takes at least 9 bytes, so a count beyond that cannot be honest.
  if (!in.ok() || count > in.Remaining() / 9) return false;
  // The check above bounds this allocation: 20 remaining bytes allow a count of at most 2.
  out.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    EncodedSaveField f;
    f.typeCode = in.U8();
    f.name = in.Bytes(in.U32());
    f.value = in.Bytes(in.U32());
    if (!in.ok()) return false;
    if (IsKnownType(f.typeCode)) {
      std::uint32_t size = FixedSize(f.typeCode);
      // Size 0 marks strings, which may have any length. For a bool this check also ensures that
      // the byte read below exists.
      if (size != 0 && f.value.size() != size) return false;
      if (f.typeCode == static_cast<std::uint8_t>(SaveValueType::Bool) && static_cast<unsigned char>(f.value[0]) > 1) {
        return false;
      }
    }
    // Unknown types are kept with their code and raw bytes, so a record with newer types still
    // splits.
    out.push_back(f);
  }
  // Bytes after the last counted field mean that the count or a length is wrong.
  if (!in.AtEnd()) return false;
  // Two fields of one name would make the record mean two things.
  std::vector<std::string_view> names;
  names.reserve(out.size());
  for (const EncodedSaveField& f : out) names.push_back(f.name);
  // Sorting brings equal names together, so comparing neighbours finds duplicates. The names are
  // sorted in a separate list, so `out` keeps the stored order.
  std::sort(names.begin(), names.end());
  return std::adjacent_find(names.begin(), names.end()) == names.end();
}

bool IsWellFormedSaveRecord(std::string_view encoded) {
  std::vector<EncodedSaveField> fields;
  return SplitSaveRecord(encoded, fields);
}

// Checks type and size again because a field may be built without SplitSaveRecord. `out` is
// unchanged when this returns false.
bool DecodeSaveValue(const EncodedSaveField& field, SaveValue& out) {
  std::string_view v = field.value;
  const std::uint32_t size = FixedSize(field.typeCode);
  if (!IsKnownType(field.typeCode) || (size != 0 && v.size() != size)) return false;
  switch (static_cast<SaveValueType>(field.typeCode)) {
    case SaveValueType::Bool:
      out.emplace<bool>(v[0] == 1);
      return true;
    case SaveValueType::Int32:
      // The same bits are read back as signed: FE FF FF FF becomes 0xFFFFFFFE, which is -2.
      out.emplace<std::int32_t>(static_cast<std::int32_t>(GetU32(v, 0)));
      return true;
    case SaveValueType::Int64:
      out.emplace<std::int64_t>(static_cast<std::int64_t>(GetU64(v, 0)));
      return true;
    case SaveValueType::Float: {
      std::uint32_t bits = GetU32(v, 0);
      float f;
      std::memcpy(&f, &bits, 4);
      out.emplace<float>(f);
      return true;
    }
    case SaveValueType::Double: {
      std::uint64_t bits = GetU64(v, 0);
      double d;
      std::memcpy(&d, &bits, 8);
      out.emplace<double>(d);
      return true;
    }
    case SaveValueType::String:
      // Copies the text, so the value no longer depends on the encoded buffer.
      out.emplace<std::string>(v);
      return true;
  }
  return false;
}

}  // namespace tarmac
