#pragma once

#include <cstddef>

// How the converter cuts its work, so that what it touches stays in the cache and memory
// holds the input and little more. The tests build their block edges from these.

// Encoding takes its input in blocks of this many bytes and writes each block's result at
// once, from one room reused for every block.
inline constexpr std::size_t kEncodeBlockBytes = std::size_t{64} << 10;

// Reads ask for at most this many bytes, so that the check of UTF-8 that follows each read
// finds its bytes still in the cache; a pipe hands over less at a time anyway.
inline constexpr std::size_t kReadPieceBytes = std::size_t{256} << 10;

// Decoding cuts what is left of an input once it is read, at least this many code units, in
// two and decodes both parts at once; less is not worth a second thread.
inline constexpr std::size_t kDecodeInPartsUnits = std::size_t{1} << 20;

// Decoding along the read takes steps of about this many bytes, so that the thread that takes
// them is soon free for the end of the input.
inline constexpr std::size_t kDecodeStepBytes = std::size_t{1} << 20;

// An input of up to this many bytes is read whole into memory, checked and converted there; a
// larger one streams (cli/streaming.h). With what the stream keeps in memory and the rest, the
// converter's peak stays below 64 MiB whatever the input's size.
inline constexpr std::size_t kInMemoryInputBytes = std::size_t{32} << 20;

// A stream keeps this many bytes in memory (the checked input, or decoding's result) before
// it goes on in a file without a name.
inline constexpr std::size_t kKeptInMemoryBytes = std::size_t{16} << 20;
