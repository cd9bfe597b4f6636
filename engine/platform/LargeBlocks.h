// LargeBlocks: how the process's allocator treats large blocks (decoded
// images, the software renderer's surfaces, decoded music), the ones a game
// frees and makes again all session long as themes come and go.
//
// glibc serves a block from its heap instead of a fresh mapping once a block
// that size has been freed (its mmap threshold follows the largest block
// freed, up to 32 MiB), and a heap with holes in it is seldom given back:
// without a fixed threshold a session grew by tens of MiB with every new
// theme although it held no more. ReturnLargeBlocksOnFree fixes the
// threshold, so every block of a mebibyte or more is its own mapping and goes
// back to the system when freed. Elsewhere (other C libraries) it does nothing.
//
// Process-wide and idempotent; call it early on the main thread, before
// other threads allocate (the program does, from its game session).
#pragma once

namespace Gs {

// Blocks at or above this size are mapped on their own and unmapped on free.
constexpr int kLargeBlockBytes = 1 << 20;

void ReturnLargeBlocksOnFree();

}  // namespace Gs
