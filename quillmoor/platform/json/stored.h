#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "quillmoor/platform/json/json.h"
#include "quillmoor/platform/json/record_members.h"

// A stored record is one that a file, the preferences or a cache keeps from one run to the next, so that a member that
// its field table lacks is lost at every save. Write and read one through WriteStored and ReadStored, which otherwise
// are Write and Read: each record that they serve is then listed in StoredRecords(), and every test program holds the
// records that it links to their field tables, with all the records that they hold. Any thread may call these.

namespace quillmoor::json {

struct StoredRecord {
  std::string Name;
  // "DistroInfo::Extra", for each member of the record, or of one that it holds, that no field reads.
  std::vector<std::string> (*MembersWithoutField)();
};

// Each record that the program stores, once, by name.
std::vector<StoredRecord> StoredRecords();

namespace detail {

void ListStoredRecord(StoredRecord record);

template <class T>
struct StoredListing {
  // Made when the program starts, for each record that some WriteStored or ReadStored of the program serves.
  static inline const bool kListed = (ListStoredRecord({TypeName<T>(), &MembersWithoutField<T>}), true);
};

}  // namespace detail

// Lists the record that T is, or holds in an optional, a pointer, a list or a map, as stored. WriteStored and
// ReadStored do so; a store whose text passes through other hands, such as a replaceable agent, calls it itself.
template <class T>
void NoteStored() {
  detail::ForRecordIn<T>(
      []<class Record>(std::type_identity<Record>) { (void)detail::StoredListing<Record>::kListed; });
}

template <class T>
std::string WriteStored(const T& record, const Settings& settings = {}) {
  NoteStored<T>();
  return Write(record, settings);
}

template <class T>
T ReadStored(std::string_view text, const Settings& settings = {}) {
  NoteStored<T>();
  return Read<T>(text, settings);
}

}  // namespace quillmoor::json
