#include "form/exception_text.h"

#include "exceptions/exceptions.h"
#include "utf/utf.h"

#include <utility>

std::u16string ExceptionDisplayText(std::u16string_view message) {
    std::u16string text(message);
    if (!message.empty() && message.back() > u'.') text += u'.';
    return text;
}

std::optional<std::u16string> ExceptionBoxText(std::exception_ptr error) {
    std::u16string message;
    try {
        std::rethrow_exception(std::move(error));
    } catch (const EAbort &) {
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
