/*
 * Keeps one list for the whole program behind a mutex: initializers append to it, and callers get
 * a sorted copy.
 */
#include "quillmoor/platform/json/stored.h"

#include <algorithm>

#include "quillmoor/platform/base/mutex.h"

namespace quillmoor::json {
namespace {

struct Listing {
  Mutex Guard;
  std::vector<StoredRecord> Records QM_GUARDED_BY(Guard);
};

// Filled before main, and read by tests.
Listing& Stored() {
  // Built on first use, since initializers in other sources may run before this source's own
  // globals exist.
  static Listing listing;
  return listing;
}

}  // namespace

std::vector<StoredRecord> StoredRecords() {
  auto& stored = Stored();
  const Lock lock(stored.Guard);
  auto records = stored.Records;
  std::ranges::sort(records, {}, &StoredRecord::Name);
  return records;
}

namespace detail {

void ListStoredRecord(StoredRecord record) {
  auto& stored = Stored();
  const Lock lock(stored.Guard);
  stored.Records.push_back(std::move(record));
}

}  // namespace detail
}  // namespace quillmoor::json
