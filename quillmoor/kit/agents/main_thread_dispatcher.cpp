#include "quillmoor/kit/agents/main_thread_dispatcher.h"

#include <atomic>
#include <vector>

#include "quillmoor/platform/base/app_static.h"
#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/base/mutex.h"

namespace quillmoor::kit {
namespace {

// The two lists trade places, so that each keeps its memory.
struct Queues {
  // Lets an idle frame pass without the lock.
  std::atomic<bool> NoUpdate = true;
  Guarded<std::vector<Action>> CurrentQueue;
  std::vector<Action> ExecutionQueue;
};

AppStatic<Queues> queues;

}  // namespace

void QuillmoorMainThreadDispatcher::ExecuteUpdate(Action action) {
  queues->CurrentQueue.With([&](auto& current) {
    current.push_back(std::move(action));
    queues->NoUpdate = false;
  });
}

void QuillmoorMainThreadDispatcher::OnUpdate() {
  if (queues->NoUpdate) return;
  auto& batch = queues->ExecutionQueue;
  queues->CurrentQueue.With([&](auto& current) {
    queues->NoUpdate = true;
    current.swap(batch);
  });
  for (const auto& action : batch) {
    if (action) LogFailureOf(action);
  }
  batch.clear();
}

}  // namespace quillmoor::kit
