#pragma once

#include "launcher/tour.h"

// The tour's player at the real-name forms. Each waits for its form, fills it in and leaves it unsent.

namespace quillmoor::launcher {

void FillIdentity(Tour& tour, std::string_view name, std::string_view number);
void FillVietnamIdentity(Tour& tour, std::string_view email);

}  // namespace quillmoor::launcher
