/*
 * Encodes, checks and recovers save files made of equally sized slots, each with a header, a
 * checksum and a payload of keys and records. BuildSaveFile lays out a new file and seals each
 * slot with SealSaveSlot. ScanSaveFile goes the other way: it collects the slot sizes that headers
 * claim, parses the slots under each size, keeps the best layout and returns the newest valid
 * slot's entries, with older ones behind them. Damage is described in the result rather than
 * ending the scan. The header offsets written in SealSaveSlot are read in ParseSlot and
 * CandidateSlotSizes, so they must change together.
 */
#include "platform/save/file_format.h"

#include <algorithm>
#include <cstring>

#include "platform/save/bytes.h"
#include "platform/save/record.h"

namespace tarmac {

using namespace savebytes;

namespace {

using L = SaveFileLayout;

// Slicing-by-8 tables for the reflected IEEE polynomial.
struct CrcTables {
  std::uint32_t t[8][256];
  constexpr CrcTables() : t{} {
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[0][i] = c;
    }
    // t[s][i] is the effect of byte i followed by s zero bytes, built by pushing one more zero
    // byte through t[0]. This lets SaveCrc32 look up eight bytes independently and combine them.
    for (std::uint32_t i = 0; i < 256; ++i) {
      for (int s = 1; s < 8; ++s) t[s][i] = (t[s - 1][i] >> 8) ^ t[0][t[s - 1][i] & 0xFF];
    }
  }
};
constexpr CrcTables kCrc;

constexpr std::size_t kCrcAt = 28;  // the checksum's place in the header

// At most this many different slot sizes are tried when the file's own is unknown, which bounds
// the work a hostile file can cause to a few passes over it.
constexpr int kMaxLayoutsTried = 16;

std::string Num(std::uint64_t v) { return std::to_string(v); }

struct ParsedSlot {
  SaveSlotInfo info;
  std::vector<SaveEntry> entries;
};

// Sums the header up to the checksum field, then continues over the payload. Bytes between the
// payload's end and the slot's end are not covered, so leftovers there do not matter.
std::uint32_t SlotChecksum(std::string_view header, std::string_view payload) {
  return SaveCrc32(payload, SaveCrc32(header.substr(0, kCrcAt)));
}

// Whole blocks only, because CandidateSlotSizes looks for headers at block boundaries.
bool PlausibleSlotSize(std::uint32_t size) {
  return size >= L::kBlockSize && size <= L::kMaxSlotSize && size % L::kBlockSize == 0;
}

// The order of the checks matters: the other header fields are read only once the magic and
// version allow it, and the length is bounded before it is used. Each early return but the blank
// one leaves a reason in `problem`; entries are kept only for a Valid slot.
ParsedSlot ParseSlot(std::string_view bytes, int index, std::uint32_t slotSize) {
  ParsedSlot out;
  SaveSlotInfo& info = out.info;
  const std::uint64_t offset = std::uint64_t{slotSize} * static_cast<std::uint64_t>(index);
  if (offset >= bytes.size()) {
    info.state = SaveSlotState::Missing;
    info.problem = "missing (the file ends at " + Num(bytes.size()) + " bytes)";
    return out;
  }
  if (offset + L::kHeaderSize > bytes.size()) {
    info.state = SaveSlotState::Missing;
    info.problem = "cut short (the file ends at " + Num(bytes.size()) + " bytes)";
    return out;
  }
  std::string_view header = bytes.substr(static_cast<std::size_t>(offset), L::kHeaderSize);
  // The default for the returns below, which override it where another state fits.
  info.state = SaveSlotState::Damaged;
  if (std::all_of(header.begin(), header.end(), [](char c) { return c == 0; })) {
    info.problem = "zeroed";
    return out;
  }
  if (std::memcmp(header.data(), L::kMagic, sizeof L::kMagic) != 0) {
    info.problem = "overwritten (no slot header)";
    return out;
  }
  const std::uint16_t version = GetU16(header, 8);
  // The fields of a newer format may be laid out differently, so nothing past the version is read
  // and the slot is not called damaged.
  if (version > L::kFormatVersion) {
    info.state = SaveSlotState::Newer;
    info.problem = "written by a newer version (format " + Num(version) + ")";
    return out;
  }
  const int storedIndex = static_cast<unsigned char>(header[10]);
  const std::uint8_t kind = static_cast<unsigned char>(header[11]);
  const std::uint32_t storedSize = GetU32(header, 12);
  const std::uint64_t sequence = GetU64(header, 16);
  const std::uint32_t length = GetU32(header, 24);
  // Catches a header that is intact but misplaced, such as slot 0's bytes copied over slot 1, or
  // one written for another slot size.
  if (version != L::kFormatVersion || storedIndex != index || storedSize != slotSize) {
    info.problem = "header does not match its place";
    return out;
  }
  if (kind > static_cast<std::uint8_t>(SaveSlotKind::Records) || length > slotSize - L::kHeaderSize) {
    info.problem = "header is corrupt";
    return out;
  }
  // Only the payload has to be present: a file that ends in the unused tail of its last slot still
  // parses.
  if (offset + L::kHeaderSize + length > bytes.size()) {
    info.state = SaveSlotState::Missing;
    info.problem = "cut short (the file ends at " + Num(bytes.size()) + " bytes)";
    return out;
  }
  std::string_view payload = bytes.substr(static_cast<std::size_t>(offset + L::kHeaderSize), length);
  if (SlotChecksum(header, payload) != GetU32(header, kCrcAt)) {
    info.problem = "checksum mismatch";
    return out;
  }
  if (kind == static_cast<std::uint8_t>(SaveSlotKind::Blank)) {
    if (sequence != 0 || length != 0) {
      info.problem = "header is corrupt";
      return out;
    }
    info.state = SaveSlotState::Blank;
    return out;
  }
  // Sequence 0 belongs to blank slots, so a records slot sealed with 0 is rejected here; real
  // sequences start at 1.
  if (sequence == 0 || !DecodeSavePayload(payload, out.entries)) {
    // Decoding can fail partway, with earlier entries already stored.
    out.entries.clear();
    info.problem = "malformed record";
    return out;
  }
  info.state = SaveSlotState::Valid;
  info.sequence = sequence;
  return out;
}

// Slot sizes claimed by headers that sit where their own claim puts them, in file order.
std::vector<std::uint32_t> CandidateSlotSizes(std::string_view bytes, bool& sawNewer) {
  std::vector<std::uint32_t> sizes;
  const std::uint64_t end = std::min<std::uint64_t>(bytes.size(), L::kMaxFileSize);
  // Checking each block boundary recovers the slot size even when slot 0's header is lost: a
  // header with index 1 and size S, found at offset S, is enough to claim S.
  for (std::uint64_t offset = 0; offset + L::kHeaderSize <= end; offset += L::kBlockSize) {
    std::string_view header = bytes.substr(static_cast<std::size_t>(offset), L::kHeaderSize);
    if (std::memcmp(header.data(), L::kMagic, sizeof L::kMagic) != 0) continue;
    const std::uint16_t version = GetU16(header, 8);
    // Remembered even though no size is taken from it, so ScanSaveFile can report a newer file
    // instead of an unknown one.
    if (version > L::kFormatVersion) sawNewer = true;
    if (version != L::kFormatVersion) continue;
    const std::uint64_t index = static_cast<unsigned char>(header[10]);
    const std::uint32_t size = GetU32(header, 12);
    // Requiring index * size to equal the offset drops header bytes that lie elsewhere, for
    // instance inside a payload.
    if (index >= static_cast<std::uint64_t>(L::kSlotCount) || !PlausibleSlotSize(size) || index * size != offset) {
      continue;
    }
    if (std::find(sizes.begin(), sizes.end(), size) == sizes.end()) sizes.push_back(size);
    if (static_cast<int>(sizes.size()) == kMaxLayoutsTried) break;
  }
  return sizes;
}

}  // namespace

// `crc` is 0 for a new sum or the result of an earlier call. The inversion on entry undoes the one
// on exit, so summing a and then b with a's result equals summing both joined. The text 123456789
// gives 0xCBF43926.
std::uint32_t SaveCrc32(std::string_view bytes, std::uint32_t crc) {
  std::uint32_t c = ~crc;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t n = bytes.size();
  while (n >= 8) {
    // Assembling the word byte by byte gives the same result on any byte order. The running sum
    // mixes into the first four bytes only; p[0] then uses t[7], as seven bytes follow it in the
    // group, and p[7] uses t[0].
    const std::uint32_t lo = c ^ (static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                                  static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
    c = kCrc.t[7][lo & 0xFF] ^ kCrc.t[6][(lo >> 8) & 0xFF] ^ kCrc.t[5][(lo >> 16) & 0xFF] ^ kCrc.t[4][lo >> 24] ^
        kCrc.t[3][p[4]] ^ kCrc.t[2][p[5]] ^ kCrc.t[1][p[6]] ^ kCrc.t[0][p[7]];
    p += 8;
    n -= 8;
  }
  while (n--) c = kCrc.t[0][(c ^ *p++) & 0xFF] ^ (c >> 8);
  return ~c;
}

// Appends to `out` without clearing it. The layout is the entry count, then key length, key,
// record length and record for each entry: one entry with a 3 byte key and a 10 byte record takes
// 4 + 4 + 3 + 4 + 10 = 25 bytes.
void EncodeSavePayload(const std::vector<SaveEntry>& entries, std::string& out) {
  PutU32(out, static_cast<std::uint32_t>(entries.size()));
  for (const SaveEntry& e : entries) {
    PutU32(out, static_cast<std::uint32_t>(e.key.size()));
    out.append(e.key);
    PutU32(out, static_cast<std::uint32_t>(e.record.size()));
    out.append(e.record);
  }
}

// Accepts exactly what fills the payload: short input, leftover bytes, a malformed record or a
// repeated key all fail. After a failure `out` may hold the entries read so far.
bool DecodeSavePayload(std::string_view payload, std::vector<SaveEntry>& out) {
  out.clear();
  Reader in(payload);
  std::uint32_t count = in.U32();
  // An entry needs at least 8 bytes for its two lengths, so an impossible count is refused before
  // the loop: 20 remaining bytes allow at most 2 entries.
  if (!in.ok() || count > in.Remaining() / 8) return false;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::string_view key = in.Bytes(in.U32());
    std::string_view record = in.Bytes(in.U32());
    // One check covers all four reads, because the reader stays failed and returns empty values
    // after the first failure.
    if (!in.ok() || !IsWellFormedSaveRecord(record)) return false;
    for (const SaveEntry& e : out) {
      if (e.key == key) return false;
    }
    out.push_back({std::string(key), std::string(record)});
  }
  return in.AtEnd();
}

// Rounds the header plus twice the payload up to whole blocks, which leaves the payload room to
// double. The cap at kMaxSlotSize applies even to a larger payload, so a result at the cap does
// not prove that it fits.
std::uint32_t SaveSlotSizeFor(std::size_t payloadSize) {
  std::uint64_t need = L::kHeaderSize + 2 * std::uint64_t{payloadSize};
  std::uint64_t size = (need + L::kBlockSize - 1) / L::kBlockSize * L::kBlockSize;
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(std::max<std::uint64_t>(size, L::kBlockSize), L::kMaxSlotSize));
}

// `image` must already hold kHeaderSize bytes followed by the payload, since the stored length is
// taken from its size.
void SealSaveSlot(std::string& image, int index, std::uint32_t slotSize, std::uint64_t sequence, SaveSlotKind kind) {
  const std::uint32_t length = static_cast<std::uint32_t>(image.size() - L::kHeaderSize);
  char* h = image.data();
  std::memcpy(h, L::kMagic, sizeof L::kMagic);
  h[8] = static_cast<char>(L::kFormatVersion & 0xFF);
  h[9] = static_cast<char>(L::kFormatVersion >> 8);
  h[10] = static_cast<char>(index);
  h[11] = static_cast<char>(kind);
  SetU32(image, 12, slotSize);
  for (int i = 0; i < 8; ++i) h[16 + i] = static_cast<char>(sequence >> (8 * i));
  SetU32(image, 24, length);
  std::string_view all(image);
  // This comes last because the checksum covers the fields written above.
  SetU32(image, kCrcAt, SlotChecksum(all.substr(0, L::kHeaderSize), all.substr(L::kHeaderSize)));
}

// The payload goes into slot 0 and the other slots are sealed blank. Header and payload together
// must fit in slotSize, or the next slot's header lands inside the payload.
std::string BuildSaveFile(std::uint32_t slotSize, std::uint64_t sequence, std::string_view payload) {
  std::string file(std::size_t{slotSize} * L::kSlotCount, '\0');
  std::string image(L::kHeaderSize, '\0');
  for (int i = 0; i < L::kSlotCount; ++i) {
    // Cuts slot 0's payload off the reused image, since a blank slot must have length 0.
    image.resize(L::kHeaderSize);
    if (i == 0) {
      image.append(payload);
      SealSaveSlot(image, 0, slotSize, sequence, SaveSlotKind::Records);
    } else {
      SealSaveSlot(image, i, slotSize, 0, SaveSlotKind::Blank);
    }
    file.replace(std::size_t{slotSize} * static_cast<std::size_t>(i), image.size(), image);
  }
  return file;
}

SaveFileScan ScanSaveFile(std::string_view bytes) {
  SaveFileScan scan;
  bool sawNewer = false;
  std::vector<std::uint32_t> sizes = CandidateSlotSizes(bytes, sawNewer);

  // The layout is the one whose newest intact slot is newest; failing that, one with an intact
  // blank slot; failing that, the first one claimed.
  std::array<ParsedSlot, L::kSlotCount> best{};
  std::uint32_t bestSize = 0;
  int bestRank = -1;
  std::uint64_t bestSequence = 0;
  for (std::uint32_t size : sizes) {
    std::array<ParsedSlot, L::kSlotCount> parsed{};
    // Ranks the layout: 2 with a valid slot, 1 with only blank ones, 0 with neither.
    int rank = 0;
    std::uint64_t sequence = 0;
    for (int i = 0; i < L::kSlotCount; ++i) {
      parsed[i] = ParseSlot(bytes, i, size);
      if (parsed[i].info.state == SaveSlotState::Valid) {
        rank = 2;
        sequence = std::max(sequence, parsed[i].info.sequence);
      } else if (parsed[i].info.state == SaveSlotState::Blank) {
        rank = std::max(rank, 1);
      }
    }
    // On a full tie the size claimed first stays. Starting bestRank at -1 lets even a rank 0
    // layout be taken, so bestSize is 0 afterwards only when no header claimed a usable size.
    if (rank > bestRank || (rank == bestRank && sequence > bestSequence)) {
      best = std::move(parsed);
      bestSize = size;
      bestRank = rank;
      bestSequence = sequence;
    }
  }

  scan.newer = sawNewer;
  if (bestSize == 0) {
    scan.damaged = true;
    if (bytes.empty()) {
      scan.problem = "the file is empty";
    } else if (sawNewer) {
      scan.problem = "written by a newer version of the game";
    } else if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == 0; })) {
      scan.problem = "the file is all zeros";
    } else {
      scan.problem = "not a save file";
    }
    return scan;
  }

  scan.slotSize = bestSize;
  std::string problems;
  auto note = [&](const std::string& what) {
    if (!problems.empty()) problems += "; ";
    problems += what;
  };
  for (int i = 0; i < L::kSlotCount; ++i) {
    SaveSlotInfo& info = best[i].info;
    if (info.state == SaveSlotState::Newer) scan.newer = true;
    // On equal sequences the lower slot index wins.
    if (info.state == SaveSlotState::Valid && (scan.newest < 0 || info.sequence > scan.slots[scan.newest].sequence)) {
      scan.newest = i;
    }
    if (info.state != SaveSlotState::Valid && info.state != SaveSlotState::Blank) {
      note("slot " + Num(i) + ": " + info.problem);
    }
    // Moved last, because the checks above still read `info` and later passes compare against
    // scan.slots.
    scan.slots[i] = std::move(info);
  }
  const std::uint64_t expected = std::uint64_t{bestSize} * L::kSlotCount;
  if (bytes.size() > expected) note(Num(bytes.size() - expected) + " unexpected bytes after the last slot");
  if (scan.newest >= 0) {
    std::vector<int> rest;
    for (int i = 0; i < L::kSlotCount; ++i)
      if (i != scan.newest && scan.slots[i].state == SaveSlotState::Valid) rest.push_back(i);
    // Newest first, so the entries in `older` run from the most recent fallback to the oldest.
    std::sort(rest.begin(), rest.end(), [&](int a, int b) { return scan.slots[a].sequence > scan.slots[b].sequence; });
    for (int i : rest) scan.older.push_back(std::move(best[i].entries));
    scan.entries = std::move(best[scan.newest].entries);
    scan.maxSequence = scan.slots[scan.newest].sequence;
  }
  // One bad slot or some trailing bytes are enough to mark the file damaged, even though the
  // entries of a valid slot are still returned.
  scan.damaged = !problems.empty();
  scan.problem = std::move(problems);
  return scan;
}

}  // namespace tarmac
