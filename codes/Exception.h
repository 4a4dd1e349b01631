// SPDX-License-Identifier: MIT
#pragma once
// The exception family shared by the codes and the window framework.
#include "AnsiString.h"

#include <exception>
#include <utility>

class Exception : public std::exception {
public:
    explicit Exception(AnsiString message) : message_(std::move(message)) {}
    const AnsiString& Message() const noexcept { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    AnsiString message_;
};

class EConvertError : public Exception {
public:
    using Exception::Exception;
};
