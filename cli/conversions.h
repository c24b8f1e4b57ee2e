#pragma once

#include <memory>
#include <span>
#include <string_view>

// The two conversions of input that has passed its check (valid UTF-8, or an even count of
// bytes under --utf16), written to standard output. Standard output stays empty unless the
// whole input converted; a failure is a Failure, or the engine's EConvertError for a number
// that is not valid.

// Example: EncodeToOutput("\xCE\xA9", false) writes "&#937;".
void EncodeToOutput(std::string_view checkedBytes, bool utf16);

// Decoding of UTF-8 input along its read: `Follow` is given the input checked so far, on the
// thread that checks it, and decodes a step of it over the input's own memory, returning
// whether more of what it was given is left to decode; `Finish` decodes the rest of the input
// once the whole has passed its check, and writes the result as DecodeToOutput does.
class DecodeAlongRead {
public:
    DecodeAlongRead();
    DecodeAlongRead(const DecodeAlongRead &) = delete;
    DecodeAlongRead &operator=(const DecodeAlongRead &) = delete;
    ~DecodeAlongRead();

    bool Follow(std::span<char> checked);
    void Finish(std::span<char> whole);

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Decoding makes its result over the input's own memory, which holds no input afterwards.
// Example: DecodeToOutput("&#937;", false) writes "\xCE\xA9"; DecodeToOutput("x; &#937;", false)
// throws Failure "no-result" and writes nothing.
void DecodeToOutput(std::span<char> checkedBytes, bool utf16);
