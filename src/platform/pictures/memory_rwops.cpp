/*
 * Serves a span of bytes to SDL as a read-only SDL_RWops. The C callbacks reach the shared State
 * through hidden.unknown.data1, which the constructor points at the member state_. Each read or
 * seek keeps position within [0, size] and sets overran when a request goes past either end, so
 * the owner can reject a load that SDL reported as successful. Write always returns 0.
 */
#include "platform/pictures/memory_rwops.h"

#include <cstring>

namespace platform {
namespace {

// Called from SDL's C code: these hold nothing that throws or needs unwinding.

MemoryRWops::State* StateOf(SDL_RWops* context) {
  return static_cast<MemoryRWops::State*>(context->hidden.unknown.data1);
}

Sint64 SDLCALL SizeOf(SDL_RWops* context) { return static_cast<Sint64>(StateOf(context)->size); }

Sint64 SDLCALL Seek(SDL_RWops* context, Sint64 offset, int whence) {
  MemoryRWops::State* state = StateOf(context);
  Sint64 base = 0;
  switch (whence) {
    case RW_SEEK_SET: base = 0; break;
    case RW_SEEK_CUR: base = static_cast<Sint64>(state->position); break;
    case RW_SEEK_END: base = static_cast<Sint64>(state->size); break;
    // An unknown whence also counts as an overrun.
    default: state->overran = true; return -1;
  }
  const auto size = static_cast<Sint64>(state->size);
  // 0 <= base <= size, so neither bound below can overflow.
  if ((offset > 0 && offset > size - base) || (offset < 0 && offset < -base)) {
    state->overran = true;
    return -1;
  }
  state->position = static_cast<std::size_t>(base + offset);
  return base + offset;
}

size_t SDLCALL Read(SDL_RWops* context, void* out, size_t size, size_t count) {
  MemoryRWops::State* state = StateOf(context);
  if (size == 0 || count == 0) return 0;
  const std::size_t left = state->size - state->position;
  std::size_t whole = count;
  // Comparing against left / size avoids overflow in count * size. For example, with 10 bytes
  // left, size 4 and count 3, 3 > 2, so only 2 whole items (8 bytes) are copied and overran is
  // set.
  if (count > left / size) {
    state->overran = true;
    whole = left / size;
  }
  const std::size_t bytes = whole * size;
  if (bytes > 0) std::memcpy(out, state->data + state->position, bytes);
  state->position += bytes;
  return whole;
}

size_t SDLCALL Write(SDL_RWops* /*context*/, const void* /*in*/, size_t /*size*/, size_t /*count*/) {
  return 0;
}

// The loaders are always called with freesrc 0; the owner frees the RWops.
int SDLCALL Close(SDL_RWops* /*context*/) { return 0; }

}  // namespace

MemoryRWops::MemoryRWops(std::span<const std::uint8_t> bytes)
    : state_{bytes.data(), bytes.size(), 0, false}, ops_(SDL_AllocRW()) {
  if (ops_ == nullptr) return;
  ops_->size = SizeOf;
  ops_->seek = Seek;
  ops_->read = Read;
  ops_->write = Write;
  ops_->close = Close;
  ops_->type = SDL_RWOPS_UNKNOWN;
  ops_->hidden.unknown.data1 = &state_;
  ops_->hidden.unknown.data2 = nullptr;
}

MemoryRWops::~MemoryRWops() {
  if (ops_ != nullptr) SDL_FreeRW(ops_);
}

}  // namespace platform
