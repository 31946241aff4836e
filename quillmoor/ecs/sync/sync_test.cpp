/*
 * Drives a world frame by frame to check the order of jobs and sync-point work, the pacing of that
 * work, and what an error does to a round. One small job system serves as the subject, and also as
 * a key under which work is registered.
 */
#include <atomic>
#include <thread>

#include <gmock/gmock.h>

#include "quillmoor/ecs/setup.h"
#include "quillmoor/ecs/sync/sync_points.h"
#include "quillmoor/ecs/sync/system_base.h"
#include "testing/platform/log_capture.h"
#include "testing/platform/wait.h"

namespace quillmoor::ecs {
namespace {

using entities::JobHandle;
using testing::ElementsAre;

class Doubler : public QMSystemBase {
 public:
  using QMSystemBase::Exists;
  int Value = 0;
  // Atomic because a job polls it while the main thread sets it.
  std::atomic<bool> Scheduled = false;

 private:
  void OnChildUpdate(JobHandle dependency) override {
    Dependency = entities::ScheduleParallelFor(1, 1, [this](std::size_t, std::size_t) { Value *= 2; }, dependency);
    Scheduled = true;
  }
};

class SyncPoints : public testing::Test {
 protected:
  SyncPoints() { CreateSystems(_world); }

  static std::shared_ptr<WorkInfo> Work(WorkInfo::Callback callback, float interval = 0) {
    return std::make_shared<WorkInfo>(WorkInfo{std::move(callback), interval});
  }

  test::LogCapture _log;
  entities::World _world;
  Doubler& _doubler = _world.GetOrCreate<Doubler>();
};

TEST_F(SyncPoints, JobsFollowThePreDependencyAndAreDoneBeforeTheEndWork) {
  // This job ends only after the doubler has scheduled its own, so the doubling has to be held
  // back by the dependency alone. In the right order 21 becomes 42; doubling first would leave 21.
  QMSystemBase::SetPreDependency(entities::ScheduleParallelFor(1, 1, [this](std::size_t, std::size_t) {
    test::WaitUntil([this] { return _doubler.Scheduled.load(); }, std::this_thread::yield);
    _doubler.Value = 21;
  }));
  std::vector<int> seen;
  EndSyncPointSystem::Instance()->AddSyncPointWork(Work([&] { seen.push_back(_doubler.Value); }), _doubler);
  StartSyncPointSystem::Instance()->AddSyncPointWork(Work([&] { seen.push_back(_doubler.Scheduled); }), _doubler);
  _world.Update({});
  // The start work sees that nothing is scheduled yet, hence the 0.
  EXPECT_THAT(seen, ElementsAre(0, 42));
}

TEST_F(SyncPoints, WorkKeepsItsIntervalAndASystemHasOneItem) {
  auto& start = *StartSyncPointSystem::Instance();
  std::vector<float> runs;
  const auto record = [&] { runs.push_back(_world.Time().FixedUnscaledTime); };
  start.AddSyncPointWork(Work(record, 0.5f), _doubler);
  EXPECT_EQ(test::KindThrownBy([&] { start.AddSyncPointWork(Work(record), _doubler); }), ErrorKind::InvalidArgument);
  // The work runs at 10 and 10.5, and is skipped at 10.25 and 10.75, only 0.25 after the last run.
  for (const float now : {10.f, 10.25f, 10.5f, 10.75f}) _world.Update({.FixedUnscaledTime = now});

  start.RemoveSyncPointWork(_doubler);
  // The new item has a last run of 0, so it is due at 10.75 although the old one was not.
  start.AddSyncPointWork(Work(record, 0.5f), _doubler);
  _world.Update({.FixedUnscaledTime = 10.75f});
  EXPECT_THAT(runs, ElementsAre(10, 10.5, 10.75));
}

TEST_F(SyncPoints, WorkThatThrowsOrChangesTheRegistrationsEndsOnlyThatRound) {
  auto& end = *EndSyncPointSystem::Instance();
  int laterRuns = 0;
  end.AddSyncPointWork(Work([] { throw Error(ErrorKind::General, "bad work"); }, 5), _doubler);
  end.AddSyncPointWork(Work([&] { end.RemoveSyncPointWork(end); }), end);
  end.AddSyncPointWork(Work([&] { ++laterRuns; }), *StartSyncPointSystem::Instance());
  // The clock stands at 10. In the first frame the first item throws. In the second it is not yet
  // due again, and the next item removes itself, which ends the round. In the third only the last
  // item runs, so it counts 1.
  for (int frame = 0; frame < 3; ++frame) _world.Update({.FixedUnscaledTime = 10});
  EXPECT_EQ(laterRuns, 1);
  EXPECT_THAT(_log.Lines(), ElementsAre(testing::HasSubstr("bad work"), testing::HasSubstr("modified")));
}

TEST_F(SyncPoints, OnlyLiveEntitiesExist) {
  const auto entity = _world.Entities().CreateEntity();
  EXPECT_TRUE(_doubler.Exists(entity));
  // The null entity, a negative index, an index far beyond those in use, and the right index with
  // a version that is not current.
  for (const entities::Entity other : {entities::Entity{}, {-1, 1}, {1000, 1}, {entity.Index, entity.Version + 1}}) {
    EXPECT_FALSE(_doubler.Exists(other));
  }
}

}  // namespace
}  // namespace quillmoor::ecs
