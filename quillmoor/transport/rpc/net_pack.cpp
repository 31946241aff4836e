#include "quillmoor/transport/rpc/net_pack.h"

#include <algorithm>
#include <utility>

#include "quillmoor/kit/settings.h"
#include "quillmoor/platform/base/error.h"
#include "quillmoor/platform/base/gzip.h"

namespace quillmoor::transport {
namespace {

constexpr std::uint8_t kRequestType = 0x87;

void RequireRoom(std::size_t available, std::size_t index, std::size_t count) {
  if (index > available || count > available - index) throw Error(ErrorKind::OutOfRange, "The packet is too short");
}

std::uint32_t ToPosition(std::size_t size) {
  if (!std::in_range<std::uint32_t>(size)) throw Error(ErrorKind::Overflow, "The packet is too long");
  return static_cast<std::uint32_t>(size);
}

}  // namespace

void ByteBuffer::Utility::WriteUInt16ToBuffer(std::uint16_t value, std::span<char> buffer, std::size_t index) {
  RequireRoom(buffer.size(), index, 2);
  buffer[index] = static_cast<char>(value);
  buffer[index + 1] = static_cast<char>(value >> 8);
}

std::string ByteBuffer::ZipHelper::Decompress(std::string_view buf, std::size_t idx, std::size_t len) {
  RequireRoom(buf.size(), idx, len);
  return Gunzip(buf.substr(idx, len), kit::Settings::Current()->MostReplyBytes);
}

ByteBuffer::ByteBuffer(std::string buf) : m_wpos(ToPosition(buf.size())), m_buff(std::move(buf)) {}

void ByteBuffer::Clear(std::uint32_t pos) {
  _Reserve(pos);
  m_rpos = m_wpos = pos;
}

void ByteBuffer::Append(std::string_view bytes) {
  const auto end = ToPosition(m_wpos + bytes.size());
  // Growing would move the bytes away, were they this buffer's own.
  const std::string kept(end > m_buff.size() ? bytes : std::string_view());
  _Reserve(end);
  m_buff.replace(m_wpos, bytes.size(), kept.empty() ? bytes : kept);
  m_wpos = end;
}

std::string_view ByteBuffer::Unread() const {
  return Content().substr(std::min(m_rpos, m_wpos));
}

std::string_view ByteBuffer::Read(std::size_t count) {
  const auto unread = Unread();
  RequireRoom(unread.size(), 0, count);
  m_rpos += static_cast<std::uint32_t>(count);
  return unread.substr(0, count);
}

void ByteBuffer::_Reserve(std::size_t newsize) {
  if (newsize <= m_buff.size()) return;
  const auto grown = std::max(newsize, 2 * m_buff.size());
  m_buff.resize(m_wpos);
  m_buff.resize(grown);
}

NetPack::NetPack(std::uint16_t size) : ByteBuffer(size + kHeaderSize) {
  Clear(kHeaderSize);
  SetType(kRequestType);
}

NetPack::NetPack(std::string src) : ByteBuffer(std::move(src)) {
  SetPosRead(kHeaderSize);
}

void NetPack::SetType(std::uint8_t type) {
  RequireRoom(m_buff.size(), 0, 1);
  m_buff[0] = static_cast<char>(type);
}

void NetPack::SetOpCode(std::uint16_t opCode) {
  Utility::WriteUInt16ToBuffer(opCode, m_buff, 1);
}

}  // namespace quillmoor::transport
