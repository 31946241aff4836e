#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "quillmoor/platform/base/action.h"

namespace quillmoor {

// Ends a subscription when it is reset, replaced or destroyed.
class [[nodiscard]] Subscription {
 public:
  Subscription() = default;
  explicit Subscription(Action end) : _end(std::move(end)) {}
  Subscription(Subscription&&) = default;
  Subscription& operator=(Subscription&& other) noexcept;
  ~Subscription() { Reset(); }

  explicit operator bool() const { return static_cast<bool>(_end); }
  void Reset();

  // Lets the subscription go on without this handle.
  void Detach() { _end = {}; }

 private:
  Action _end;
};

// The identity of a handler: either the address of whatever owns it, or one made by `Unique`.
class HandlerId {
 public:
  HandlerId() = default;
  HandlerId(const void* owner) : _value(reinterpret_cast<std::uintptr_t>(owner)) {}
  static HandlerId Unique();

  bool operator==(const HandlerId&) const = default;

 private:
  std::uint64_t _value = 0;
};

namespace detail {

// The part of Event that does not depend on its arguments.
class EventBase {
 public:
  EventBase();
  EventBase(const EventBase&) = delete;
  EventBase& operator=(const EventBase&) = delete;
  ~EventBase();

  // Removes the handler most recently added under `id`, if any. A raise already under way still calls it.
  void Remove(HandlerId id);
  void Clear();
  std::size_t Count() const;
  bool Empty() const { return Count() == 0; }

 protected:
  struct Slot {
    HandlerId Id;
    std::atomic<bool> Ended = false;
  };
  using Slots = std::vector<std::shared_ptr<Slot>>;

  void Append(HandlerId id, std::shared_ptr<Slot> slot);
  Subscription AppendScoped(std::shared_ptr<Slot> slot);
  std::shared_ptr<const Slots> Snapshot() const;

 private:
  class List;
  std::shared_ptr<List> _list;
};

}  // namespace detail

// A multicast event. Any thread may add, remove and raise. A raise calls, on the raising thread and outside any lock,
// the handlers that were there when it began, in the order they were added; a handler that throws ends it.
template <class... Args>
class Event : public detail::EventBase {
 public:
  using Handler = std::function<void(Args...)>;

  // The handler stays until it is removed. Adding twice under one id calls it twice.
  HandlerId Add(Handler handler) { return Add(HandlerId::Unique(), std::move(handler)); }
  HandlerId Add(HandlerId id, Handler handler) {
    Append(id, std::make_shared<TypedSlot>(std::move(handler)));
    return id;
  }

  // The handler stays as long as the subscription, which may outlive the event. Once that has ended not even a raise
  // under way begins a call, so an object that lives on the raising thread may capture itself.
  Subscription Subscribe(Handler handler) { return AppendScoped(std::make_shared<TypedSlot>(std::move(handler))); }

  void Raise(Args... args) const {
    const auto slots = Snapshot();
    if (!slots) return;
    for (const auto& slot : *slots) {
      if (!slot->Ended) static_cast<const TypedSlot&>(*slot).Call(args...);
    }
  }

 private:
  struct TypedSlot : Slot {
    explicit TypedSlot(Handler handler) : Call(std::move(handler)) {}
    Handler Call;
  };
};

}  // namespace quillmoor
