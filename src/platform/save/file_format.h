// The save file as it lies on the device, and the scanner that reads it back without trusting
// a byte of it. Plain functions on bytes; no threading rules of their own.
//
// A file is four slots of equal size (a multiple of 4096 bytes, so no two slots share a disk
// block). Every slot starts with a 32-byte header, all numbers little-endian:
//     0  magic "TARMACSV"        8  u16 format version (1)   10  u8 slot index   11  u8 kind
//    12  u32 slot size          16  u64 sequence number      24  u32 payload length
//    28  u32 CRC-32 of header bytes 0..27 and the payload
// A slot of kind Records holds, as payload, the entries of the file: u32 count, then per entry
// u32 key length, key, u32 record length, encoded record (save_record.h). A Blank slot has
// sequence 0 and no payload. The newest copy is the intact Records slot with the highest sequence.
// Slots are rewritten in place, one slot per save (see save_store.h for which one and why), so at
// most one slot can be caught half-written by a crash; every other byte of the file stays as it was.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarmac {

struct SaveFileLayout {
  static constexpr char kMagic[8] = {'T', 'A', 'R', 'M', 'A', 'C', 'S', 'V'};
  static constexpr std::uint16_t kFormatVersion = 1;
  static constexpr int kSlotCount = 4;
  static constexpr std::uint32_t kHeaderSize = 32;
  static constexpr std::uint32_t kBlockSize = 4096;
  static constexpr std::uint32_t kMaxSlotSize = 1u << 20;  // records up to about half of this
  static constexpr std::uint64_t kMaxFileSize = std::uint64_t{kMaxSlotSize} * kSlotCount;
};

enum class SaveSlotKind : std::uint8_t { Blank = 0, Records = 1 };

// One key of a file and its encoded record.
struct SaveEntry {
  std::string key;
  std::string record;
  bool operator==(const SaveEntry&) const = default;
};

std::uint32_t SaveCrc32(std::string_view bytes, std::uint32_t crc = 0);  // CRC-32 (IEEE), chainable

// Appends the payload of `entries` to `out`.
void EncodeSavePayload(const std::vector<SaveEntry>& entries, std::string& out);
// False when the payload is malformed: bad lengths, trailing bytes, a repeated key or a record
// that is not well-formed.
bool DecodeSavePayload(std::string_view payload, std::vector<SaveEntry>& out);

// The smallest slot size (a multiple of the block size) with room for twice this payload.
std::uint32_t SaveSlotSizeFor(std::size_t payloadSize);

// `image` holds kHeaderSize bytes of any value followed by the payload; fills in the header.
void SealSaveSlot(std::string& image, int index, std::uint32_t slotSize, std::uint64_t sequence, SaveSlotKind kind);

// A complete new file: slot 0 holds `payload` under `sequence`, the others are blank.
std::string BuildSaveFile(std::uint32_t slotSize, std::uint64_t sequence, std::string_view payload);

enum class SaveSlotState {
  Valid,    // intact, holds entries
  Blank,    // intact, holds nothing
  Damaged,  // not a slot this version can trust
  Newer,    // written by a later format version
  Missing,  // the file ends before the slot does
};

struct SaveSlotInfo {
  SaveSlotState state = SaveSlotState::Missing;
  std::uint64_t sequence = 0;  // Valid slots only
  std::string problem;         // what is wrong, for Damaged, Newer and Missing
};

struct SaveFileScan {
  std::uint32_t slotSize = 0;  // 0 when no slot header could be trusted anywhere in the file
  std::array<SaveSlotInfo, SaveFileLayout::kSlotCount> slots{};
  int newest = -1;              // the Valid slot with the highest sequence, or -1
  std::uint64_t maxSequence = 0;
  std::vector<SaveEntry> entries;  // of the newest slot
  std::vector<std::vector<SaveEntry>> older;  // of the other intact slots, newest first
  bool damaged = false;            // anything but Valid and Blank slots filling the file exactly
  bool newer = false;              // some slot was written by a later format version
  std::string problem;             // what is damaged, for the warning; empty when not damaged
};

// Reads any bytes as a save file. Never reads out of bounds, whatever the bytes.
SaveFileScan ScanSaveFile(std::string_view bytes);

}  // namespace tarmac
