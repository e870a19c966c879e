// ListExtensions: random picks, removal and shuffling over a std::vector, drawing from the
// engine's shared generator. An index outside the list throws std::out_of_range (never
// undefined behaviour); RemoveRandomElement on an empty list throws "Empty list".
//
//   Zone& z = *ListExtensions::Rand(freeZones);
#pragma once

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/random.h"

namespace Game::Scripts::Utilities::Extensions::List {

class ListExtensions {
 public:
  template <class T>
  static T& Rand(std::vector<T>& list) {
    int r = tarmac::Random::Range(0, static_cast<int>(list.size()));
    return At(list, r);
  }
  // A random element among the first `count`; `count` larger than the list throws.
  template <class T>
  static T& Rand(std::vector<T>& list, int count) {
    int r = tarmac::Random::Range(0, count);
    return At(list, r);
  }
  template <class T>
  static T RemoveRandomElement(std::vector<T>& list) {
    if (list.empty()) throw std::out_of_range("Empty list");
    int r = tarmac::Random::Range(0, static_cast<int>(list.size()));
    T item = std::move(list[static_cast<size_t>(r)]);
    list.erase(list.begin() + r);
    return item;
  }
  // Forward Fisher-Yates: n - 1 draws for n >= 2 elements, none otherwise.
  template <class T>
  static void Shuffle(std::vector<T>& list) {
    const int n = static_cast<int>(list.size());
    for (int i = 0; i <= n - 2; ++i) {
      int j = tarmac::Random::Range(i, n);
      std::swap(list[static_cast<size_t>(i)], list[static_cast<size_t>(j)]);
    }
  }

 private:
  template <class T>
  static T& At(std::vector<T>& list, int index) {
    if (index < 0 || static_cast<size_t>(index) >= list.size())
      throw std::out_of_range("index " + std::to_string(index) + " is outside a list of " +
                              std::to_string(list.size()));
    return list[static_cast<size_t>(index)];
  }
};

}  // namespace Game::Scripts::Utilities::Extensions::List
