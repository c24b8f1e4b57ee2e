#pragma once

#include <cstddef>

// Encoding takes its input in blocks of this many bytes and writes each block's result at
// once, so memory holds the input and one block's result, and that result stays in cache.
inline constexpr std::size_t kEncodeBlockBytes = std::size_t{1} << 20;
