/*
 * Holds what the save backends share: the file name check, the naming of damaged copies, and the
 * choice of default backend, which is memory under Emscripten and a native folder elsewhere.
 */
#include "platform/save/backend.h"

#include "platform/save/memory_backend.h"
#include "platform/save/native_backend.h"

namespace tarmac {

bool IsPlainSaveName(std::string_view name, std::string* why) {
  auto refuse = [&](const char* reason) {
    if (why) *why = reason;
    return false;
  };
  if (name.empty()) return refuse("the name is empty");
  // Only these exact names are refused here: "a..b" passes, and "../a" is caught by the separator
  // check below.
  if (name == "." || name == "..") return refuse("the name would leave the save folder");
  if (name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos) {
    return refuse("the name holds a path separator; a save file name is a plain name inside the save folder");
  }
  if (name.find('\0') != std::string_view::npos) return refuse("the name holds a NUL character");
  if (name.size() > kMaxSaveNameLength) return refuse("the name is longer than 200 bytes");
  return true;
}

std::string DamagedSaveName(std::string_view name, int n) {
  return std::string(name) + ".damaged-" + std::to_string(n);
}

std::unique_ptr<SaveBackend> MakeDefaultSaveBackend() {
#ifdef __EMSCRIPTEN__
  return std::make_unique<MemorySaveBackend>();
#else
  return std::make_unique<NativeSaveBackend>(ResolveSaveDirectory(""));
#endif
}

}  // namespace tarmac
