/*
 * Keeps an event's handlers in a vector that is replaced rather than edited, so that a raise can
 * walk its snapshot while others add and remove. A change copies the current vector, edits the
 * copy and swaps it in. A scoped handler also carries a flag, because a snapshot taken earlier
 * still holds it after its removal.
 */
#include "quillmoor/platform/base/event.h"

#include <algorithm>

#include "quillmoor/platform/base/mutex.h"

namespace quillmoor {

Subscription& Subscription::operator=(Subscription&& other) noexcept {
  // Without the check, assigning a handle to itself would end its own subscription. The old one
  // ends as `previous` dies, with the new one already in place.
  if (this != &other) {
    const Subscription previous(std::exchange(_end, std::move(other._end)));
  }
  return *this;
}

void Subscription::Reset() {
  if (const auto end = std::move(_end)) end();
}

HandlerId HandlerId::Unique() {
  // No object lives at an address this high.
  static std::atomic<std::uint64_t> next = 0xFFFF'0000'0000'0000;
  HandlerId id;
  id._value = next++;
  return id;
}

namespace detail {

// Copied on every change, so that a raise only takes a reference and allocates nothing.
class EventBase::List {
 public:
  std::shared_ptr<const Slots> Snapshot() const { return _slots.Get(); }

  template <class F>
  void Change(F edit) {
    // The old list dies outside the lock: destroying a handler may touch this event again.
    const auto old = _slots.With([&](std::shared_ptr<const Slots>& slots) {
      auto copy = slots ? std::make_shared<Slots>(*slots) : std::make_shared<Slots>();
      edit(*copy);
      return std::exchange(slots, std::move(copy));
    });
  }

  void Remove(HandlerId id) {
    Change([id](Slots& slots) {
      // Searching from the back finds the latest handler under the id. A reverse iterator's base
      // lies one past its element, hence the `next`.
      const auto last = std::find_if(slots.rbegin(), slots.rend(), [id](const auto& slot) { return slot->Id == id; });
      if (last != slots.rend()) slots.erase(std::next(last).base());
    });
  }

 private:
  Guarded<std::shared_ptr<const Slots>> _slots;
};

EventBase::EventBase() : _list(std::make_shared<List>()) {}

EventBase::~EventBase() = default;

void EventBase::Remove(HandlerId id) {
  _list->Remove(id);
}

void EventBase::Clear() {
  _list->Change([](Slots& slots) { slots.clear(); });
}

std::size_t EventBase::Count() const {
  const auto slots = Snapshot();
  return slots ? slots->size() : 0;
}

void EventBase::Append(HandlerId id, std::shared_ptr<Slot> slot) {
  slot->Id = id;
  _list->Change([&](Slots& slots) { slots.push_back(std::move(slot)); });
}

Subscription EventBase::AppendScoped(std::shared_ptr<Slot> slot) {
  Append(HandlerId::Unique(), slot);
  // Weak pointers let the handle outlive the event. A slot already gone, as after Clear, leaves
  // nothing to end.
  return Subscription([weakList = std::weak_ptr(_list), weakSlot = std::weak_ptr(slot)] {
    const auto slot = weakSlot.lock();
    if (!slot) return;
    slot->Ended = true;
    if (const auto list = weakList.lock()) list->Remove(slot->Id);
  });
}

std::shared_ptr<const EventBase::Slots> EventBase::Snapshot() const {
  return _list->Snapshot();
}

}  // namespace detail
}  // namespace quillmoor
