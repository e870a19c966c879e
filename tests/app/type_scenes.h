// Scenes for every registered component type, built from the registry's own field descriptions:
// one subject component whose fields take chosen values (valid, boundary and hostile ones), the
// objects, templates and assets its references may name, and a button bound to its operations.
// A scene that validates is then loaded as the game loads it and played for some frames with
// clicks, channel raises, pointer presses and key presses: the promise that what validates runs.
// Shared by the every-type test and the type fuzz target; one thread.
//
//   type_scenes::Walk choices(overrides);
//   type_scenes::Scene s = type_scenes::Build(*type, choices);
//   type_scenes::Played p = type_scenes::Play(s, 300);   // crashes, throws or grows: a find
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/component_registry.h"

namespace type_scenes {

// Where the choices come from. `what` names the choice ("speed", "items[1].amountToPool");
// the answer is in [0, n), 0 being the plain one (a field left unset, an empty list).
class Choices {
 public:
  virtual ~Choices() = default;
  virtual size_t Pick(const std::string& what, size_t n) = 0;
};

// The plain answer everywhere except the named choices; records every choice it was asked.
// `setEvery`: every field is set (to its plainest value) unless a choice says otherwise.
class Walk : public Choices {
 public:
  explicit Walk(std::map<std::string, size_t> overrides = {}, bool setEvery = true)
      : overrides_(std::move(overrides)), setEvery_(setEvery) {}
  size_t Pick(const std::string& what, size_t n) override;
  const std::vector<std::pair<std::string, size_t>>& asked() const { return asked_; }

 private:
  std::map<std::string, size_t> overrides_;
  bool setEvery_;
  std::vector<std::pair<std::string, size_t>> asked_;
};

// Answers from bytes (fuzz input, or a seeded generator's output), 0 once they run out.
class Bytes : public Choices {
 public:
  Bytes(const std::uint8_t* data, size_t size) : data_(data), size_(size) {}
  size_t Pick(const std::string& what, size_t n) override;

 private:
  const std::uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

struct Scene {
  std::string type;                         // the subject's type
  std::string text;                         // the scene file
  std::map<std::string, std::string> files;  // the templates and assets it may name, by path
};

// The folder scenes are read under: the shipped assets (so references to shipped assets and
// templates resolve), with the files of a Scene served first from memory under harness/.
std::string Root();
// Every component type the registry knows, by name.
std::vector<const tarmac::TypeInfo*> ComponentTypes();

Scene Build(const tarmac::TypeInfo& type, Choices& choices);
// The first shipped scene that holds a component of `type`, with that component's fields kept
// or changed by the choices (references then name its own object); none when no shipped scene
// holds one. For the types whose rules ask for the context of a real scene.
std::optional<Scene> BuildInShippedScene(const tarmac::TypeInfo& type, Choices& choices);

struct Played {
  bool validated = false;
  std::string problems;  // when it did not validate
  std::string failure;   // validated, yet did not load or grew past the memory bound
};
// Checks the scene as `tarmac validate` does; when it validates, loads it as `tarmac sim` does
// and plays `frames` frames.
Played Play(const Scene& scene, int frames);

}  // namespace type_scenes
