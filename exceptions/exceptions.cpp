/*
 * Stores the message, then converts message_, which is declared before utf8_, to UTF-8.
 */
#include "exceptions/exceptions.h"

#include "utf/utf.h"

#include <utility>

Exception::Exception(std::u16string message)
    : message_(std::move(message))
    , utf8_(ToUtf8Lossy(message_)) {}
