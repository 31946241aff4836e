#pragma once

#include <cstdint>
#include <functional>

namespace quillmoor::kit {

// A signed number with 32 whole and 32 fractional bits. A plain value.
struct Fixed {
  // Rounds towards zero. Throws an Overflow error for what does not fit.
  static Fixed FromDouble(double number);
  bool operator==(const Fixed&) const = default;

  std::int64_t Raw = 0;
};

// A fixed-point value that is taken from its getter at the first read. One thread at a time may use it.
class FixDouble {
 public:
  explicit FixDouble(std::function<double()> getter) : _getter(std::move(getter)) {}

  Fixed Value();
  // Before the first read this has no effect, as that read still asks the getter.
  void SetValue(Fixed value) { _fixValue = value; }

 private:
  std::function<double()> _getter;
  Fixed _fixValue;
  bool _set = false;
};

}  // namespace quillmoor::kit
