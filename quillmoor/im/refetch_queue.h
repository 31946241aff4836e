#pragma once

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "quillmoor/platform/async/task.h"
#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/base/mutex.h"

namespace quillmoor::im {

// Coalesces refetches by id, so that a flood of notices costs few requests. While a refetch of an id is in flight,
// further asks for it make at most one more, sent after its reply, so that the last reply to arrive is the newest. Any
// thread may call it.
template <class Id>
class RefetchQueue {
 public:
  // Calls `fetch` in the background with the ids that are not in flight, and then with those asked for meanwhile,
  // until there are none. Logs failures. `fetch` must keep the owner of this queue alive.
  template <class Fetch>
  void Refetch(const std::vector<Id>& ids, Fetch fetch) {
    if (auto now = Claim(ids); !now.empty()) Loop(std::move(now), std::move(fetch)).Forget();
  }

 private:
  // Gives the ids to fetch now. Those in flight are noted for one more fetch instead.
  std::vector<Id> Claim(const std::vector<Id>& ids) {
    std::vector<Id> now;
    _inFlight.With([&](auto& inFlight) {
      for (const auto& id : ids) {
        const auto [entry, isNew] = inFlight.try_emplace(id, false);
        if (isNew) {
          now.push_back(id);
        } else if (std::ranges::find(now, id) == now.end()) {
          entry->second = true;
        }
      }
    });
    return now;
  }

  // After the fetch of `ids`, whatever its end: gives those asked for meanwhile, which stay in flight for their next
  // fetch, and lets the others go.
  std::vector<Id> Release(const std::vector<Id>& ids) {
    std::vector<Id> again;
    _inFlight.With([&](auto& inFlight) {
      for (const auto& id : ids) {
        const auto entry = inFlight.find(id);
        if (entry == inFlight.end()) continue;
        if (std::exchange(entry->second, false)) {
          again.push_back(id);
        } else {
          inFlight.erase(entry);
        }
      }
    });
    return again;
  }

  template <class Fetch>
  Task<> Loop(std::vector<Id> ids, Fetch fetch) {
    while (!ids.empty()) {
      try {
        co_await fetch(ids);
      } catch (...) {
        if (KindOf(std::current_exception()) != ErrorKind::Cancelled) LogException(std::current_exception());
      }
      ids = Release(ids);
    }
  }

  // By id, whether it was asked for again.
  Guarded<std::map<Id, bool>> _inFlight;
};

}  // namespace quillmoor::im
