// The native `tarmac` tool: `tarmac <command> [args...]`. Commands register themselves
// (tool_command.h); this file only dispatches and prints help.
#include <algorithm>
#include <cstdio>
#include <string>

#include "tool_command.h"

namespace tarmac::tool {

namespace {
// The table is a function-local static, built on first use, so commands that register during
// static initialization find it ready whichever source file is initialized first.
std::vector<Command>& Table() {
  static std::vector<Command> table;
  return table;
}

void PrintHelp() {
  std::printf("usage: tarmac <command> [arguments]\n\ncommands:\n");
  // Starts at 4, the length of "help", whose row is printed below without being in the table.
  size_t width = 4;
  for (auto& c : Commands()) width = std::max(width, std::string(c.name).size());
  for (auto& c : Commands()) std::printf("  %-*s  %s\n", static_cast<int>(width), c.name, c.help);
  std::printf("  %-*s  %s\n", static_cast<int>(width), "help", "show this list, or `tarmac help <command>`");
  std::printf("\nExit status: 0 success, 1 the command found a failure, 2 bad arguments.\n");
}

// The pointer leads into the table, so a later registration, which may move the elements,
// invalidates it.
const Command* Find(const std::string& name) {
  for (auto& c : Commands())
    if (name == c.name) return &c;
  return nullptr;
}
}  // namespace

// Sorts after each insertion, so the help order doesn't depend on initialization order. The result
// lets a namespace-scope constant trigger the registration.
bool RegisterCommand(Command command) {
  auto& t = Table();
  t.push_back(command);
  std::sort(t.begin(), t.end(), [](const Command& a, const Command& b) { return std::string(a.name) < b.name; });
  return true;
}

const std::vector<Command>& Commands() { return Table(); }

bool IsHelp(const std::string& arg) { return arg == "-h" || arg == "--help"; }

void PrintCommandHelp(const Command& command) {
  std::printf("usage: tarmac %s %s\n  %s\n", command.name, command.usage, command.help);
}

// Returns the exit status so a command can report and leave in one return statement.
int UsageError(const Command& command, const std::string& message) {
  std::fprintf(stderr, "tarmac %s: %s\n(see `tarmac %s --help`)\n", command.name, message.c_str(), command.name);
  return kExitUsage;
}

}  // namespace tarmac::tool

int main(int argc, char** argv) {
  using namespace tarmac::tool;
  if (argc < 2) {
    PrintHelp();
    return kExitUsage;
  }
  std::string name = argv[1];
  if (IsHelp(name)) {
    PrintHelp();
    return kExitOk;
  }
  // Drops the program and command names: `tarmac sim club` passes just "club".
  Args args(argv + 2, argv + argc);
  // Tested before the table lookup, so a command registered as "help" would not be reached.
  if (name == "help") {
    if (args.empty()) {
      PrintHelp();
      return kExitOk;
    }
    if (const Command* c = Find(args[0])) {
      PrintCommandHelp(*c);
      return kExitOk;
    }
    std::fprintf(stderr, "tarmac: unknown command '%s' (see `tarmac --help`)\n", args[0].c_str());
    return kExitUsage;
  }
  const Command* command = Find(name);
  if (!command) {
    std::fprintf(stderr, "tarmac: unknown command '%s' (see `tarmac --help`)\n", name.c_str());
    return kExitUsage;
  }
  return command->run(args);
}
