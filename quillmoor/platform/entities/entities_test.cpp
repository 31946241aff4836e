/*
 * Exercises entities, jobs, systems and transforms through their public calls, with real worker
 * threads. The ordering tests queue their jobs behind a gate, a one-batch job that blocks in Meet
 * until the main thread raises the shared counter, so the whole chain is scheduled before any of
 * it may start. ForEach then reads the results, after waiting for the jobs that write what it
 * visits. Where job bodies touch plain shared variables, the test goes down to one worker, since
 * nothing else keeps two batches apart.
 */
#include <atomic>
#include <thread>

#include <gmock/gmock.h>

#include "quillmoor/platform/entities/baker.h"
#include "quillmoor/platform/entities/transforms.h"
#include "quillmoor/platform/entities/world.h"
#include "quillmoor/platform/render/transform.h"
#include "testing/platform/log_capture.h"
#include "testing/platform/wait.h"

namespace quillmoor::entities {
namespace {

using testing::ElementsAre;

struct Health {
  int Value = 0;
};

struct Armour {
  int Value = 0;
};

// Returns only when `count` threads are here at once.
void Meet(std::atomic<int>& arrived, int count) {
  // The counter never goes down, so a later meeting on the same counter must ask for a higher
  // count. The main thread can stand in for a thread by raising it.
  ++arrived;
  test::WaitUntil([&] { return arrived >= count; }, std::this_thread::yield);
}

// Four workers must be inside Meet together: one for each reader's single batch, and two for the
// two batches of size 1. If the second reader waited for the first, only three could arrive.
TEST(Jobs, BatchesAndJobsThatOnlyReadRunAtTheSameTime) {
  const test::LogCapture log;
  EntityManager entities;
  entities.CreateEntity(Health{});
  std::atomic<int> arrived = 0;
  const auto reader = [&arrived](const Health&) { Meet(arrived, 4); };
  const JobHandle jobs[] = {entities.ScheduleParallel(reader), entities.ScheduleParallel(reader),
                            ScheduleParallelFor(2, 1, [&arrived](std::size_t, std::size_t) { Meet(arrived, 4); })};
  JobHandle::Combine(jobs).Complete();
  for (const auto job : jobs) EXPECT_TRUE(job.IsCompleted());
  EXPECT_THAT(log.Lines(), testing::IsEmpty());
}

TEST(Jobs, AreOrderedByWhatTheyReadAndWriteAcrossTables) {
  EntityManager entities;
  for (int index = 0; index < 1500; ++index) {
    const auto entity = entities.CreateEntity(Health{index}, Armour{});
    if (index % 3 == 0) entities.AddComponent<DynamicBuffer<int>>(entity);
  }
  // Held back, so that more jobs are waiting than the scheduler first had room for.
  std::atomic<int> arrived = 0;
  const auto gate = ScheduleParallelFor(1, 1, [&arrived](std::size_t, std::size_t) { Meet(arrived, 2); });
  for (int round = 0; round < 200; ++round) {
    entities.ScheduleParallel([](Health& health) { ++health.Value; }, gate);
    // Names no dependency: reading Health puts it behind the job just scheduled, and writing
    // Armour behind the round before.
    entities.ScheduleParallel([](const Health& health, Armour& armour) { armour.Value += health.Value; });
  }
  EXPECT_FALSE(gate.IsCompleted());
  ++arrived;

  int right = 0;
  // In round r the health is index + r, so 200 rounds add up to 200 * index + (1 + ... + 200),
  // which is 200 * index + 20100. Entity 7 ends with 21500.
  entities.ForEach([&](Entity entity, const Armour& armour) { right += armour.Value == entity.Index * 200 + 20100; });
  EXPECT_EQ(right, 1500);
}

// Visits the entities in reverse, so that a batch reads what another batch of the job before it writes.
struct MirrorJob {
  static constexpr bool kReadsOtherRows = true;

  // The unnamed Health parameter declares the read, which makes the job wait for the last writer
  // of Health. Peek itself waits for nothing.
  void operator()(Entity entity, const Health&, Armour& armour) const {
    // Borrowing the visited entity's version works because the test destroys nothing, so all
    // versions are still 1.
    armour.Value = Entities->Peek<Health>({Count - 1 - entity.Index, entity.Version})->Value;
  }

  const EntityManager* Entities;
  int Count;
};

TEST(Jobs, AJobOverTheSameEntitiesRunsEachBatchBehindTheOneItWaitsForUnlessItReadsOthers) {
  // With one worker the batches run one at a time, so the jobs can append to `order` without a
  // lock.
  SetJobWorkerCount(1);
  EntityManager entities;
  for (int index = 0; index < 1500; ++index) entities.CreateEntity(Health{index}, Armour{});
  std::atomic<int> arrived = 0;
  // A job accepts followers only until a worker takes it up, so the first job must not start
  // before the second is scheduled.
  const auto gate = ScheduleParallelFor(1, 1, [&arrived](std::size_t, std::size_t) { Meet(arrived, 2); });
  std::vector<int> order;
  const auto raise = [&order](Entity entity, Health& health) {
    health.Value += 1;
    order.push_back(entity.Index);
  };
  const auto copy = [&order](Entity entity, const Health& health, Armour& armour) {
    armour.Value = health.Value;
    order.push_back(-entity.Index - 1);
  };
  entities.ScheduleParallel(raise, gate);
  entities.ScheduleParallel(copy);
  ++arrived;
  entities.CompleteAllJobs();
  // The second job's first entity comes before the first job's last.
  EXPECT_LT(std::ranges::find(order, -1), std::ranges::find(order, 1499));
  int right = 0;
  entities.ForEach([&](Entity entity, const Armour& armour) { right += armour.Value == entity.Index + 1; });
  EXPECT_EQ(right, 1500);

  // The counter stands at 2 from the first gate, so this gate and the main thread bring it to 4.
  const auto secondGate = ScheduleParallelFor(1, 1, [&arrived](std::size_t, std::size_t) { Meet(arrived, 4); });
  entities.ScheduleParallel([](Health& health) { health.Value *= 2; }, secondGate);
  entities.ScheduleParallel(MirrorJob{&entities, 1500});
  ++arrived;
  right = 0;
  // Entity 0 reads entity 1499, whose health is (1499 + 1) * 2 = 3000. Had the batches been
  // interleaved, it would have read 1500, not yet doubled.
  entities.ForEach([&](Entity entity, const Armour& armour) { right += armour.Value == (1500 - entity.Index) * 2; });
  EXPECT_EQ(right, 1500);
}

TEST(Jobs, AFailedBatchIsLoggedAndHoldsNothingUp) {
  const test::LogCapture log;
  SetJobWorkerCount(1);
  int done = 0;
  const auto work = [&done](std::size_t begin, std::size_t end) {
    if (begin == 4) throw Error(ErrorKind::General, "bad batch");
    done += end - begin;
  };
  // The inner call comes first and is the dependency. Its batches start at 0, 4 and 8 and add 4,
  // nothing and 2; the outer job still runs and adds 3, which makes 9.
  ScheduleParallelFor(3, 4, work, ScheduleParallelFor(10, 4, work)).Complete();
  EXPECT_EQ(done, 9);
  EXPECT_EQ(log.Count("bad batch"), 1);
}

TEST(EntityManager, ComponentsStayWithTheirEntitiesAndOldNamesStayDead) {
  EntityManager entities;
  const auto first = entities.CreateEntity(Health{1}, DynamicBuffer<int>{1});
  const auto second = entities.CreateEntity(Health{2}, DynamicBuffer<int>{2, 2});
  // Lists the components in the other order, yet must end up in the same table as the first two.
  const auto third = entities.CreateEntity(DynamicBuffer<int>{3}, Health{3});
  entities.ScheduleParallel([](Health& health) { health.Value *= 10; });
  entities.DestroyEntity(first);
  entities.RemoveComponent<Health>(third);
  const auto heir = entities.CreateEntity(Health{4});
  // The index now belongs to `heir` under a newer version, so this stale name must do nothing.
  entities.DestroyEntity(first);

  EXPECT_EQ(heir.Index, first.Index);
  EXPECT_FALSE(entities.Exists(first) || entities.Exists(Entity()) || entities.Exists({-1, 1}));
  EXPECT_EQ(entities.GetComponent<Health>(heir).Value, 4);
  EXPECT_EQ(entities.GetComponent<Health>(second).Value, 20);
  EXPECT_THAT(entities.GetComponent<DynamicBuffer<int>>(second), ElementsAre(2, 2));
  EXPECT_THAT(entities.GetComponent<DynamicBuffer<int>>(third), ElementsAre(3));
  EXPECT_EQ((entities.Count<Health, DynamicBuffer<int>>()), 1u);
  EXPECT_EQ(test::KindThrownBy([&] { entities.GetComponent<Health>(third); }), ErrorKind::NotFound);
  EXPECT_EQ(test::KindThrownBy([&] { entities.AddComponent<Armour>(first); }), ErrorKind::NotFound);
  // The refusal comes from the walk that is in progress, not from the entity, which exists.
  EXPECT_EQ(test::KindThrownBy([&] { entities.ForEach([&](Entity entity) { entities.DestroyEntity(entity); }); }),
            ErrorKind::InvalidOperation);
}

class Healer : public System {
  void OnCreate() override { RequireForUpdate<Health>(); }
  void OnStartRunning() override { LogInfo("start"); }
  void OnUpdate() override { LogInfo("heal"); }
  void OnStopRunning() override { LogInfo("stop"); }
  void OnDestroy() override { LogInfo("destroy"); }
};

class Failer : public System {
 public:
  // Failer is created after Healer, so only this placement puts "fail" ahead of "start".
  Failer() : System(Placement().Before<Healer>()) {}

 private:
  void OnUpdate() override {
    LogInfo("fail");
    throw Error(ErrorKind::General, "broken system");
  }
};

TEST(World, RunsSystemsInOrderWhileTheyHaveEntitiesAndSurvivesTheirFailures) {
  const test::LogCapture log;
  {
    World world;
    world.GetOrCreate<Healer>();
    world.GetOrCreate<Failer>();
    const auto entity = world.Entities().CreateEntity(Health{});
    world.Update({});
    world.GetOrCreate<Failer>().Enabled = false;
    world.Entities().RemoveComponent<Health>(entity);
    world.Update({});
    world.Entities().AddComponent<Health>(entity);
    world.Update({});
  }
  // The first update gives fail, start, heal; the second, without Health, gives stop; the third
  // gives start, heal. Destroying the world adds the last stop and destroy, which is why it has
  // its own scope.
  EXPECT_THAT(log.Lines(LogLevel::Info),
              ElementsAre("fail", "start", "heal", "stop", "start", "heal", "stop", "destroy"));
  EXPECT_EQ(log.Count("broken system", LogLevel::Exception), 1);
}

TEST(Transforms, EulerAnglesTurnAboutZThenXThenY) {
  const auto turn = [](float degrees, glm::vec3 axis) { return glm::angleAxis(glm::radians(degrees), axis); };
  // In a quaternion product the rightmost factor turns first, hence Z, then X, then Y.
  const auto expected = turn(50, {0, 1, 0}) * turn(20, {1, 0, 0}) * turn(110, {0, 0, 1});
  EXPECT_NEAR(glm::dot(EulerRotation({20, 50, 110}), expected), 1, 1e-6);
}

TEST(Transforms, ABakedBranchStandsWhereItsObjectsDidAndFollowsItsRoot) {
  auto& town = SceneObject::Create("Town");
  town.AddComponent<render::Transform>(glm::vec3(10, 0, 0), EulerRotation({0, 90, 0}), glm::vec3(2));
  auto& house = SceneObject::Create("House", &town);
  auto& roof = SceneObject::Create("Roof", &house);
  roof.AddComponent<render::Transform>(glm::vec3(0, 1, 0));
  SceneObject::Create("Flag", &roof).AddComponent<render::Transform>(glm::vec3(1, 0, 0));
  SceneObject::Create("Cellar", &house, false);

  World world;
  const auto root = Bakers().Bake(house, world.Entities());
  world.Entities().GetComponent<LocalTransform>(root).Position.x += 5;
  world.Update({});

  std::vector<glm::vec3> positions;
  world.Entities().ForEach([&](const LocalToWorld& matrix) { positions.emplace_back(glm::round(matrix.Value[3])); });
  // The root starts at the town's place, (10, 0, 0), and is moved to x = 15. The roof's height of
  // 1 is doubled by the town's scale. The flag's offset (1, 0, 0) doubles to 2 and turns 90
  // degrees about Y into -2 along z. The cellar adds no fourth position.
  EXPECT_THAT(positions, testing::UnorderedElementsAre(glm::vec3(15, 0, 0), glm::vec3(15, 2, 0), glm::vec3(15, 2, -2)));
}

}  // namespace
}  // namespace quillmoor::entities
