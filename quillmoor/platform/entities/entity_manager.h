#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <span>
#include <unordered_map>
#include <vector>

#include "quillmoor/platform/base/action.h"
#include "quillmoor/platform/entities/jobs.h"
#include "quillmoor/platform/entities/table.h"

namespace quillmoor::entities {

// Names an entity. An index is used again after its entity is destroyed, but with another version. The default value
// is the null entity, which never exists.
struct Entity {
  std::int32_t Index = 0;
  std::int32_t Version = 0;

  bool operator==(const Entity&) const = default;
};

// A component that is a growable list.
template <class Element>
using DynamicBuffer = std::vector<Element>;

// The entities of one world and their components, which may be of any movable type. Main thread only.
//
// Every access first waits for the jobs that it would race with: ask for `const T` to wait only for those that write a
// T. A structural change (creating or destroying an entity, adding or removing a component) waits for all jobs, and
// invalidates every reference to a component.
//
// `ForEach` and `ScheduleParallel` take a function whose parameters choose the entities and declare the access:
//
//   entities.ScheduleParallel([seconds](const Speed& speed, LocalTransform& transform) { ... }, dependency);
//
// visits every entity that has both, reading the first and writing the second. An `Entity` parameter gets the entity.
//
// A scheduled job touches the components of the entity it visits, and of no other, unless its type says otherwise with
// `static constexpr bool kReadsOtherRows = true;`. So a job over the same entities as the one job that it waits for
// may run each batch of entities right after that job's batch, while their components are still in the cache.
class EntityManager {
 public:
  EntityManager();
  EntityManager(const EntityManager&) = delete;
  EntityManager& operator=(const EntityManager&) = delete;
  ~EntityManager();

  template <class... Ts>
  Entity CreateEntity(Ts... components) {
    const Entity entity = CreateEmptyEntity();
    (AddComponent(entity, std::move(components)), ...);
    return entity;
  }

  // Does nothing if the entity does not exist.
  void DestroyEntity(Entity entity);

  bool Exists(Entity entity) const { return Locate(entity) != nullptr; }

  // No entity has an index this high.
  std::uint32_t EntityCapacity() const { return static_cast<std::uint32_t>(_locations.size()); }

  // Replaces the component if the entity has one already. Throws if the entity does not exist.
  template <class T>
  void AddComponent(Entity entity, T component = {}) {
    if (T* const present = FindComponent<T>(entity)) {
      *present = std::move(component);
    } else {
      MoveToNeighbour(entity, detail::kTypeOf<T>).template Rows<T>().push_back(std::move(component));
    }
  }

  template <class T>
  void RemoveComponent(Entity entity) {
    if (HasComponent<T>(entity)) MoveToNeighbour(entity, detail::kTypeOf<T>);
  }

  template <class T>
  bool HasComponent(Entity entity) const {
    return Peek<T>(entity) != nullptr;
  }

  // Null if the entity does not exist or has no T.
  template <class T>
  T* FindComponent(Entity entity) {
    CompleteJobsOn(detail::Signature<T>::kAccess);
    return const_cast<T*>(Peek<T>(entity));
  }

  // Throws where `FindComponent` gives null.
  template <class T>
  T& GetComponent(Entity entity) {
    T* const component = FindComponent<T>(entity);
    if (!component) ThrowMissing(entity);
    return *component;
  }

  // `FindComponent` without the wait, for use inside a job whose parameters declare that it reads T.
  template <class T>
  const T* Peek(Entity entity) const {
    const Location* const location = Locate(entity);
    if (!location || !location->Table->Find(detail::kTypeOf<T>)) return nullptr;
    return &location->Table->Rows<T>()[location->Row];
  }

  // How many entities have all these components.
  template <class... Ts>
  std::size_t Count() {
    return RowsIn(TablesWith(detail::Signature<const Ts...>::kAccess));
  }

  // Visits the entities here and now. A structural change made meanwhile is refused with an error.
  template <class F>
  void ForEach(const F& visit) {
    using Signature = detail::SignatureOf<F>;
    CompleteJobsOn(Signature::kAccess);
    ++_walks;
    const ScopeExit endWalk([this] { --_walks; });
    Signature::Visit(TablesWith(Signature::kAccess), 0, std::numeric_limits<std::size_t>::max(), visit);
  }

  // Visits the entities on the job workers: after `dependency`, after the earlier jobs that write what this one uses,
  // and after those that read what it writes.
  template <class F>
  JobHandle ScheduleParallel(const F& job, JobHandle dependency = {}) {
    using Signature = detail::SignatureOf<F>;
    const auto tables = TablesWith(Signature::kAccess);
    const auto batch = [tables, job](std::size_t begin, std::size_t end) { Signature::Visit(tables, begin, end, job); };
    const auto prerequisites = JobHandle::Combine(dependency, JobsOn(Signature::kAccess));
    const auto work = detail::Erase(RowsIn(tables), kEntitiesPerBatch, batch);
    const bool follows = !requires { requires F::kReadsOtherRows; } && IsRowJobOn(prerequisites, tables);
    const auto handle = follows ? detail::ScheduleBehind(work, prerequisites) : detail::Schedule(work, prerequisites);
    RecordJob(Signature::kAccess, handle);
    if (work.Count > 0) RememberRowJob(handle, tables);
    return handle;
  }

  void CompleteAllJobs();

 private:
  static constexpr std::size_t kEntitiesPerBatch = 512;

  using Accesses = std::span<const detail::Access>;
  using Tables = std::span<detail::Table* const>;

  struct Location {
    detail::Table* Table = nullptr;  // null while the index is free
    std::uint32_t Row = 0;
    std::int32_t Version = 1;
  };

  // The jobs that use one component type.
  struct Users {
    JobHandle Writer;
    JobHandle Readers;
  };

  struct Query {
    std::vector<detail::Table*> Matches;
    std::size_t TablesSeen = 0;
  };

  [[noreturn]] static void ThrowMissing(Entity entity);
  static std::size_t RowsIn(Tables tables);

  const Location* Locate(Entity entity) const;
  void BeginStructuralChange();
  Entity CreateEmptyEntity();
  void RemoveRow(const Location& location);

  // Takes the type from the entity, or gives it the type, whose column the caller must then append to.
  detail::Table& MoveToNeighbour(Entity entity, detail::ComponentType type);
  detail::Table& NeighbourOf(detail::Table& table, detail::ComponentType type);
  detail::Table& TableOf(const std::vector<detail::ComponentType>& types);
  Tables TablesWith(Accesses accesses);

  // Whether `job` is one of the latest jobs over these tables.
  bool IsRowJobOn(JobHandle job, Tables tables) const;
  void RememberRowJob(JobHandle job, Tables tables);

  JobHandle JobsOn(Accesses accesses);
  void CompleteJobsOn(Accesses accesses) { JobsOn(accesses).Complete(); }
  void RecordJob(Accesses accesses, JobHandle job);

  std::vector<Location> _locations;
  std::vector<std::int32_t> _freeIndices;
  std::vector<std::unique_ptr<detail::Table>> _tables;
  std::unordered_map<const detail::Access*, Query> _queries;
  std::unordered_map<detail::ComponentType, Users> _users;
  JobHandle _allJobs;
  // Until the jobs are all complete, and with them the tables that they visit.
  std::array<std::pair<JobHandle, Tables>, 8> _rowJobs;
  std::size_t _rowJobsSeen = 0;
  int _walks = 0;
};

}  // namespace quillmoor::entities
