/*
 * Stores entities in tables, one for each set of component types in use, with a column per type;
 * `_locations` leads from an entity's index to its table and row. Adding or removing a component
 * moves the row to another table, after all jobs are complete, since they point into the tables.
 * For the header's templates, TablesWith picks the tables, JobsOn finds what to wait for, and
 * RecordJob makes later accesses wait in turn.
 */
#include "quillmoor/platform/entities/entity_manager.h"

#include <algorithm>
#include <ranges>
#include <utility>

#include <fmt/core.h>

#include "quillmoor/platform/base/error.h"

namespace quillmoor::entities {

using detail::ComponentType;
using detail::Table;

EntityManager::EntityManager() {
  // Every table has the entities themselves as a column. The first has nothing else.
  TableOf({detail::kTypeOf<Entity>});
}

EntityManager::~EntityManager() {
  CompleteAllJobs();
}

void EntityManager::ThrowMissing(Entity entity) {
  throw Error(ErrorKind::NotFound,
              fmt::format("Entity {}:{} does not exist or lacks the component", entity.Index, entity.Version));
}

std::size_t EntityManager::RowsIn(Tables tables) {
  std::size_t rows = 0;
  for (const Table* table : tables) rows += table->Size;
  return rows;
}

const EntityManager::Location* EntityManager::Locate(Entity entity) const {
  // The cast turns a negative index into a huge one, so one comparison rejects both ends.
  if (static_cast<std::uint32_t>(entity.Index) >= _locations.size()) return nullptr;
  const Location& location = _locations[entity.Index];
  return location.Table && location.Version == entity.Version ? &location : nullptr;
}

void EntityManager::BeginStructuralChange() {
  if (_walks > 0) throw Error(ErrorKind::InvalidOperation, "Entities cannot be restructured inside ForEach");
  CompleteAllJobs();
}

Entity EntityManager::CreateEmptyEntity() {
  BeginStructuralChange();
  auto index = static_cast<std::int32_t>(_locations.size());
  if (_freeIndices.empty()) {
    _locations.emplace_back();
  } else {
    index = _freeIndices.back();
    _freeIndices.pop_back();
  }
  Location& location = _locations[index];
  location.Table = _tables.front().get();
  location.Row = location.Table->Size++;
  return location.Table->Rows<Entity>().emplace_back(Entity{index, location.Version});
}

void EntityManager::DestroyEntity(Entity entity) {
  if (!Exists(entity)) return;
  BeginStructuralChange();
  Location& location = _locations[entity.Index];
  RemoveRow(location);
  // Must follow RemoveRow, which needs the old table and row. Versions run from 1 to 2147483647
  // and then return to 1, never 0, so the null entity matches nothing.
  location = {.Version = location.Version % std::numeric_limits<std::int32_t>::max() + 1};
  _freeIndices.push_back(entity.Index);
}

void EntityManager::RemoveRow(const Location& location) {
  Table& table = *location.Table;
  // The last row fills the gap, so its entity is looked up before the columns shrink. Removing row
  // 0 of three gives the entity of row 2 the row 0.
  _locations[table.Rows<Entity>().back().Index].Row = location.Row;
  for (const auto& column : table.Columns) column->Remove(location.Row);
  --table.Size;
}

Table& EntityManager::MoveToNeighbour(Entity entity, ComponentType type) {
  if (!Exists(entity)) ThrowMissing(entity);
  BeginStructuralChange();
  Location& location = _locations[entity.Index];
  Table& from = *location.Table;
  Table& to = NeighbourOf(from, type);
  for (std::size_t index = 0; index < from.Types.size(); ++index) {
    // A type that the target lacks is dropped here. An added type's column stays one element short
    // until the caller appends to it.
    if (auto* const column = to.Find(from.Types[index])) column->AppendFrom(*from.Columns[index], location.Row);
  }
  RemoveRow(location);
  location.Table = &to;
  location.Row = to.Size++;
  return to;
}

Table& EntityManager::NeighbourOf(Table& table, ComponentType type) {
  Table*& neighbour = table.Neighbours[type];
  if (!neighbour) {
    auto types = table.Types;
    // Toggles the type. Keeping the list sorted gives each set one spelling, which TableOf needs
    // because it compares element by element.
    if (std::erase(types, type) == 0) types.insert(std::ranges::upper_bound(types, type), type);
    neighbour = &TableOf(types);
  }
  return *neighbour;
}

Table& EntityManager::TableOf(const std::vector<ComponentType>& types) {
  for (const auto& table : _tables) {
    if (table->Types == types) return *table;
  }
  Table& table = *_tables.emplace_back(std::make_unique<Table>());
  table.Types = types;
  for (const auto type : types) table.Columns.push_back(type->MakeColumn());
  return table;
}

// Running jobs point into the list, but it grows only after a structural change, which they do not outlast.
EntityManager::Tables EntityManager::TablesWith(Accesses accesses) {
  Query& query = _queries[accesses.data()];
  // Tables are only ever added, so each call examines just those that are new since the last one
  // with this access list.
  while (query.TablesSeen < _tables.size()) {
    Table& table = *_tables[query.TablesSeen++];
    if (std::ranges::all_of(accesses, [&](const auto& access) { return table.Find(access.Type) != nullptr; })) {
      query.Matches.push_back(&table);
    }
  }
  return query.Matches;
}

JobHandle EntityManager::JobsOn(Accesses accesses) {
  JobHandle jobs;
  if (_allJobs == JobHandle()) return jobs;
  for (const auto [type, writes] : accesses) {
    const Users& users = _users[type];
    // A reader waits for the last writer alone; a writer also waits for the readers since then.
    jobs = JobHandle::Combine(jobs, writes ? JobHandle::Combine(users.Writer, users.Readers) : users.Writer);
  }
  return jobs;
}

// Empty tables add no rows, so two jobs that visit the same tables with rows cover the same batches.
bool EntityManager::IsRowJobOn(JobHandle job, Tables tables) const {
  const auto withRows = std::views::filter([](const Table* table) { return table->Size > 0; });
  // Unused entries hold the default handle and no tables, which would match a query without rows,
  // so that handle is ruled out first.
  return job != JobHandle() && std::ranges::any_of(_rowJobs, [&](const auto& rowJob) {
           return rowJob.first == job && std::ranges::equal(rowJob.second | withRows, tables | withRows);
         });
}

void EntityManager::RememberRowJob(JobHandle job, Tables tables) {
  if (std::ranges::find(_rowJobs, job, &std::pair<JobHandle, Tables>::first) != _rowJobs.end()) return;
  // The ninth job overwrites the first. A forgotten job can still be waited for, but no longer
  // followed batch by batch.
  _rowJobs[_rowJobsSeen++ % _rowJobs.size()] = {job, tables};
}

void EntityManager::RecordJob(Accesses accesses, JobHandle job) {
  for (const auto [type, writes] : accesses) {
    Users& users = _users[type];
    // A new writer already waits for the old writer and readers, so its handle alone replaces them
    // all.
    users = writes ? Users{.Writer = job} : Users{users.Writer, JobHandle::Combine(users.Readers, job)};
  }
  _allJobs = JobHandle::Combine(_allJobs, job);
}

void EntityManager::CompleteAllJobs() {
  std::exchange(_allJobs, {}).Complete();
  // These spans point into the query lists, which may grow once a structural change adds a table.
  _rowJobs = {};
}

}  // namespace quillmoor::entities
