#include "form/exception_text.h"

#include "exceptions/exceptions.h"
#include "utf/utf.h"

#include <utility>

std::u16string ExceptionDisplayText(std::u16string_view message) {
    constexpr std::size_t kHead = (MostShownCharacters - 1) / 2;
    constexpr std::size_t kTail = MostShownCharacters - 1 - kHead;
    const auto [headEnd, tailStart] = FindCharacterEnds(message, kHead, kTail);
    // The ellipsis takes the place of one character: a message of one more than the two ends
    // is shown whole.
    const bool cut = tailStart > headEnd && CharacterAfter(message, headEnd) < tailStart;
    std::u16string text;
    if (cut) {
        text.reserve(headEnd + 2 + message.size() - tailStart);
        text.append(message.substr(0, headEnd));
        text += u'\u2026';
        text.append(message.substr(tailStart));
    } else {
        text.assign(message);
    }
    if (!message.empty() && message.back() > u'.') text += u'.';
    return text;
}

std::optional<std::u16string> ExceptionBoxText(std::exception_ptr error) {
    std::u16string message;
    try {
        std::rethrow_exception(std::move(error));
    } catch (const EAbort &) {
        // EAbort derives from Exception, so its handler must come first.
        return std::nullopt;
    } catch (const Exception &exception) {
        message = exception.Message();
    } catch (const std::exception &exception) {
        if (ToUtf16Strict(exception.what(), message) != kAllConverted) message.clear();
    } catch (...) {
        // Not ours and not standard: nothing to say but that it failed.
    }
    return ExceptionDisplayText(message);
}
