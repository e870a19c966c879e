// The airport's recent earnings rate: what the gates paid over the last five minutes of play,
// stored in the record every few seconds of play, starting from the rate the last run saved.
#include "progress/recent_earnings.h"

#include <gtest/gtest.h>

#include "foundation/hub/event_manager.h"
#include "platform/core/wall_clock.h"
#include "progress/persist_manager.h"
#include "test_support.h"

namespace {

using Game::Scripts::Managers::PersistManager;

class RecentEarningsTest : public tarmac::testing::EngineTest {
 protected:
  tarmac::testing::MemorySaves saves;
  double wall = 1.8e9;
  tarmac::ScopedWallClock clock{[this] { return wall; }};
  PersistManager& persist = PersistManager::Instance();
  RecentEarnings& recent = scene.CreateObject("Money").AddComponent<RecentEarnings>();
};

TEST_F(RecentEarningsTest, StoresTheGatesRateEveryFewSecondsOfPlayFromTheSavedOne) {
  persist.data.recentEarningsPerMinute = 120;  // what the last run saved
  Run(1);
  EventManager::OnPassThrough.Invoke(1000);
  Run(60 * 10);
  EXPECT_DOUBLE_EQ(persist.RecentEarningsPerMinute(), 120) << "nothing is stored before the saved rate is taken in";

  recent.OnLoadData();
  EXPECT_NEAR(recent.PerMinute(), 120, 1e-9);
  Run(60 * 5 - 1);
  EXPECT_DOUBLE_EQ(persist.RecentEarningsPerMinute(), 120);
  wall += 5;
  for (int i = 0; i < 3; ++i) EventManager::OnPassThrough.Invoke(100);
  Run(1);  // five seconds of play since the load: stored, and with it the time
  const double expected = (120.0 * 295 / 60 + 300) / 5;
  EXPECT_NEAR(persist.RecentEarningsPerMinute(), expected, 1e-6);
  EXPECT_DOUBLE_EQ(persist.data.lastSaveTime, wall);
  EXPECT_NEAR(tarmac::SaveStore::Shared()
                  .Load("PersistData", "PersistData", persist.data, Game::Scripts::Managers::PersistData::Layout())
                  .recentEarningsPerMinute,
              expected, 1e-6)
      << "saved";
  Run(60 * 5);
  EXPECT_LT(persist.RecentEarningsPerMinute(), expected) << "idle play lowers it";

  recent.gameObject().SetActive(false);
  EventManager::OnPassThrough.Invoke(1e6);
  recent.gameObject().SetActive(true);
  EXPECT_LT(recent.PerMinute(), expected) << "a disabled component hears nothing";
}

}  // namespace
