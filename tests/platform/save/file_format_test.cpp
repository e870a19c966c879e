/*
 * Checks the layout of save files on byte strings in memory, without touching the disk. The tests
 * build a file, in one case overwrite part of it, and scan it to see which slot counts as newest
 * and which are blank or damaged.
 */
#include "platform/save/file_format.h"

#include <gtest/gtest.h>

#include "platform/save/record.h"

using namespace tarmac;

namespace {

// Makes the smallest useful payload: one record under the key "k" with a single integer, so
// different values give different contents.
std::string PayloadOf(int v) {
  SaveRecord r;
  r.Set("v", v);
  std::string payload;
  EncodeSavePayload({{"k", r.Encode()}}, payload);
  return payload;
}

TEST(SaveFileFormatTest, ChecksumIsStandardCrc32AndChains) {
  EXPECT_EQ(SaveCrc32("123456789"), 0xCBF43926u);
  // Passing the checksum of the first part as the second argument continues it, so summing in
  // pieces equals summing in one go.
  EXPECT_EQ(SaveCrc32("56789", SaveCrc32("1234")), 0xCBF43926u);
  EXPECT_EQ(SaveCrc32(""), 0u);
}

TEST(SaveFileFormatTest, ANewFileHoldsItsRecordInSlotZeroAndBlankSlots) {
  std::string file = BuildSaveFile(SaveFileLayout::kBlockSize, 7, PayloadOf(1));
  ASSERT_EQ(file.size(), 4u * SaveFileLayout::kBlockSize);
  SaveFileScan scan = ScanSaveFile(file);
  EXPECT_FALSE(scan.damaged) << scan.problem;
  EXPECT_EQ(scan.newest, 0);
  EXPECT_EQ(scan.maxSequence, 7u);
  for (int i = 1; i < 4; ++i) EXPECT_EQ(scan.slots[i].state, SaveSlotState::Blank);
  ASSERT_EQ(scan.entries.size(), 1u);
  EXPECT_EQ(scan.entries[0].key, "k");
}

// A slot copied to another slot's place (a misdirected write) is not taken for that slot.
TEST(SaveFileFormatTest, ASlotOutOfItsPlaceIsDamage) {
  const std::uint32_t size = SaveFileLayout::kBlockSize;
  std::string file = BuildSaveFile(size, 1, PayloadOf(1));
  // Room for the header comes first and the payload after it, because the seal is applied to the
  // complete image.
  std::string image(SaveFileLayout::kHeaderSize, '\0');
  image += PayloadOf(2);
  SealSaveSlot(image, 1, size, 2, SaveSlotKind::Records);
  // Slots lie end to end, so slot 2 starts at twice the slot size; slot 0 is untouched and must
  // remain the newest.
  file.replace(2 * size, image.size(), image);  // slot 1's bytes at slot 2
  SaveFileScan scan = ScanSaveFile(file);
  EXPECT_TRUE(scan.damaged);
  EXPECT_EQ(scan.slots[2].state, SaveSlotState::Damaged);
  EXPECT_EQ(scan.newest, 0);
  EXPECT_NE(scan.problem.find("slot 2"), std::string::npos) << scan.problem;
}

TEST(SaveFileFormatTest, SlotsGrowInBlocksWithRoomToSpare) {
  EXPECT_EQ(SaveSlotSizeFor(0), SaveFileLayout::kBlockSize);
  EXPECT_EQ(SaveSlotSizeFor(2000), SaveFileLayout::kBlockSize);
  // A hundred bytes more than the case above already moves the size from one block to two.
  EXPECT_EQ(SaveSlotSizeFor(2100), 2 * SaveFileLayout::kBlockSize);
  // The spare room never pushes the result past the maximum.
  EXPECT_EQ(SaveSlotSizeFor(SaveFileLayout::kMaxSlotSize), SaveFileLayout::kMaxSlotSize);
}

}  // namespace
