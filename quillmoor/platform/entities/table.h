#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <span>
#include <type_traits>
#include <unordered_map>
#include <vector>

// How `EntityManager` stores components: the entities that have one set of component types share a table, with a row
// for each entity and a contiguous column for each type.

namespace quillmoor::entities::detail {

class Column {
 public:
  virtual ~Column() = default;

  // `source` holds the same type.
  virtual void AppendFrom(Column& source, std::size_t row) = 0;

  // The last row takes the place of the removed one.
  virtual void Remove(std::size_t row) = 0;
};

template <class T>
struct ColumnOf final : Column {
  static std::unique_ptr<Column> Make() { return std::make_unique<ColumnOf>(); }

  void AppendFrom(Column& source, std::size_t row) override {
    Rows.push_back(std::move(static_cast<ColumnOf&>(source).Rows[row]));
  }

  void Remove(std::size_t row) override {
    if (row + 1 < Rows.size()) Rows[row] = std::move(Rows.back());
    Rows.pop_back();
  }

  std::vector<T> Rows;
};

// A component type is known by the address of its description.
struct ComponentInfo {
  std::unique_ptr<Column> (*MakeColumn)();
};
using ComponentType = const ComponentInfo*;

template <class T>
inline constexpr ComponentInfo kComponentInfo{&ColumnOf<T>::Make};

template <class T>
inline constexpr ComponentType kTypeOf = &kComponentInfo<std::remove_const_t<T>>;

struct Table {
  Column* Find(ComponentType type) const {
    for (std::size_t index = 0; index < Types.size(); ++index) {
      if (Types[index] == type) return Columns[index].get();
    }
    return nullptr;
  }

  // The table must have the type.
  template <class T>
  auto& Rows() const {
    return static_cast<ColumnOf<std::remove_const_t<T>>*>(Find(kTypeOf<T>))->Rows;
  }

  std::vector<ComponentType> Types;  // sorted
  std::vector<std::unique_ptr<Column>> Columns;
  std::size_t Size = 0;

  // Where an entity goes that gains or loses the type.
  std::unordered_map<ComponentType, Table*> Neighbours;
};

struct Access {
  ComponentType Type = nullptr;
  bool Writes = false;
};

// The component types that some code asks for, the const ones for reading only.
template <class... Ts>
struct Signature {
  static constexpr Access kAccess[] = {{kTypeOf<Ts>, !std::is_const_v<Ts>}...};

  // Visits the entities from `begin` to `end`, counted through all the tables.
  template <class F>
  static void Visit(std::span<Table* const> tables, std::size_t begin, std::size_t end, F& visit) {
    for (const Table* table : tables) {
      if (end == 0) return;
      if (begin < table->Size) VisitRows(begin, std::min(end, table->Size), visit, table->Rows<Ts>().data()...);
      begin -= std::min(begin, table->Size);
      end -= std::min(end, table->Size);
    }
  }

 private:
  template <class F>
  static void VisitRows(std::size_t begin, std::size_t end, F& visit, Ts* __restrict... columns) {
    for (auto row = begin; row < end; ++row) visit(columns[row]...);
  }
};

template <class Parameter>
using AccessOf =
    std::conditional_t<std::is_reference_v<Parameter>, std::remove_reference_t<Parameter>, const Parameter>;

template <class F, class... Parameters>
Signature<AccessOf<Parameters>...> DeduceSignature(void (F::*)(Parameters...) const);

template <class F>
using SignatureOf = decltype(DeduceSignature(&F::operator()));

}  // namespace quillmoor::entities::detail
