#pragma once

#include "launcher/lobby.h"
#include "launcher/phone.h"

namespace quillmoor::launcher {

// The desktop's stand-in for the phone's date picker: each picker that the library shows opens a window over the
// library's windows, with the day, the month and the year that the picker offers. "OK" picks the date typed there, if
// there is such a day; "Cancel", the × and Back close it without an answer, as the phone's picker does. Main thread
// only, for as long as both live.
void OpenDatePickers(Phone& phone, Lobby& lobby);

}  // namespace quillmoor::launcher
