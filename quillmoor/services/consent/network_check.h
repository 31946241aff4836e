#pragma once

#include "quillmoor/platform/async/task.h"

// Whether the internet can be reached. Main thread only, and the tasks complete on it.

namespace quillmoor::services::consent {

// What the device reports, with an error line when that is no network.
bool CheckNetWork();

// One request to the settings' probe address. An error status counts as not reachable.
Task<bool> CheckInternetConnection();

// Probes every half second until the internet is reachable. Gives up after 10 seconds of waiting with the app in
// focus, or 30 in all: the system's question for the network permission takes the focus away.
Task<bool> NetworkCheck();

}  // namespace quillmoor::services::consent
