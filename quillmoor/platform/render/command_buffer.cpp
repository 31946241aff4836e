/*
 * Each buffer takes a command list from the back of a shared pool and returns it emptied, so its
 * capacity serves a later buffer.
 */
#include "quillmoor/platform/render/command_buffer.h"

#include "quillmoor/platform/base/app_static.h"

namespace quillmoor::render {
namespace {

AppStatic<std::vector<std::vector<Command>>> pool;

}  // namespace

CommandBuffer::CommandBuffer(std::string_view name) : _name(name) {
  if (pool->empty()) return;
  _commands = std::move(pool->back());
  pool->pop_back();
}

CommandBuffer::~CommandBuffer() {
  _commands.clear();
  pool->push_back(std::move(_commands));
}

}  // namespace quillmoor::render
