// The browser build's entry points: the functions the page calls on the core (web/src/core.ts
// wraps them in a typed API). One engine at a time, on the page's thread. Content is bundled
// into the module's file system (assets/ at /assets; the browser tests' scenes are written to
// /fixtures/web by the page when the tests serve them) and read and checked by the same loader
// as natively; saves go to local storage.
// Texts returned to the page stay valid until the next call that returns text.
//
//   core.tarmac_load("assets", "airport");   // "" or the content's problems, one per line
//   core.tarmac_set_screen(390, 844); core.tarmac_tick(1 / 60); JSON.parse(core.tarmac_view());
#include <dirent.h>
#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "platform/content/loader.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/core/log.h"
#include "platform/save/web_backend.h"
#include "platform/save/record.h"
#include "platform/save/store.h"
#include "platform/view/binary_view.h"
#include "platform/view/view.h"
#include "progress/persist_manager.h"

namespace {

using namespace tarmac;

struct Core {
  std::unique_ptr<Engine> engine;
  std::unique_ptr<BinaryViewWriter> view;  // one per engine: its reader starts afresh with it
  std::shared_ptr<ContentLoader> content;
  std::string text;  // the last text handed to the page
  std::string failure;  // set when a frame threw: the engine is not ticked again
  bool storageInstalled = false;
  bool consoleInstalled = false;
  bool consoleInfo = false;  // information lines to the console too (a plane passed a gate, ...)
};

Core& TheCore() {
  static Core core;
  return core;
}

const char* Hand(std::string text) {
  Core& c = TheCore();
  c.text = std::move(text);
  return c.text.c_str();
}

PointerPhase PhaseOf(int phase) {
  switch (phase) {
    case 0: return PointerPhase::Down;
    case 2: return PointerPhase::Up;
    case 3: return PointerPhase::Stationary;
    default: return PointerPhase::Move;
  }
}

// Whether a name is a plain file-name part, safe to join to a bundled folder.
bool IsPlainName(const std::string& s) {
  if (s.empty() || s.size() > 100) return false;
  return std::all_of(s.begin(), s.end(), [](char ch) {
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_' || ch == '-';
  });
}

// The page's console gets the log's warnings and errors; its information lines come at every
// gate a plane passes (dozens a second in a big airport), so they go there only when asked.
void InstallConsole(Core& c) {
  if (c.consoleInstalled) return;
  c.consoleInstalled = true;
  Log::SetConsoleEnabled(false);
  Log::AddSink([&c](const LogLine& line) {
    if (line.level == LogLevel::Info && !c.consoleInfo) return;
    const std::string text = std::string(LogLevelName(line.level)) + ": " + line.text;
    const int flags = line.level == LogLevel::Info      ? EM_LOG_CONSOLE
                      : line.level == LogLevel::Warning ? EM_LOG_CONSOLE | EM_LOG_WARN
                                                        : EM_LOG_CONSOLE | EM_LOG_ERROR;
    emscripten_log(flags, "%s", text.c_str());
  });
}

// The bundled content folders the page may load from.
bool IsContentRoot(const std::string& root) { return root == "assets" || root == "fixtures/web"; }

}  // namespace

extern "C" {

// Names of the scenes under a content folder ("airport\nclub\n..."), sorted.
EMSCRIPTEN_KEEPALIVE const char* tarmac_scenes(const char* rootText) {
  std::string root = rootText ? rootText : "";
  std::vector<std::string> names;
  if (IsContentRoot(root)) {
    if (DIR* dir = opendir((root + "/scenes").c_str())) {
      constexpr std::string_view kSuffix = ".scene.json";
      while (dirent* e = readdir(dir)) {
        std::string n = e->d_name;
        if (n.size() > kSuffix.size() && n.compare(n.size() - kSuffix.size(), kSuffix.size(), kSuffix) == 0)
          names.push_back(n.substr(0, n.size() - kSuffix.size()));
      }
      closedir(dir);
    }
  }
  std::sort(names.begin(), names.end());
  std::string out;
  for (auto& n : names) out += n + "\n";
  return Hand(std::move(out));
}

// Starts a fresh engine on scene `name` of content folder `root`. Returns "" when the scene
// runs, or its problems (one per line) when it does not; the old engine is gone either way.
EMSCRIPTEN_KEEPALIVE const char* tarmac_load(const char* rootText, const char* nameText) {
  Core& c = TheCore();
  std::string root = rootText ? rootText : "", name = nameText ? nameText : "";
  InstallConsole(c);
  if (!c.storageInstalled) {
    SaveStore::Shared().SetBackend(std::make_unique<WebSaveBackend>(MakeBrowserLocalStorage()));
    c.storageInstalled = true;
  }
  c.content.reset();
  c.engine.reset();
  c.failure.clear();
  if (!IsContentRoot(root)) return Hand("no content folder '" + root + "' in this build");
  if (!IsPlainName(name)) return Hand("'" + name + "' is not a scene name (letters, digits, '-' and '_')");
  try {
    c.engine = std::make_unique<Engine>();
    c.view = std::make_unique<BinaryViewWriter>();
    c.content = content::Install(*c.engine, root);
    if (c.engine->LoadScene(name)) return Hand("");
    std::string problems;
    for (const ContentProblem& p : c.content->lastProblems()) problems += p.ToString() + "\n";
    if (problems.empty()) problems = "scene '" + name + "' did not start\n";
    c.content.reset();
    c.engine.reset();
    return Hand(problems);
  } catch (const std::exception& e) {
    c.content.reset();
    c.engine.reset();
    return Hand(std::string("scene '") + name + "' failed to start: " + e.what() + "\n");
  }
}

// Starts scene `name` of `root` as a new game: a fresh engine on it (as tarmac_load) whose
// progress managers take the scene's starting record back, and save it over what is stored,
// before their first frame announces it. Only this game's record (its own save file) is
// touched, so the other game keeps its progress. Returns "" or the problems, as tarmac_load.
EMSCRIPTEN_KEEPALIVE const char* tarmac_reset(const char* rootText, const char* nameText) {
  Core& c = TheCore();
  std::string problems = tarmac_load(rootText, nameText);
  if (!problems.empty() || !c.engine) return Hand(problems);
  for (const auto& scene : c.engine->scenes())
    for (const auto& root : scene->roots())
      root->ForEachInHierarchy([](SceneObject& o) {
        for (const auto& component : o.components()) {
          if (auto* progress = dynamic_cast<Game::Scripts::Managers::PersistManager*>(component.get())) {
            progress->data = progress->StartingRecord();
            progress->SaveData();
          }
        }
      });
  SaveStore::Shared().Flush();
  return Hand("");
}

// The screen (the game's drawing area) in pixels.
EMSCRIPTEN_KEEPALIVE void tarmac_set_screen(float width, float height) {
  if (Engine* e = TheCore().engine.get()) e->input().SetScreenSize({width, height});
}

// Phases: 0 down, 1 move, 2 up, 3 stationary. Positions in pixels from the bottom left.
EMSCRIPTEN_KEEPALIVE void tarmac_pointer(int phase, float x, float y, int overUi) {
  if (Engine* e = TheCore().engine.get()) e->input().PushPointer(PhaseOf(phase), {x, y}, overUi != 0);
}

EMSCRIPTEN_KEEPALIVE void tarmac_touch(int id, int phase, float x, float y, int overUi) {
  if (Engine* e = TheCore().engine.get()) e->input().PushTouch(id, PhaseOf(phase), {x, y}, overUi != 0);
}

// A key by its engine name ("Space", "LeftControl", ...); returns 0 for a name the engine does not know.
EMSCRIPTEN_KEEPALIVE int tarmac_key(const char* name, int down) {
  Engine* e = TheCore().engine.get();
  auto key = KeyFromName(name ? name : "");
  if (!e || !key) return 0;
  if (down) e->input().PushKey(*key);
  else e->input().PushKeyUp(*key);
  return 1;
}

// Clicks the button of the UI element with this view id during the next tick.
EMSCRIPTEN_KEEPALIVE void tarmac_click(double id) {
  Engine* e = TheCore().engine.get();
  if (!e || !(id >= 1) || id > 9007199254740991.0) return;
  e->input().PushClick(static_cast<std::uint64_t>(id));
}

// Runs one frame of `dt` seconds. Returns "" or, when the frame failed, why; a failed engine
// is not ticked again.
EMSCRIPTEN_KEEPALIVE const char* tarmac_tick(float dt) {
  Core& c = TheCore();
  if (!c.engine) return Hand("no scene is running");
  if (!c.failure.empty()) return Hand(c.failure);
  if (!std::isfinite(dt) || dt < 0) dt = 0;
  try {
    c.engine->Tick(dt);
    return Hand("");
  } catch (const std::exception& e) {
    c.failure = std::string("the game stopped: ") + e.what();
  } catch (...) {
    c.failure = "the game stopped on an unknown error";
  }
  Log::Error(c.failure);
  return Hand(c.failure);
}

// The view of the last frame (docs/view.md), or "" without a scene.
EMSCRIPTEN_KEEPALIVE const char* tarmac_view() {
  Core& c = TheCore();
  if (!c.engine) return Hand("");
  return Hand(ExportViewJson(*c.engine));
}

// The binary view of the last frame (docs/view.md, "The binary form"): the address of its first
// word in the module's memory, valid until the next call; 0 without a scene.
EMSCRIPTEN_KEEPALIVE std::uintptr_t tarmac_view_binary() {
  Core& c = TheCore();
  if (!c.engine || !c.view) return 0;
  return reinterpret_cast<std::uintptr_t>(c.view->Write(*c.engine).data());
}

// The page is being hidden (0: start writing pending saves out) or closed (1: finish them).
EMSCRIPTEN_KEEPALIVE void tarmac_pause(int closing) {
  if (closing) SaveStore::Shared().Flush();
  else SaveStore::Shared().RequestFlush();
}

// Saving on (1) or off (0): off, progress is kept in memory and nothing is written (a tab that
// another tab of the same game has taken over). Call before tarmac_load to keep the files
// untouched from the start.
EMSCRIPTEN_KEEPALIVE void tarmac_set_saving(int on) { SaveStore::Shared().SetSavingEnabled(on != 0); }

// The log's information lines to the console as well (1) or not (0, the default); warnings and
// errors always go there.
EMSCRIPTEN_KEEPALIVE void tarmac_console_info(int on) {
  Core& c = TheCore();
  InstallConsole(c);
  c.consoleInfo = on != 0;
}

// How many saves did not reach local storage since the page started (full, or refused by the
// browser); the page tells the player once.
EMSCRIPTEN_KEEPALIVE double tarmac_save_failures() { return static_cast<double>(SaveStore::Shared().FailedWrites()); }

// Stops the running scene (if any), so that nothing saves over what a tool or test sets next.
EMSCRIPTEN_KEEPALIVE void tarmac_unload() {
  Core& c = TheCore();
  c.content.reset();
  c.engine.reset();
}

// For tests and tools: sets one number field of a saved record (keeping its stored type; a new
// field is a float when `type` is 'f', an int when 'i'), after stopping the running scene. A page
// reload then starts from it. Returns "" or why it could not.
EMSCRIPTEN_KEEPALIVE const char* tarmac_save_set(const char* key, const char* file, const char* field, int type,
                                                 double value) {
  tarmac_unload();
  SaveStore& store = SaveStore::Shared();
  SaveRecord record;
  if (std::optional<std::string_view> encoded = store.FindEncoded(key, file)) {
    if (auto decoded = SaveRecord::Decode(*encoded)) record = std::move(*decoded);
  }
  const SaveField* old = record.Find(field);
  SaveValueType t = old ? old->type() : type == 'i' ? SaveValueType::Int32 : SaveValueType::Float;
  switch (t) {
    case SaveValueType::Int32: record.Set(field, static_cast<std::int32_t>(value)); break;
    case SaveValueType::Int64: record.Set(field, static_cast<std::int64_t>(value)); break;
    case SaveValueType::Float: record.Set(field, static_cast<float>(value)); break;
    case SaveValueType::Double: record.Set(field, value); break;
    default: return Hand(std::string("field '") + field + "' is not a number");
  }
  if (!store.Save(key, record, file)) return Hand("the record could not be saved");
  store.Flush();
  return Hand("");
}

}  // extern "C"
