// `tarmac new-channel void|float [--dir DIR]`: the authoring entry for event channels. Writes a
// new channel asset file "New Void Event.asset.json" or "New Float Event.asset.json" in DIR
// (default assets/channels), numbered ("New Void Event 1", ...) when the name is taken; an
// existing file is never overwritten. Prints the path written.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "tool_command.h"

namespace tarmac::tool {
namespace {

namespace fs = std::filesystem;

int RunNewChannel(const Args& args);

const Command kNewChannel{"new-channel", "void|float [--dir DIR]",
                          "write a new void or float event channel asset", &RunNewChannel};

int RunNewChannel(const Args& args) {
  std::string kind, dir = "assets/channels";
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (IsHelp(a)) {
      PrintCommandHelp(kNewChannel);
      return kExitOk;
    }
    if (a == "--dir") {
      if (i + 1 >= args.size()) return UsageError(kNewChannel, "--dir needs a folder");
      dir = args[++i];
    } else if (a == "void" || a == "float") {
      if (!kind.empty()) return UsageError(kNewChannel, "give one kind: void or float");
      kind = a;
    } else {
      return UsageError(kNewChannel, "unknown argument '" + a + "' (kinds: void, float)");
    }
  }
  if (kind.empty()) return UsageError(kNewChannel, "which kind of channel: void or float?");

  const std::string base = kind == "void" ? "New Void Event" : "New Float Event";
  const std::string type = kind == "void" ? "VoidEvent" : "FloatEvent";
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) {
    std::fprintf(stderr, "tarmac: cannot create folder '%s': %s\n", dir.c_str(), ec.message().c_str());
    return kExitFailed;
  }
  for (int n = 0; n < 10000; ++n) {
    std::string name = n == 0 ? base : base + " " + std::to_string(n);
    fs::path path = fs::path(dir) / (name + ".asset.json");
    if (fs::exists(path, ec)) continue;
    // Exclusive create: a file that appears meanwhile is never overwritten.
    std::FILE* f = std::fopen(path.string().c_str(), "wx");
    if (!f) continue;
    std::string text = "{ \"type\": \"" + type + "\" }\n";
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    ok = std::fclose(f) == 0 && ok;
    if (!ok) {
      std::fprintf(stderr, "tarmac: could not write '%s'\n", path.string().c_str());
      return kExitFailed;
    }
    std::printf("%s\n", path.string().c_str());
    return kExitOk;
  }
  std::fprintf(stderr, "tarmac: no free name for a new channel in '%s'\n", dir.c_str());
  return kExitFailed;
}

const bool registered = RegisterCommand(kNewChannel);

}  // namespace
}  // namespace tarmac::tool
