/*
 * Keeps the listeners of each event in a table keyed by the event's number, and delivers
 * broadcasts to them. The templates in the header reduce typed handlers and arguments to a
 * type_info and untyped pointers, so the signature check made here is what makes the cast back to
 * the argument tuple valid. The table is locked only while listeners are added, removed or copied
 * out, and handlers run without that lock, so a handler may itself use the bus.
 */
#include "quillmoor/accounts/sdk/events/event_system.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <vector>

#include <fmt/core.h>

#include "quillmoor/platform/base/app_static.h"
#include "quillmoor/platform/base/mutex.h"
#include "quillmoor/platform/engine/component.h"

namespace quillmoor::accounts {
namespace {

struct Listener {
  HandlerId Id;
  std::function<void(const void*)> Call;
  // Set when a subscription ends and read just before each call. It reaches broadcasts that
  // already hold their own copy of the listener list, perhaps on another thread.
  std::atomic<bool> Ended = false;
};
using Listeners = std::vector<std::shared_ptr<Listener>>;

// Never without listeners.
struct Entry {
  const std::type_info* Signature = nullptr;
  accounts::Listeners Listeners;
};

class EventTable {
 public:
  void Add(std::uint32_t key, const std::type_info& signature, std::shared_ptr<Listener> listener) {
    const Lock lock(_mutex);
    // The first listener fixes the signature of the event. A mismatch can only arise with an entry
    // that was already there, so the throw below leaves no empty entry behind.
    auto& entry = _entries.try_emplace(key, Entry{.Signature = &signature}).first->second;
    if (*entry.Signature != signature) {
      throw EventSystem::ListenerException(
          fmt::format("Attempting to add listener with inconsistent signature for event type {}. Current listeners "
                      "have type {} and listener being added has type {}",
                      key, FullClassName(*entry.Signature), FullClassName(signature)));
    }
    entry.Listeners.push_back(std::move(listener));
  }

  // Hands the listener back, so that what it captures is destroyed outside the lock.
  std::shared_ptr<Listener> Remove(std::uint32_t key, const std::type_info& signature, HandlerId id) {
    const Lock lock(_mutex);
    auto& listeners = EntryToRemoveFrom(key, signature).Listeners;
    const auto last = std::find_if(listeners.rbegin(), listeners.rend(), [&](auto& each) { return each->Id == id; });
    if (last == listeners.rend()) return nullptr;
    auto removed = std::move(*last);
    // A reverse iterator's base() points one element further on, hence the step first: with three
    // listeners and a match at index 2, next(last) refers to index 1 and its base() is index 2.
    listeners.erase(std::next(last).base());
    // Dropping the empty entry also forgets the signature, so the next listener may bring a
    // different one.
    if (listeners.empty()) _entries.erase(key);
    return removed;
  }

  Listeners ListenersOf(std::uint32_t key, const std::type_info& signature) const {
    const Lock lock(_mutex);
    const auto entry = _entries.find(key);
    if (entry == _entries.end()) return {};
    // Returns a copy, so later additions and removals do not disturb a broadcast under way.
    if (*entry->second.Signature == signature) return entry->second.Listeners;
    throw EventSystem::BroadcastException(fmt::format(
        R"(Broadcasting message "{}" but listeners have a different signature than the broadcaster.)", key));
  }

 private:
  Entry& EntryToRemoveFrom(std::uint32_t key, const std::type_info& signature) QM_REQUIRES(_mutex) {
    const auto entry = _entries.find(key);
    if (entry == _entries.end()) {
      throw EventSystem::ListenerException(fmt::format(
          R"(Attempting to remove listener for type "{}" but EventSystem doesn't know about this event type.)", key));
    }
    if (*entry->second.Signature == signature) return entry->second;
    throw EventSystem::ListenerException(
        fmt::format("Attempting to remove listener with inconsistent signature for event type {}. Current listeners "
                    "have type {} and listener being removed has type {}",
                    key, FullClassName(*entry->second.Signature), FullClassName(signature)));
  }

  mutable Mutex _mutex;
  std::map<std::uint32_t, Entry> _entries QM_GUARDED_BY(_mutex);
};

struct Bus {
  // Shared, because a subscription may outlive the run of the app.
  const std::shared_ptr<EventTable> Table = std::make_shared<EventTable>();
  Guarded<std::shared_ptr<IMainThreadRunner>> Runner;
};

AppStatic<Bus> bus;

}  // namespace

void EventSystem::SetRunner(std::shared_ptr<IMainThreadRunner> runner) {
  bus->Runner.Set(std::move(runner));
}

void EventSystem::Add(Key key, const std::type_info& signature, HandlerId id, ErasedHandler handler) {
  bus->Table->Add(key.Value, signature, std::make_shared<Listener>(id, std::move(handler)));
}

Subscription EventSystem::AddScoped(Key key, const std::type_info& signature, ErasedHandler handler) {
  const auto id = HandlerId::Unique();
  Add(key, signature, id, std::move(handler));
  // The weak pointer makes ending a subscription harmless once the table is gone. The id is known
  // only to this closure, so no RemoveListener call can take the listener out first.
  return Subscription([table = std::weak_ptr(bus->Table), key, signature = &signature, id] {
    if (const auto alive = table.lock()) alive->Remove(key.Value, *signature, id)->Ended = true;
  });
}

void EventSystem::Remove(Key key, const std::type_info& signature, HandlerId id) {
  // Ended is not set here, unlike in AddScoped: a broadcast already waiting in the runner still
  // calls this listener.
  bus->Table->Remove(key.Value, signature, id);
}

void EventSystem::Send(Key key, const std::type_info& signature, std::shared_ptr<const void> args, bool onMainThread) {
  auto listeners = bus->Table->ListenersOf(key.Value, signature);
  // Comes before the runner check, so a broadcast that nobody hears needs no runner.
  if (listeners.empty()) return;
  // Owns both the list and the arguments, because a queued call may run long after Send has
  // returned.
  auto deliver = [listeners = std::move(listeners), args = std::move(args)] {
    for (const auto& listener : listeners) {
      if (!listener->Ended) listener->Call(args.get());
    }
  };
  if (!onMainThread) return deliver();
  const auto runner = bus->Runner.Get();
  if (!runner) throw RunnerException("Runner is null,please set runner .");
  runner->RunOnMainThread(std::move(deliver), 0);
}

}  // namespace quillmoor::accounts
