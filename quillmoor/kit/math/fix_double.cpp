/*
 * Converts doubles to 32.32 fixed point and caches a getter's converted result.
 */
#include "quillmoor/kit/math/fix_double.h"

#include "quillmoor/platform/base/error.h"

namespace quillmoor::kit {

Fixed Fixed::FromDouble(double number) {
  const double raw = number * 0x1p32;
  // NaN fails both comparisons and so is refused too.
  const bool fits = raw >= -0x1p63 && raw < 0x1p63;
  if (!fits) throw Error(ErrorKind::Overflow, "The number does not fit a fixed-point value.");
  return {static_cast<std::int64_t>(raw)};
}

Fixed FixDouble::Value() {
  if (!_set) {
    // If this throws, `_set` stays false and the next read asks again.
    _fixValue = Fixed::FromDouble(_getter());
    _set = true;
  }
  return _fixValue;
}

}  // namespace quillmoor::kit
