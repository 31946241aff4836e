#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include <glm/vec2.hpp>

// The arithmetic of the ground grid, defined for every input. Any thread may call it.

namespace quillmoor::ecs {

// Cuts toward zero. What no int can hold becomes the lowest one.
inline int ToCell(float coordinate) {
  return std::abs(coordinate) < 0x1p31f ? static_cast<int>(coordinate) : std::numeric_limits<int>::min();
}

inline int CellKey(glm::ivec2 cell) {
  return static_cast<int>(static_cast<std::uint32_t>(cell.x) + static_cast<std::uint32_t>(cell.y) * 1000);
}

}  // namespace quillmoor::ecs
