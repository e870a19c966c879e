// Small helpers shared by the test suites: a component that records its lifecycle steps, and
// a fixture with a fresh engine and a scene per test.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/content/loader.h"
#include "platform/engine/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/save/memory_backend.h"
#include "platform/save/store.h"

namespace tarmac::testing {

// Test runs keep the console quiet (captures still see every line); TARMAC_TEST_LOG=1 shows it.
// Set when a test binary starts (test_support.cpp).

// Records "<name>.<step>" for every lifecycle step into a shared journal.
class Recorder : public Component {
  TARMAC_COMPONENT(Recorder)
  // New recorders write to this journal under this label (set before AddComponent, so even
  // the creation step that runs inside AddComponent is recorded).
  static inline std::vector<std::string>* nextJournal = nullptr;
  static inline std::string nextLabel = "r";
  std::vector<std::string>* journal = nextJournal;
  std::string label = nextLabel;
  void Note(const char* step) {
    if (journal) journal->push_back(label + "." + step);
  }
  void OnCreate() override { Note("create"); }
  void OnEnable() override { Note("enable"); }
  void OnStart() override { Note("start"); }
  void OnUpdate() override { Note("update"); }
  void OnDisable() override { Note("disable"); }
  void OnDestroy() override { Note("destroy"); }
};

// Gives the shared save store an in-memory disk for the life of the test. Restart() stands for a
// new process: the store closes its files and opens them again from the same disk.
class MemorySaves {
 public:
  MemorySaves() { Restart(); }
  ~MemorySaves() { SaveStore::Shared().SetBackend(std::make_unique<MemorySaveBackend>()); }
  void Restart() { SaveStore::Shared().SetBackend(std::make_unique<MemorySaveBackend>(disk)); }
  std::shared_ptr<MemorySaveDisk> disk = std::make_shared<MemorySaveDisk>();
};

// Problems one per line, indented, for a failing expectation's message.
inline std::string ProblemLines(const std::vector<ContentProblem>& problems) {
  std::string s;
  for (auto& p : problems) s += "  " + p.ToString() + "\n";
  return s;
}

// The problems `loader` finds in a scene made of `objects` (what goes inside its "objects" list),
// one "file: object: field: message" line each; empty when the scene validates.
inline std::string SceneProblems(ContentLoader& loader, const std::string& objects,
                                 const std::string& file = "test.scene.json") {
  ContentReport r = loader.ValidateText(R"({"objects": [)" + objects + "]}", file, ContentKind::Scene);
  std::string all;
  for (auto& p : r.problems) all += p.ToString() + "\n";
  return all;
}

class EngineTest : public ::testing::Test {
 protected:
  std::vector<std::string> journal;  // declared first: outlives the engine's last destroy steps
  Engine engine;
  Scene& scene = engine.CreateScene("test");
  static constexpr float kDt = 1.0f / 60.0f;
  void Run(int frames, float dt = kDt) {
    for (int i = 0; i < frames; ++i) engine.Tick(dt);
  }
};

}  // namespace tarmac::testing
