#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "quillmoor/platform/entities/system.h"

// The two moments of a frame at which systems do work on the main thread: its start, and its end, when the jobs of
// every `QMSystemBase` are done. Main thread only.

namespace quillmoor::ecs {

struct WorkInfo {
  using Callback = std::function<void()>;

  Callback WorkCallback;
  float UpdateDuration = 0;  // the least unscaled time between two runs, in seconds
  float LastUpdateTime = 0;
};

// The same for work that schedules jobs, for callers that pace such work themselves.
struct JobInfo {
  using Callback = std::function<entities::JobHandle(entities::JobHandle)>;

  Callback JobCallback;
  float UpdateDuration = 0;
  float LastUpdateTime = 0;
};

// Runs the work that is due, in the order of registration. Work that throws, or that changes the registrations, ends
// that frame's round with an error.
class SyncPointSystem : public entities::System {
 public:
  // Throws if `caller` has work here already.
  void AddSyncPointWork(std::shared_ptr<WorkInfo> work, const System& caller);
  void RemoveSyncPointWork(const System& caller);

 protected:
  using System::System;

  void OnUpdate() override;
  void OnDestroy() override { _syncPointWorkDic.clear(); }

 private:
  struct Registration {
    const System* Caller = nullptr;
    std::shared_ptr<WorkInfo> Work;
  };

  std::vector<Registration> _syncPointWorkDic;
  bool _modified = false;
};

class StartSyncPointSystem : public SyncPointSystem {
 public:
  StartSyncPointSystem();

  // The latest one created; null once that is destroyed.
  static StartSyncPointSystem* Instance();

 protected:
  void OnCreate() override;
  void OnDestroy() override;
};

class EndSyncPointSystem : public SyncPointSystem {
 public:
  EndSyncPointSystem();

  // The latest one created; null once that is destroyed.
  static EndSyncPointSystem* Instance();

  // The job is complete before this frame's work runs.
  void AddDependency(entities::JobHandle dependency) { _dependencies.push_back(dependency); }

 protected:
  void OnCreate() override;
  void OnUpdate() override;
  void OnDestroy() override;

 private:
  std::vector<entities::JobHandle> _dependencies;
};

}  // namespace quillmoor::ecs
