// Reading a settings table at a step kept in the saved record. Both games share that record and
// the airport keeps prices (hundreds) in the fields the club reads as steps, so a saved step
// may lie far outside a table: a step past the end counts as the table's last step, a negative
// one as step 0. Nothing is written back; the saved value stays what it is.
//
//   int at = StepIndex(PersistManager::Instance().IncomeButtonIndex(), costs.size());
//   if (at >= 0) costText->text = tarmac::FormatInt(costs[at]);
#pragma once

#include <cstddef>
#include <vector>

namespace Game::Scripts::Settings {

// The entry of a table of `count` entries that the saved `step` stands for; -1 when the table
// is empty.
inline int StepIndex(int step, std::size_t count) {
  if (count == 0) return -1;
  if (step < 0) return 0;
  if (static_cast<std::size_t>(step) >= count) return static_cast<int>(count - 1);
  return step;
}

// The table's entry for `step` (as StepIndex), or `empty` when the table has none.
template <class T>
T StepEntry(const std::vector<T>& table, int step, T empty = T{}) {
  int at = StepIndex(step, table.size());
  return at < 0 ? empty : table[static_cast<std::size_t>(at)];
}

}  // namespace Game::Scripts::Settings
