#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// The packets of binary RPC calls. One thread at a time may use one.

namespace quillmoor::transport {

// Bytes with separate read and write positions. The storage grows and never shrinks.
class ByteBuffer {
 public:
  struct Utility {
    // The low byte first.
    static void WriteUInt16ToBuffer(std::uint16_t value, std::span<char> buffer, std::size_t index);
  };

  struct ZipHelper {
    static std::string Decompress(std::string_view buf, std::size_t idx, std::size_t len);
  };

  explicit ByteBuffer(std::uint32_t size) : m_buff(size, '\0') {}

  // Adopts the bytes as its content.
  explicit ByteBuffer(std::string buf);

  ByteBuffer(ByteBuffer&&) = default;
  ByteBuffer& operator=(ByteBuffer&&) = default;

  // The whole storage, of which the first `Size` bytes are content.
  std::span<char> Buffer() { return m_buff; }
  std::uint32_t Size() const { return m_wpos; }
  std::string_view Content() const { return std::string_view(m_buff).substr(0, m_wpos); }
  std::uint32_t ReadPosition() const { return m_rpos; }

  // Moves both positions to `pos`.
  void Clear(std::uint32_t pos);

  void Append(std::string_view bytes);

  // The content from the read position on. Like what `Read` gives, it is valid until the buffer next changes.
  std::string_view Unread() const;

  // Throws an OutOfRange error, and reads nothing, when fewer bytes are left.
  std::string_view Read(std::size_t count);

 protected:
  void SetPosRead(std::uint32_t pos) { m_rpos = pos; }

  std::uint32_t m_rpos = 0;
  std::uint32_t m_wpos = 0;
  std::string m_buff;

 private:
  void _Reserve(std::size_t newsize);
};

// A type byte, a 16-bit operation code and four reserved bytes, followed by a body that the game encodes.
class NetPack : public ByteBuffer {
 public:
  static constexpr std::uint32_t kHeaderSize = 7;

  // A request with room for `size` bytes of body.
  explicit NetPack(std::uint16_t size);

  // A reply, ready to be read from its body on.
  explicit NetPack(std::string src);

  // Both throw an OutOfRange error when the packet is too short to have the field.
  void SetType(std::uint8_t type);
  void SetOpCode(std::uint16_t opCode);
};

}  // namespace quillmoor::transport
