#pragma once

#include <chrono>
#include <cstdint>
#include <string_view>

#include "quillmoor/platform/ui/image_loader.h"

namespace quillmoor::host {

// What one decode may spend, whatever its codec library does inside: the processor time and the memory of its
// process, the file and the picture included. The costliest JPEG file that passes every other limit, in four colours,
// progressive and arithmetic-coded, of 4 MiB and 3840 x 2160 pixels, takes about half of each.
struct DecodingEnvelope {
  static constexpr std::chrono::seconds kProcessorTimeUnslowed{2};
  // A sanitizer slows the decoders' own code several times over, though not the libraries', so a build with one
  // allows ten times the time, in which the costliest pictures still show.
  static constexpr int kSlowdown = __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) ? 10 : 1;
  static constexpr std::chrono::seconds kProcessorTime = kProcessorTimeUnslowed * kSlowdown;
  static constexpr std::uint64_t kMemoryBytes = 128 << 20;
};

// Decodes as DecodePicture does, and fits the picture, in a process of its own that the system holds to the
// envelope: a decode that would pass it fails, with a reason, once the limit is reached, and a codec's memory fault
// ends that process, not the game. Each thread that calls it keeps one such process, started at its first decode and
// again after any decode that failed; a stop ends the process at once. The desktop's ImageLoader::Decoder, with the
// envelope's processor time, which a test may shorten.
Bitmap DecodePictureInEnvelope(std::string_view bytes, const ui::DecodeRequest& request,
                               std::chrono::milliseconds processorTime = DecodingEnvelope::kProcessorTime);

// The decoding process's loop: it reads requests from its standard input and answers on it, one at a time, until its
// input ends or a decode fails.
int ServePictureDecodes();

}  // namespace quillmoor::host
