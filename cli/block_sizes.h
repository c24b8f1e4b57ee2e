#pragma once

#include <cstddef>

// How the converter cuts its work, so that what it touches stays in the cache and memory
// holds the input and little more. The tests build their block edges from these.

// Encoding takes its input in blocks of this many bytes and writes each block's result at
// once, from one room reused for every block.
inline constexpr std::size_t kEncodeBlockBytes = std::size_t{64} << 10;

// Decoding gathers its result in a block of about this many bytes before writing it.
inline constexpr std::size_t kOutputBlockBytes = std::size_t{256} << 10;

// Decoding keeps up to this much of its result until the outcome is known, so that a result
// this small is made in one pass; the input and this much make at most 16 MiB more than the
// input, the program itself included.
inline constexpr std::size_t kHeldResultBytes = std::size_t{12} << 20;

// Reads ask for at most this many bytes, so that the check of UTF-8 that follows each read
// finds its bytes still in the cache; a pipe hands over less at a time anyway.
inline constexpr std::size_t kReadPieceBytes = std::size_t{256} << 10;

// Decoding cuts an input of at least this many code units in two and decodes both parts at
// once; a smaller one is not worth a second thread.
inline constexpr std::size_t kDecodeInPartsUnits = std::size_t{1} << 20;
