#pragma once

// What Engine asks of this folder's other sources.

namespace quillmoor::detail {

// Makes this moment the time 0 of every clock in frames.h.
void StartFrameClocks();

void RunFrame();

}  // namespace quillmoor::detail
