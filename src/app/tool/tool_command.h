// Subcommands of the native `tarmac` tool. Each lives in its own file under src/app/tool/ and
// adds itself with one registration; main.cpp dispatches by name and prints the list for --help.
// A command gets the arguments after its name and returns the process exit code: 0 success,
// 1 the command ran and found a failure, 2 bad arguments (after printing what is wrong).
//
//   static const bool registered = tarmac::tool::RegisterCommand(
//       {"validate", "FILE...", "check content files and print every problem", &RunValidate});
#pragma once

#include <string>
#include <vector>

namespace tarmac::tool {

using Args = std::vector<std::string>;

struct Command {
  const char* name;
  const char* usage;  // what follows the name, e.g. "[--assets DIR] FILE..."
  const char* help;   // one line
  int (*run)(const Args& args);
};

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// Adds a command (at static-initialisation time); returns true so it can initialise a constant.
bool RegisterCommand(Command command);
// Every registered command, by name.
const std::vector<Command>& Commands();
// Prints "tarmac: <message>" and a pointer to the command's help on stderr; returns kExitUsage.
int UsageError(const Command& command, const std::string& message);
// True for -h and --help.
bool IsHelp(const std::string& arg);
// Prints "usage: tarmac <name> <usage>" and the help line on stdout.
void PrintCommandHelp(const Command& command);

}  // namespace tarmac::tool
