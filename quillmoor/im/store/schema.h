#pragma once

#include "quillmoor/im/store/sqlite.h"

namespace quillmoor::im {

// Adds the tables, columns and indexes of the chat store that the file lacks, and keeps its rows. Throws a
// DamagedStoreError when a table of the store's is something else, such as a view, or has another key.
void CreateTablesIfNeeded(SqlConnection& connection);

}  // namespace quillmoor::im
