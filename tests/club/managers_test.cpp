// The club's managers: the balance label every frame, the level index, the singletons.
#include "club/managers/audio_manager.h"
#include "club/managers/gui_manager.h"
#include "club/managers/level_manager.h"
#include "club_fixture.h"

namespace club_test {
namespace {

class ClubManagers : public ClubTest {};

TEST_F(ClubManagers, TheBalanceLabelShowsTheSavedBalanceFromTheNextFrame) {
  Start();
  tarmac::Text& label = *Find<GameManager>().moneyText.Get();
  struct Case {
    float money;
    const char* shown;
  } cases[] = {{0, "0"}, {4.5f, "4.5"}, {7.16f, "7.16"}, {1234567.f, "1234567"}, {1e7f, "1E+07"},
               {123456789.f, "1.234568E+08"}, {-0.25f, "-0.25"}};
  for (auto& c : cases) {
    persist().Money(c.money);
    Run(1);
    EXPECT_EQ(label.text, c.shown) << c.money;
  }
  // An earning shows up on the label of the frame after it.
  persist().Money(0);
  Place(State::First);
  RunSeconds(1);
  Run(1);
  EXPECT_EQ(label.text, "3");
}

TEST_F(ClubManagers, ABalanceLabelThatAsksForCompactNumbersReadsAtAGlance) {
  Start();
  tarmac::Text& label = *Find<GameManager>().moneyText.Get();
  label.compactNumbers = true;
  struct Case {
    float money;
    const char* shown;
  } cases[] = {{0, "0"}, {4.5f, "4.5"}, {2637.021f, "2.64K"}, {78.75999f, "78.76"}, {1e7f, "10M"}, {-0.25f, "-0.25"}};
  for (auto& c : cases) {
    persist().Money(c.money);
    Run(1);
    EXPECT_EQ(label.text, c.shown) << c.money;
  }
}

// The shipped club asks for compact numbers on the balance and on the prices.
TEST_F(ClubManagers, TheShippedClubShowsItsBalanceAndPricesAtAGlance) {
  PersistData record;
  record.money = 2637.021f;
  record.balance = 2637.021;
  record.addButtonCostIndex = 200;  // the next customer costs 1432.0
  record.incomeButtonIndex = 4;     // the next income step 2500
  record.sizeUpButtonIndex = 3;     // the size label 2700
  Store(record, "ClubData");
  Load("club", TARMAC_SOURCE_DIR "/assets");
  Run(2);
  EXPECT_EQ(Find<GameManager>().moneyText->text, "2.64K");
  EXPECT_EQ(Find<Game::Scripts::UI::Adder>().costText->text, "1.43K");
  EXPECT_EQ(Find<Game::Scripts::UI::Incomer>().costText->text, "2.5K");
  EXPECT_EQ(Find<Game::Scripts::UI::SizeUpper>().costText->text, "2.7K");
}

TEST_F(ClubManagers, LevelIndexIsAPlainPropertyAndRaisesNothing) {
  Start();
  auto& levels = Managers::LevelManager::Instance();
  struct Counter : Game::Scripts::Events::Listeners::IGameEventListener<Game::Scripts::Events::Void> {
    int raises = 0;
    void OnEventRaised(Game::Scripts::Events::Void) override { ++raises; }
  } counter;
  // Every level channel gets the counter; those the small scene leaves unset get one here.
  Game::Scripts::Events::VoidEvent unset[6];
  tarmac::Ref<Game::Scripts::Events::VoidEvent>* channels[] = {
      &levels.onLevelStart, &levels.onLevelFinish, &levels.onLevelSuccess,
      &levels.onLevelFail,  &levels.onLevelPause,  &levels.onLevelResume};
  for (int i = 0; i < 6; ++i) {
    if (!*channels[i]) *channels[i] = tarmac::Ref<Game::Scripts::Events::VoidEvent>(&unset[i]);
    channels[i]->Get()->RegisterListener(counter, levels);
  }
  EXPECT_EQ(levels.LevelIndex(), 0);
  for (int index : {3, 0, -1, 3}) {
    levels.LevelIndex(index);
    EXPECT_EQ(levels.LevelIndex(), index);
  }
  Run(1);
  EXPECT_EQ(counter.raises, 0) << "setting the level index raised a level channel";
  for (auto* c : channels) c->Get()->UnregisterListener(counter);
}

TEST_F(ClubManagers, EachManagerIsTheOneOfTheScene) {
  Start();
  EXPECT_EQ(&GameManager::Instance(), &Find<GameManager>());
  EXPECT_EQ(&Managers::AudioManager::Instance(), &Find<Managers::AudioManager>());
  EXPECT_EQ(&Managers::GuiManager::Instance(), &Find<Managers::GuiManager>());
  EXPECT_EQ(Find<GameManager>().settings.Get()->customerLevelIncome.size(), 3u);
}

}  // namespace
}  // namespace club_test
