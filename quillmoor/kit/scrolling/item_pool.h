/*
 * Hands out components and takes them back through hooks given by the owner, which decide how an
 * item is made, put away and destroyed.
 */
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <fmt/core.h>

#include "quillmoor/platform/engine/component.h"

namespace quillmoor::kit {

// Keeps up to `size` idle components for reuse. Main thread only.
template <class T>
class ItemPool {
 public:
  using Hook = std::function<void(T&)>;

  ItemPool(int size, std::function<T&()> create, Hook onRecycle, Hook destroy)
      : _size(size), _create(std::move(create)), _onRecycle(std::move(onRecycle)), _destroy(std::move(destroy)) {}

  T& Get() {
    T* item = nullptr;
    // Skips entries whose item was destroyed elsewhere. The step also runs after a live one is
    // found, which takes it off the stack.
    for (; !item && !_stack.empty(); _stack.pop_back()) item = _stack.back().Get();
    if (!item) item = &_create();
    // Counted after creation, so a throwing `_create` leaves the count as it was.
    ++_usedCount;
    return *item;
  }

  void Recycle(T& item) {
    _onRecycle(item);
    if (std::ssize(_stack) < _size) {
      _stack.emplace_back(&item);
    } else {
      // The pool is full. With a size of 0 this happens to each item.
      _destroy(item);
    }
    --_usedCount;
  }

  // Destroys the idle items.
  void Purge() {
    // The stack is emptied first, so a hook that calls back finds no item that is being destroyed.
    for (const auto& item : std::exchange(_stack, {})) {
      if (item) _destroy(*item);
    }
  }

  std::string ToString() const {
    return fmt::format("ItemPool: item=[{0}], inUse=[{1}], restInPool=[{2}/{3}] ", ClassName(typeid(T)), _usedCount,
                       _stack.size(), _size);
  }

 private:
  int _size;
  int _usedCount = 0;
  std::vector<Weak<T>> _stack;
  std::function<T&()> _create;
  Hook _onRecycle;
  Hook _destroy;
};

}  // namespace quillmoor::kit
