#pragma once

#include "quillmoor/im/store/sqlite.h"

namespace quillmoor::im {

// Adds the tables, columns and indexes of the chat store that the file lacks, and keeps its rows.
void CreateTablesIfNeeded(SqlConnection& connection);

}  // namespace quillmoor::im
