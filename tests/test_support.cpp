#include "test_support.h"

namespace tarmac::testing {
namespace {

// Test runs keep the console quiet (captures still see every line); TARMAC_TEST_LOG=1 shows it.
const bool kQuietConsole = [] {
  const char* show = std::getenv("TARMAC_TEST_LOG");
  Log::SetConsoleEnabled(show && *show == '1');
  return true;
}();

}  // namespace
}  // namespace tarmac::testing
