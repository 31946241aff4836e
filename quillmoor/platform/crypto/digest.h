#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// Message digests, as raw bytes. Any thread may call these.

namespace quillmoor::crypto {

std::string Md5(std::string_view bytes);
std::string Sha1(std::string_view bytes);
std::string Sha256(std::string_view bytes);

// Needs little memory however large the file. Fails as reading a file does.
std::string Md5OfFile(const std::filesystem::path& path);

}  // namespace quillmoor::crypto
