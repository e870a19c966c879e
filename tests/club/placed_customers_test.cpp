// The club's floor in the saved record: written whenever it changes, read back onto the same
// zones at the next start, and read without trusting it.
#include "club/characters/placed_customers.h"

#include "club_fixture.h"
#include "platform/core/log.h"

namespace club_test {
namespace {

using Characters::EncodePlacedCustomers;
using Characters::ParsePlacedCustomers;
using Characters::PlacedCustomer;

TEST(PlacedCustomersText, RoundTripsAndSkipsWhatIsNotAnEntry) {
  // An entry is level:stage:zone, each counted from 0, so {2, 1, 0} is a level-3 customer on the
  // first zone of stage 2. The order of the list is kept both ways.
  const std::vector<PlacedCustomer> floor{{0, 0, 3}, {2, 1, 0}, {1, 2, 2}};
  std::string problem;
  EXPECT_EQ(EncodePlacedCustomers(floor), "0:0:3 2:1:0 1:2:2");
  EXPECT_EQ(ParsePlacedCustomers(EncodePlacedCustomers(floor), problem), floor);
  EXPECT_TRUE(problem.empty());
  // An empty text is a valid empty floor.
  EXPECT_TRUE(ParsePlacedCustomers("", problem).empty());
  // A bad entry is dropped alone and its neighbours are kept. Negative numbers, too few or too
  // many parts and numbers that are too large are refused; 2147483648 is one past a signed 32-bit
  // integer. A trailing newline also spoils its entry.
  struct Case {
    const char* text;
    std::vector<PlacedCustomer> read;
  } cases[] = {
      {"0:0:3 junk 1:1:1", {{0, 0, 3}, {1, 1, 1}}},
      {"-1:0:0 0:0:1", {{0, 0, 1}}},
      {"0:0 0:0:0:0 0:0:2", {{0, 0, 2}}},
      {"99999:0:0 2147483648:1:1 0:0:4", {{0, 0, 4}}},
      {"1:1:1\n", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParsePlacedCustomers(c.text, problem), c.read) << c.text;
    EXPECT_FALSE(problem.empty()) << c.text;
  }
}

class ClubFloor : public ClubTest {
 protected:
  // A restart: a new engine on the same save disk.
  std::unique_ptr<tarmac::Engine> Restart() {
    // The fixture's own engine stays unused here. The save store is shared by the engines, so the
    // record is what passes from one run to the next.
    auto fresh = std::make_unique<tarmac::Engine>();
    content = tarmac::content::Install(*fresh, TARMAC_TESTS_DIR "/fixtures/club/assets");
    // EXPECT rather than ASSERT, because ASSERT can only be used in functions that return void.
    EXPECT_NE(fresh->LoadScene("club_small"), nullptr);
    // The saved floor is put back during the first frame, so callers get an engine that already
    // has its customers.
    fresh->Tick(0.25f);
    return fresh;
  }
  // Takes the engine as a parameter, since the fixture's Find would search its own engine instead.
  static std::vector<PlacedCustomer> FloorOf(tarmac::Engine& e) {
    return e.FindObjectOfType<CustomerController>()->Placed();
  }
};

TEST_F(ClubFloor, TheCustomersComeBackOnTheSameZonesAndKeepEarning) {
  std::vector<PlacedCustomer> floor;
  double balance = 0;
  {
    // This engine is destroyed at the end of the block, so nothing but the saved record can bring
    // the customers back.
    auto first = Restart();
    auto click = [&](auto* b) { ASSERT_TRUE(b->CurrentButton()->Click()); };
    PersistManager::Instance().Money(1000);
    for (int i = 0; i < 5; ++i) click(first->FindObjectOfType<UI::Adder>());
    click(first->FindObjectOfType<UI::Merger>());  // three level-1 customers make a level-2 one, opening stage 2
    floor = FloorOf(*first);
    // Five bought, three merged away and one made: 5 - 3 + 1 = 3.
    ASSERT_EQ(floor.size(), 3u);
    EXPECT_EQ(Stored().customersPlaced, EncodePlacedCustomers(floor)) << "saved when the floor changed";
    balance = PersistManager::Instance().Money();
  }

  auto fresh = Restart();
  EXPECT_EQ(FloorOf(*fresh), floor);
  auto& zones = *fresh->FindObjectOfType<Zones::ZoneController>();
  EXPECT_TRUE(zones.stages[1].Get()->IsOpen) << "the level-2 customer's stage is open again";
  EXPECT_FALSE(zones.stages[1].Get()->danceArea.Get()->activeSelf());
  EXPECT_FALSE(zones.stages[2].Get()->IsOpen);
  int taken = 0;
  for (auto& s : zones.stages)
    for (auto& z : s.Get()->zones) taken += z.Get()->IsAvailable;
  // Restored customers must take their zones again, or a later one could be placed on top of them.
  EXPECT_EQ(taken, 3);
  // Five frames make 1.25 s, enough for one full earning cycle.
  for (int i = 0; i < 5; ++i) fresh->Tick(0.25f);
  EXPECT_GT(PersistManager::Instance().Money(), balance) << "the restored customers earn";
  EXPECT_EQ(Stored().customersPlaced, EncodePlacedCustomers(floor)) << "loading changes nothing";
}

TEST_F(ClubFloor, ARecordWithoutAFloorOrWithEntriesThatDoNotFitLoadsTheRest) {
  PersistData record;
  record.money = 50;
  Store(record);
  {
    auto fresh = Restart();
    EXPECT_TRUE(FloorOf(*fresh).empty()) << "an older record: no customers, as before";
  }
  // Stage 5 and zone 9 are not in the small club, level 7 has no template, and two customers
  // cannot share a zone.
  record.customersPlaced = "0:0:1 0:5:0 0:1:9 7:0:2 0:0:1 1:1:2";
  // Only the first 0:0:1 and the final 1:1:2 fit, so a bad entry in between does not stop the
  // reading.
  Store(record);
  // Must exist before the restart, as the warning is logged while the floor is restored.
  tarmac::LogCapture log;
  auto fresh = Restart();
  EXPECT_EQ(FloorOf(*fresh), (std::vector<PlacedCustomer>{{0, 0, 1}, {1, 1, 2}}));
  // The four dropped entries share one warning.
  EXPECT_EQ(log.Count(tarmac::LogLevel::Warning), 1);
}

}  // namespace
}  // namespace club_test
