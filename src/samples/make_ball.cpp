#include "samples/make_ball.h"

#include <string>

#include "platform/core/component_registry.h"
#include "platform/content/rule_context.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/core/random.h"

void MakeBall::OnStart() {
  OP = ObjectPooler::SharedInstance;
  // Without a template there is nothing to add (the pool cannot copy an empty entry): the
  // Control keys then spawn nothing.
  if (ObjectPooler* pool = OP.Get(); pool && differentBall) differentIndex = pool->AddObject(differentBall, 3, true);
  // The balls draw from the engine's shared generator as it is: reseeding it here from the
  // clock would make every seeded run that holds a ball maker unrepeatable.
}

void MakeBall::OnUpdate() {
  const tarmac::Input& input = tarmac::Engine::Current().input();
  if (input.GetKeyDown(tarmac::Key::Space)) SpawnBall(ballIndex);
  if (input.GetKeyDown(tarmac::Key::LeftControl) || input.GetKeyDown(tarmac::Key::RightControl))
    SpawnBall(differentIndex);
}

void MakeBall::SpawnBall(int entry) {
  ObjectPooler* pool = OP.Get();
  tarmac::SceneObject* spawnPoint = SpawnPoint.Get();
  if (!pool || !spawnPoint) return;
  if (entry < 0 || entry >= static_cast<int>(pool->itemsToPool.size())) return;
  tarmac::SceneObject* obj = pool->GetPooledObject(entry);
  if (!obj) return;  // every ball of the entry is in use and it may not grow
  const tarmac::Transform& at = spawnPoint->transform();
  obj->transform().SetRotation(at.rotation());
  const float a = tarmac::Random::Range(-5.0f, 5.0f);
  const float b = tarmac::Random::Range(-5.0f, 5.0f);
  obj->transform().SetPosition(at.position() + tarmac::Vector3::Right() * a + tarmac::Vector3::Forward() * b);
  obj->SetActive(true);
}

namespace {
const bool registered =
    tarmac::ComponentRegistry::Global()
        .Register<MakeBall>()
        .Field("ballIndex", &MakeBall::ballIndex)
        .Field("differentBall", &MakeBall::differentBall)
        .Field("SpawnPoint", &MakeBall::SpawnPoint)
        .Rule([](MakeBall& m, tarmac::ContentRuleContext& ctx) {
          ctx.RequireTemplate("differentBall", m.differentBall);
          ctx.Require("SpawnPoint", m.SpawnPoint);
          // ballIndex names an entry the shared pool (the scene's last pool) holds from its
          // own configuration.
          std::vector<ObjectPooler*> pools = ctx.FindComponents<ObjectPooler>();
          if (pools.empty()) {
            ctx.Problem("ballIndex", "there is no ObjectPooler in this file to take balls from");
            return;
          }
          const size_t entries = pools.back()->itemsToPool.size();
          if (m.ballIndex < 0 || static_cast<size_t>(m.ballIndex) >= entries)
            ctx.Problem("ballIndex", "is " + std::to_string(m.ballIndex) + ", but the pool on '" +
                                         pools.back()->gameObject().name() + "' has " +
                                         std::to_string(entries) + " entries");
        })
        .Done();
}  // namespace
