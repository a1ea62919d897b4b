#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/log.h"

namespace game {

// Reads entry `index` of a per-mission table. An index outside the table logs an
// error naming the owner, the table and the index, and gives the table's last
// entry (the hardest mission it knows) or `fallback` when the table is empty.
template <class T>
T missionEntry(platform::Log& log, std::string_view owner, std::string_view table,
               const std::vector<T>& values, int index, T fallback) {
  if (index >= 0 && static_cast<std::size_t>(index) < values.size())
    return values[static_cast<std::size_t>(index)];
  log.error(std::string(owner) + ": " + std::string(table) + " has no entry for mission index " +
            std::to_string(index) + " (" + std::to_string(values.size()) + " entries)");
  return values.empty() ? fallback : values.back();
}

}  // namespace game
