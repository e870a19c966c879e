/*
 * Turns save file bytes into tagged ASCII text and keeps that text in a key-value store, which is
 * the page's local storage under Emscripten and a map elsewhere. The backend's Open and Replace
 * return a handle that owns a full copy of the bytes; reads are served from that copy, and a write
 * changes a second copy, stores its encoding and then adopts it. The handle shares ownership of
 * the storage, so it may outlive the backend. Damaged files are set aside by probing numbered
 * names until a free one turns up, so an earlier copy is not overwritten.
 */
#include "platform/save/web_backend.h"

#include <cstdlib>

#include "platform/save/file_format.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace tarmac {
namespace {

constexpr std::string_view kItemTag = "TSV1:";
constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Gives the six-bit value of a base64 digit, the inverse of indexing kBase64, or -1 for other
// characters. Padding '=' counts as invalid too, since the encoder writes none.
int Base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// A file handle: the file's bytes as last read or written, put back whole on every write.
class WebSaveFile final : public SaveFile {
 public:
  WebSaveFile(std::shared_ptr<KeyValueStorage> storage, std::string key, std::string description,
              std::string bytes)
      : storage_(std::move(storage)), key_(std::move(key)), description_(std::move(description)), bytes_(std::move(bytes)) {}

  // Answers from bytes_ without going to storage, so a change made to the item through another
  // handle is not seen here. A file over the limit still yields its first `limit` bytes along with
  // TooLarge.
  SaveReadStatus Read(std::string& bytes, std::uint64_t limit, std::string& error) override {
    if (bytes_.size() > limit) {
      bytes = bytes_.substr(0, static_cast<std::size_t>(limit));
      return SaveReadStatus::TooLarge;
    }
    bytes = bytes_;
    return SaveReadStatus::Read;
  }

  bool WriteAt(std::uint64_t offset, std::string_view bytes, std::string& error) override {
    // The offset is tested first so that the subtraction cannot wrap below zero; adding offset and
    // size instead could overflow for a huge offset.
    if (offset > SaveFileLayout::kMaxFileSize || bytes.size() > SaveFileLayout::kMaxFileSize - offset) {
      error = "cannot write '" + description_ + "': the write would pass the largest save file";
      return false;
    }
    // Work on a copy: if the storage refuses the write, bytes_ must still match what the item
    // holds.
    std::string next = bytes_;
    const auto end = static_cast<std::size_t>(offset + bytes.size());
    // A write past the end fills the gap with zeros: 4 bytes at offset 20 of a 10-byte file give
    // 24 bytes, with 10 to 19 zero. Growing must come before replace, which throws when the offset
    // lies beyond the string's end. A write inside the file never shortens it.
    if (end > next.size()) next.resize(end, '\0');
    next.replace(static_cast<std::size_t>(offset), bytes.size(), bytes);
    std::string why;
    if (!storage_->Set(key_, EncodeSaveItem(next), why)) {
      error = "cannot write '" + description_ + "': " + why;
      return false;  // the item keeps the previous bytes, and so does this handle
    }
    bytes_ = std::move(next);
    return true;
  }

  // Every write is in storage when WriteAt returns.
  bool Sync(std::string& error) override { return true; }

 private:
  std::shared_ptr<KeyValueStorage> storage_;
  std::string key_, description_;
  std::string bytes_;
};

}  // namespace

// ---- encoding: zero runs as 0x00 <count 1..255>, then base64 (no padding).

std::string EncodeSaveItem(std::string_view bytes) {
  // The bytes 'A' 0 0 0 pack to 41 00 03 (hex), which becomes "QQAD" after the tag. Empty input
  // gives the tag alone, which decodes back to an empty file and not to a failure.
  std::string packed;
  packed.reserve(bytes.size() / 4 + 16);
  for (std::size_t i = 0; i < bytes.size();) {
    if (bytes[i] != '\0') {
      packed.push_back(bytes[i++]);
      continue;
    }
    // The count has to fit one byte, so a longer run is split: 300 zeros become 00 FF 00 2D, that
    // is 255 and then 45. A lone zero also takes two bytes, because the decoder expects a count
    // after every zero.
    std::size_t run = 1;
    while (run < 255 && i + run < bytes.size() && bytes[i + run] == '\0') run++;
    packed.push_back('\0');
    packed.push_back(static_cast<char>(run));
    i += run;
  }
  std::string out(kItemTag);
  out.reserve(kItemTag.size() + packed.size() * 4 / 3 + 4);
  std::size_t i = 0;
  for (; i + 3 <= packed.size(); i += 3) {
    // The casts matter where char is signed: a byte of 0x80 or more would otherwise sign-extend,
    // spoil the bits above it and index outside kBase64.
    unsigned v = static_cast<unsigned char>(packed[i]) << 16 | static_cast<unsigned char>(packed[i + 1]) << 8 |
                 static_cast<unsigned char>(packed[i + 2]);
    // v has 24 bits at most, so the top digit needs no mask.
    out.push_back(kBase64[v >> 18]);
    out.push_back(kBase64[(v >> 12) & 63]);
    out.push_back(kBase64[(v >> 6) & 63]);
    out.push_back(kBase64[v & 63]);
  }
  // One leftover byte is written as two digits and two bytes as three, with the unused low bits
  // zero. The digit count therefore never leaves a remainder of 1 when divided by 4, which
  // DecodeSaveItem relies on.
  if (std::size_t rest = packed.size() - i; rest > 0) {
    unsigned v = static_cast<unsigned char>(packed[i]) << 16;
    if (rest == 2) v |= static_cast<unsigned char>(packed[i + 1]) << 8;
    out.push_back(kBase64[v >> 18]);
    out.push_back(kBase64[(v >> 12) & 63]);
    if (rest == 2) out.push_back(kBase64[(v >> 6) & 63]);
  }
  return out;
}

std::optional<std::string> DecodeSaveItem(std::string_view text, std::uint64_t limit) {
  if (text.substr(0, kItemTag.size()) != kItemTag) return std::nullopt;
  text.remove_prefix(kItemTag.size());
  // A single digit left over carries six bits, too few for a byte, so such text has been cut or
  // altered.
  if (text.size() % 4 == 1) return std::nullopt;
  std::string packed;
  packed.reserve(text.size() * 3 / 4);
  // acc gathers six bits per digit and gives up a byte whenever eight are waiting; `bits` counts
  // those still waiting. For "QQ" the count goes 6, 12, then 4 after 0x41 is taken out. Older bits
  // simply shift off the top of the unsigned value.
  unsigned acc = 0;
  int bits = 0;
  for (char c : text) {
    int v = Base64Value(c);
    if (v < 0) return std::nullopt;
    acc = (acc << 6) | static_cast<unsigned>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      packed.push_back(static_cast<char>((acc >> bits) & 0xFF));
    }
  }
  if ((acc & ((1u << bits) - 1)) != 0) return std::nullopt;  // leftover bits must be zero
  std::string bytes;
  for (std::size_t i = 0; i < packed.size(); ++i) {
    if (packed[i] != '\0') {
      bytes.push_back(packed[i]);
    } else {
      // A zero must be followed by its count, and the encoder never writes a count of 0; either
      // case means damaged text.
      if (i + 1 >= packed.size()) return std::nullopt;
      auto run = static_cast<unsigned char>(packed[++i]);
      if (run == 0) return std::nullopt;
      bytes.append(run, '\0');
    }
    // Checked inside the loop because two packed bytes can expand to 255: damaged or hostile-sized
    // text stops at most 255 bytes past the limit instead of filling memory.
    if (bytes.size() > limit) return std::nullopt;
  }
  return bytes;
}

// ---- MapKeyValueStorage

KeyValueStorage::GetStatus MapKeyValueStorage::Get(const std::string& key, std::string& value, std::string& error) {
  auto it = items_.find(key);
  if (it == items_.end()) return GetStatus::Missing;
  value = it->second;
  return GetStatus::Found;
}

// Recounted from all items on each call, so it stays right even when a caller edits the map
// through items().
std::size_t MapKeyValueStorage::Used() const {
  std::size_t n = 0;
  for (const auto& [k, v] : items_) n += k.size() + v.size();
  return n;
}

bool MapKeyValueStorage::Set(const std::string& key, const std::string& value, std::string& error) {
  if (capacity_ > 0) {
    auto it = items_.find(key);
    // The entry being replaced gives its room back first. With capacity 20 and a 1-character key
    // holding 9 characters, a new 15-character value counts as 0 + 1 + 15 = 16 and fits. On
    // refusal the old value stays.
    std::size_t used = Used() - (it == items_.end() ? 0 : it->first.size() + it->second.size());
    if (used + key.size() + value.size() > capacity_) {
      error = "the quota has been exceeded";
      return false;
    }
  }
  items_[key] = value;
  return true;
}

// Removing a key that is not there succeeds as well, as it does in the browser.
bool MapKeyValueStorage::Remove(const std::string& key, std::string& error) {
  items_.erase(key);
  return true;
}

// ---- the browser's local storage

#ifdef __EMSCRIPTEN__
namespace {

// Each returns a malloc'd text: "1" + value (found), "0" (missing, or done), "!" + error.
EM_JS(char*, tarmac_storage_call, (int op, const char* key, const char* value), {
  var result;
  try {
    // Inside the try because merely reading this property can throw when the browser blocks site
    // data.
    var storage = globalThis.localStorage;
    if (!storage) throw new Error("local storage is not available");
    var k = UTF8ToString(key);
    if (op == 0) {
      var v = storage.getItem(k);
      // getItem gives null for a missing key, while an item holding empty text is found and
      // returns just "1".
      result = v === null ? "0" : "1" + v;
    } else if (op == 1) {
      // setItem throws when the quota is used up; the catch turns that into the "!" answer.
      storage.setItem(k, UTF8ToString(value));
      result = "0";
    } else {
      storage.removeItem(k);
      result = "0";
    }
  } catch (e) {
    result = "!" + ((e && e.message) || String(e));
  }
  var n = lengthBytesUTF8(result) + 1;
  var p = _malloc(n);
  stringToUTF8(result, p, n);
  return p;
});

// Translates the one-character marker at the front of each answer into a status, and passes on the
// text behind it as the value or the error.
class BrowserLocalStorage final : public KeyValueStorage {
 public:
  GetStatus Get(const std::string& key, std::string& value, std::string& error) override {
    std::string r = Call(0, key, "");
    if (r[0] == '1') {
      value.assign(r, 1, std::string::npos);
      return GetStatus::Found;
    }
    if (r[0] == '0') return GetStatus::Missing;
    error.assign(r, 1, std::string::npos);
    return GetStatus::Failed;
  }
  bool Set(const std::string& key, const std::string& value, std::string& error) override {
    return Done(Call(1, key, value), error);
  }
  bool Remove(const std::string& key, std::string& error) override { return Done(Call(2, key, ""), error); }

 private:
  static std::string Call(int op, const std::string& key, const std::string& value) {
    char* p = tarmac_storage_call(op, key.c_str(), value.c_str());
    // The text is copied into r before the buffer is freed. A null or empty answer is turned into
    // an error, so the callers can test r[0] for a marker.
    std::string r = p && *p ? p : "!no answer from local storage";
    std::free(p);
    return r;
  }
  static bool Done(const std::string& r, std::string& error) {
    if (r[0] != '!') return true;
    error.assign(r, 1, std::string::npos);
    return false;
  }
};

}  // namespace

std::unique_ptr<KeyValueStorage> MakeBrowserLocalStorage() { return std::make_unique<BrowserLocalStorage>(); }
#else
// This map has no capacity limit, and its items last no longer than the returned object.
std::unique_ptr<KeyValueStorage> MakeBrowserLocalStorage() { return std::make_unique<MapKeyValueStorage>(); }
#endif

// ---- WebSaveBackend

WebSaveBackend::WebSaveBackend(std::shared_ptr<KeyValueStorage> storage) : storage_(std::move(storage)) {}

std::unique_ptr<SaveFile> WebSaveBackend::Open(std::string_view name, SaveOpenStatus& status, std::string& error) {
  std::string text, why;
  switch (storage_->Get(KeyOf(name), text, why)) {
    case KeyValueStorage::GetStatus::Missing:
      status = SaveOpenStatus::Missing;
      return nullptr;
    case KeyValueStorage::GetStatus::Failed:
      status = SaveOpenStatus::Failed;
      error = "cannot open '" + Describe(name) + "': " + why;
      return nullptr;
    case KeyValueStorage::GetStatus::Found:
      break;
  }
  status = SaveOpenStatus::Opened;
  // Text that is no encoding of ours is passed on as it is: the store finds it damaged.
  std::optional<std::string> bytes = DecodeSaveItem(text, SaveFileLayout::kMaxFileSize);
  // Text that does not decode becomes the handle's bytes, and the status is still Opened. This
  // also covers an item that would expand past the largest file size.
  return std::make_unique<WebSaveFile>(storage_, KeyOf(name), Describe(name), bytes ? std::move(*bytes) : text);
}

std::unique_ptr<SaveFile> WebSaveBackend::Replace(std::string_view name, std::string_view bytes, std::string& error) {
  std::string why;
  // The item is overwritten whether or not it existed, and a handle is made only after the storage
  // accepts it. The handle takes its own copy, since `bytes` is a view of the caller's memory.
  if (!storage_->Set(KeyOf(name), EncodeSaveItem(bytes), why)) {
    error = "cannot create '" + Describe(name) + "': " + why;
    return nullptr;
  }
  return std::make_unique<WebSaveFile>(storage_, KeyOf(name), Describe(name), std::string(bytes));
}

bool WebSaveBackend::CopyAside(std::string_view name, std::string_view bytes, std::string& asideName,
                               std::string& error) {
  std::string existing, why;
  for (int n = 1; n <= kMaxDamagedCopies; ++n) {
    std::string aside = DamagedSaveName(name, n);
    auto got = storage_->Get(KeyOf(aside), existing, why);
    if (got == KeyValueStorage::GetStatus::Found) continue;
    // A failed Get ends the search, since it cannot tell whether the name is free; the || then
    // skips Set, and `why` holds the message of whichever call failed.
    if (got == KeyValueStorage::GetStatus::Failed || !storage_->Set(KeyOf(aside), EncodeSaveItem(bytes), why)) {
      error = "cannot copy '" + Describe(name) + "': " + why;
      return false;
    }
    asideName = aside;
    return true;
  }
  error = "too many damaged copies of '" + Describe(name) + "' already";
  return false;
}

bool WebSaveBackend::LinkAside(std::string_view name, std::string& asideName, std::string& error) {
  std::string text, existing, why;
  // Unlike CopyAside, this takes the content from the item and not from the caller. A missing item
  // may leave `why` empty, hence the substitute text.
  if (storage_->Get(KeyOf(name), text, why) != KeyValueStorage::GetStatus::Found) {
    error = "cannot keep aside '" + Describe(name) + "': " + (why.empty() ? "no such item" : why);
    return false;
  }
  for (int n = 1; n <= kMaxDamagedCopies; ++n) {
    std::string aside = DamagedSaveName(name, n);
    auto got = storage_->Get(KeyOf(aside), existing, why);
    if (got == KeyValueStorage::GetStatus::Found) continue;
    // The item's text is copied as it is (it may not be an encoding of ours); the item itself
    // stays until the store replaces it.
    if (got == KeyValueStorage::GetStatus::Failed || !storage_->Set(KeyOf(aside), text, why)) {
      error = "cannot keep aside '" + Describe(name) + "': " + why;
      return false;
    }
    asideName = aside;
    return true;
  }
  error = "too many damaged copies of '" + Describe(name) + "' already";
  return false;
}

}  // namespace tarmac
