/*
 * Feeds gate payments and frame time into one window and writes its rate to the progress record at
 * intervals. Counting and advancing do not wait for a load, but storing does, so the saved rate is
 * read before it can be overwritten.
 */
#include "progress/recent_earnings.h"

#include "foundation/hub/event_manager.h"
#include "platform/core/component_registry.h"
#include "platform/engine/engine.h"
#include "progress/persist_manager.h"

using Game::Scripts::Managers::PersistManager;

void RecentEarnings::OnLoadData() {
  window_.Seed(PersistManager::Instance().RecentEarningsPerMinute());
  sinceStore_ = 0;
  loaded_ = true;
}

void RecentEarnings::OnEnable() { EventManager::OnPassThrough.Add(this, &RecentEarnings::Count); }

void RecentEarnings::OnDisable() { EventManager::OnPassThrough.Remove(this, &RecentEarnings::Count); }

void RecentEarnings::Count(int value) { window_.Add(value); }

void RecentEarnings::OnUpdate() {
  const double dt = tarmac::DeltaTime();
  window_.Advance(dt);
  if (!loaded_) return;
  sinceStore_ += dt;
  if (sinceStore_ < kStoreEvery) return;
  // Keeps the remainder so the interval does not drift: 5.02 leaves 0.02, while 12 leaves 7 and is
  // reset below.
  sinceStore_ -= kStoreEvery;
  if (sinceStore_ >= kStoreEvery) sinceStore_ = 0;  // a long frame stores once
  PersistManager::Instance().RecentEarningsPerMinute(window_.PerMinute());
}

namespace {
const bool registered = tarmac::ComponentRegistry::Global()
                            .Register<RecentEarnings>()
                            .Op("OnLoadData", &RecentEarnings::OnLoadData)
                            .Done();
}  // namespace
