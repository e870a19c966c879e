// The two shipped games side by side: each keeps its record in its own file, and switching
// games (a later scene load in the same engine, as a menu does), in either order and back,
// leaves both exactly where they were.
#include <gtest/gtest.h>

#include "club/characters/customer_controller.h"
#include "club/ui/adder.h"
#include "platform/content/loader.h"
#include "platform/engine/engine.h"
#include "progress/money_panel.h"
#include "progress/persist_manager.h"
#include "test_support.h"

using namespace tarmac;
using Game::Scripts::Characters::CustomerController;
using Game::Scripts::Managers::PersistData;
using Game::Scripts::Managers::PersistManager;

namespace {

PersistData Stored(const char* file) {
  return SaveStore::Shared().Load("PersistData", file, PersistData{}, PersistData::Layout());
}

struct Games {
  tarmac::testing::MemorySaves saves;
  Engine engine;
  std::shared_ptr<ContentLoader> content = content::Install(engine, TARMAC_SOURCE_DIR "/assets");
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Tick(1 / 60.f);
  }
  void Open(const char* scene) {
    ASSERT_NE(engine.LoadScene(scene), nullptr) << scene;
    Frames(2);
  }
  // Plays a little of each game and leaves a mark only it would make.
  void PlayAirport() {
    MoneyPanel* panel = engine.FindObjectOfType<MoneyPanel>();
    panel->moneyValue = 477;
    panel->Spend(0);
  }
  void PlayClub() {
    PersistManager::Instance().Money(1000);
    auto* adder = engine.FindObjectOfType<Game::Scripts::UI::Adder>();
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(adder->CurrentButton()->Click());
    Frames(90);
  }
};

TEST(GameSwitch, EachGameKeepsItsOwnProgressInEitherOrderAndBack) {
  for (bool airportFirst : {true, false}) {
    SCOPED_TRACE(airportFirst ? "airport first" : "club first");
    Games g;
    const char* first = airportFirst ? "airport" : "club";
    const char* second = airportFirst ? "club" : "airport";
    auto play = [&](const char* scene) { scene == std::string("airport") ? g.PlayAirport() : g.PlayClub(); };

    g.Open(first);
    play(first);
    const PersistData firstRecord = PersistManager::Instance().data;
    const std::string firstFile = PersistManager::Instance().saveFile;

    g.Open(second);
    const double start = airportFirst ? 10 : 8;  // the starting balance of the second game's scene
    EXPECT_DOUBLE_EQ(PersistManager::Instance().Money(), start) << "never the other game's balance";
    play(second);
    const PersistData secondRecord = PersistManager::Instance().data;
    const std::string secondFile = PersistManager::Instance().saveFile;
    EXPECT_NE(firstFile, secondFile);
    EXPECT_EQ(Stored(firstFile.c_str()), firstRecord) << "untouched by the second game";

    g.Open(first);
    EXPECT_EQ(PersistManager::Instance().data, firstRecord);
    EXPECT_EQ(Stored(secondFile.c_str()), secondRecord);
    if (airportFirst) {
      EXPECT_DOUBLE_EQ(g.engine.FindObjectOfType<MoneyPanel>()->moneyValue, 477);
    } else {
      EXPECT_EQ(g.engine.FindObjectOfType<CustomerController>()->Placed().size(), 4u);
    }
    g.engine.LoadScene(second);
    EXPECT_EQ(PersistManager::Instance().data.customersPlaced, secondRecord.customersPlaced);
    EXPECT_DOUBLE_EQ(PersistManager::Instance().Money(), secondRecord.balance);
  }
}

}  // namespace
