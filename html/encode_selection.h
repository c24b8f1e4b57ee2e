#pragma once

#include <optional>
#include <string_view>

// Which characters the page's encoder writes as references. It is asked only about characters
// that are not ASCII (those are never written as references), in order, and must answer the
// same for the same question: the encoder keeps the answers for the Basic Multilingual Plane.
class EncodeSelection {
public:
    virtual ~EncodeSelection() = default;

    // Whether `codePoint` becomes a reference, given whether the character just before it in
    // the same run of text did (false after any character the encoder left as it was, and at
    // the start of a run).
    virtual bool Encodes(char32_t codePoint, bool previousEncoded) const = 0;

    // A selection that is a fixed set of characters of the Basic Multilingual Plane, whatever
    // stands before them, may list them, so that the encoder can look for them in bulk; the
    // list must agree with Encodes. Example: GreekLettersSelection lists GreekLetters.
    virtual std::optional<std::u16string_view> FixedMembers() const { return std::nullopt; }
};

// The 64 members of GreekLetters (convert/entities.h), the letters and signs that
// EncodeEntities writes as references. Example: U+03A9 -> true; U+03CA (ϊ) -> false.
class GreekLettersSelection final : public EncodeSelection {
public:
    bool Encodes(char32_t codePoint, bool previousEncoded) const override;
    std::optional<std::u16string_view> FixedMembers() const override;
};
