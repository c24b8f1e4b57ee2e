#pragma once

#include <exception>
#include <string>

// The program's error family. The message is what the user sees, in UTF-16 so that it can
// quote any text the user typed (a number text may hold any code unit); what() gives the same
// message as UTF-8 for logs, with unpaired surrogates shown as U+FFFD.
class Exception : public std::exception {
public:
    explicit Exception(std::u16string message);

    const std::u16string &Message() const noexcept { return message_; }
    const char *what() const noexcept override { return utf8_.c_str(); }

private:
    std::u16string message_;
    std::string utf8_;
};

// A text that should name a number does not.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// A position outside a text or an array.
class ERangeError : public Exception {
public:
    using Exception::Exception;
};

// Ends a handler quietly: the exception display drops it without a word.
class EAbort : public Exception {
public:
    using Exception::Exception;
};
