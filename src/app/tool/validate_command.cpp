// `tarmac validate [--assets DIR] FILE...`: checks scene, template and asset files as the game
// would load them (every problem, with file, object path and field) and runs each component's
// editor-edit step. Prints the problems and exits 1, or one summary line per file and exits 0.
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "platform/content/loader.h"
#include "tool_command.h"

namespace tarmac::tool {
namespace {

namespace fs = std::filesystem;

// Declared ahead because kValidate stores its address, while the body needs kValidate for help and
// usage errors.
int RunValidate(const Args& args);

const Command kValidate{
    "validate", "[--assets DIR] FILE...", "check content files and print every problem", &RunValidate};

void PrintDetails() {
  std::printf(
      "\n  FILE is a scene (.scene.json), an object template (.template.json) or an asset (.asset.json).\n"
      "  Names of assets and templates in it are looked up under DIR (default: the nearest folder\n"
      "  named 'assets' above the file, else ./assets). Prints every problem and exits 1, or one\n"
      "  summary line per file and exits 0; exits 2 on bad arguments.\n");
}

// The assets folder a file belongs to: the nearest enclosing folder named "assets", else the
// "assets" folder of the working directory.
std::string AssetsRootOf(const std::string& file) {
  // Climbs the path as typed, without making it absolute: "game/assets/scenes/a.scene.json" tries
  // "game/assets/scenes", then returns "game/assets". A bare file name has an empty parent, so the
  // loop is skipped and the fallback applies.
  for (fs::path p = fs::path(file).parent_path(); !p.empty(); p = p.parent_path()) {
    if (p.filename() == "assets") return p.string();
    // A root such as "/" is its own parent, so without this the climb would never end.
    if (p == p.parent_path()) break;
  }
  return "assets";
}

// Builds the text in parentheses on a file's ok line, such as "scene, 12 objects, 1 component".
std::string Summary(const ContentReport& r) {
  switch (r.kind) {
    case ContentKind::Scene:
    case ContentKind::Template: {
      std::string s = r.kind == ContentKind::Scene ? "scene" : "template";
      s += ", " + std::to_string(r.objects) + (r.objects == 1 ? " object, " : " objects, ") +
           std::to_string(r.components) + (r.components == 1 ? " component" : " components");
      // One is taken off for the file itself, so a count of 3 reads "2 more files read" and a
      // count of 1 adds nothing.
      if (r.filesRead > 1) s += ", " + std::to_string(r.filesRead - 1) + " more files read";
      return s;
    }
    case ContentKind::Asset: {
      std::string s = "asset " + r.assetType;
      if (r.filesRead > 1) s += ", " + std::to_string(r.filesRead - 1) + " more files read";
      return s;
    }
  }
  return {};
}

// Works in three passes: parse the arguments, check the file names, then validate. A usage error
// therefore returns before any content is loaded, even when just the last name is bad.
int RunValidate(const Args& args) {
  std::string root;
  std::vector<std::string> files;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Arguments are handled left to right, so help wins over whatever follows it, but an earlier
    // bad option is reported first.
    if (IsHelp(a)) {
      PrintCommandHelp(kValidate);
      PrintDetails();
      return kExitOk;
    }
    if (a == "--assets") {
      if (i + 1 >= args.size()) return UsageError(kValidate, "--assets needs a folder");
      root = args[++i];
      std::error_code ec;
      // With the error_code overload, a path that can't be examined counts as not a folder instead
      // of throwing.
      if (!fs::is_directory(root, ec)) return UsageError(kValidate, "--assets: '" + root + "' is not a folder");
    } else if (a.rfind("--assets=", 0) == 0) {
      // 9 is the length of "--assets=". An empty value fails the folder check below, so an empty
      // root after parsing means the option wasn't given.
      root = a.substr(9);
      std::error_code ec;
      if (!fs::is_directory(root, ec)) return UsageError(kValidate, "--assets: '" + root + "' is not a folder");
    } else if (a.size() > 1 && a[0] == '-') {
      return UsageError(kValidate, "unknown option '" + a + "'");
    } else {
      files.push_back(a);
    }
  }
  if (files.empty()) return UsageError(kValidate, "name at least one file to check");
  for (auto& f : files) {
    std::error_code ec;
    if (!fs::exists(f, ec)) return UsageError(kValidate, "no such file: '" + f + "'");
    if (fs::is_directory(f, ec)) return UsageError(kValidate, "'" + f + "' is a folder; name the files in it");
    if (!ContentLoader::KindOfFile(f))
      return UsageError(kValidate, "'" + f + "': the name must end in .scene.json, .template.json or .asset.json");
  }

  std::map<std::string, std::unique_ptr<ContentLoader>> loaders;  // one per assets folder
  int failed = 0;
  for (auto& f : files) {
    // A given --assets folder serves all the files; otherwise each file finds its own.
    std::string r = root.empty() ? AssetsRootOf(f) : root;
    // operator[] adds a null pointer for a folder not seen before, which the next line fills;
    // later files with the same folder text reuse that loader.
    auto& loader = loaders[r];
    if (!loader) loader = std::make_unique<ContentLoader>(r);
    ContentReport report = loader->Validate(f);
    if (report.ok()) {
      std::printf("%s: ok (%s)\n", f.c_str(), Summary(report).c_str());
      continue;
    }
    // Counts files, not problems, and the loop goes on, so one run reports on all the files.
    failed++;
    for (auto& p : report.problems) std::printf("%s\n", p.ToString().c_str());
    std::printf("%s: %zu %s\n", f.c_str(), report.problems.size(), report.problems.size() == 1 ? "problem" : "problems");
  }
  std::fflush(stdout);
  return failed ? kExitFailed : kExitOk;
}

}  // namespace

// Runs before main. kValidate is defined earlier in this file, so it is ready by the time it is
// passed here.
static const bool registered = RegisterCommand(kValidate);

}  // namespace tarmac::tool
