// `tarmac view-layout [--write] [--root DIR]`: the binary view's layout as the front end reads it
// (web/src/view_layout.ts), generated from src/platform/view/view_layout.h. Without --write it
// prints the module; with it, it writes the module and the tables of docs/view.md under DIR
// (default: the current folder, the repository's root).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/view/view_layout.h"
#include "tool_command.h"

namespace tarmac::tool {
namespace {

int RunViewLayout(const Args& args);

const Command kViewLayout{"view-layout", "[--write] [--root DIR]",
                          "print (or write) the binary view's reader layout and docs tables", &RunViewLayout};

bool WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}

int RunViewLayout(const Args& args) {
  bool write = false;
  std::string root = ".";
  for (size_t i = 0; i < args.size(); ++i) {
    if (IsHelp(args[i])) {
      PrintCommandHelp(kViewLayout);
      return kExitOk;
    }
    if (args[i] == "--write") {
      write = true;
    } else if (args[i] == "--root") {
      if (i + 1 >= args.size()) return UsageError(kViewLayout, "--root needs a folder");
      root = args[++i];
    } else {
      return UsageError(kViewLayout, "unknown argument '" + args[i] + "'");
    }
  }
  if (!write) {
    std::fputs(ViewLayoutTypeScript().c_str(), stdout);
    return kExitOk;
  }
  const std::filesystem::path ts = std::filesystem::path(root) / "web/src/view_layout.ts";
  const std::filesystem::path docs = std::filesystem::path(root) / "docs/view.md";
  std::ifstream in(docs, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const std::string updated = WithViewLayout(text.str());
  if (updated.empty()) {
    std::fprintf(stderr, "tarmac: %s has no '%s' ... '%s' lines for the tables\n", docs.string().c_str(),
                 kViewLayoutBegin, kViewLayoutEnd);
    return kExitFailed;
  }
  if (!WriteFile(ts, ViewLayoutTypeScript()) || !WriteFile(docs, updated)) {
    std::fprintf(stderr, "tarmac: could not write %s or %s\n", ts.string().c_str(), docs.string().c_str());
    return kExitFailed;
  }
  std::printf("%s\n%s\n", ts.string().c_str(), docs.string().c_str());
  return kExitOk;
}

const bool registered = RegisterCommand(kViewLayout);

}  // namespace
}  // namespace tarmac::tool
