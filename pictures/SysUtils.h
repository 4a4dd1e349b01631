// SPDX-License-Identifier: MIT
#pragma once
// The framework's exception family beyond the codes' Exception and EConvertError,
// with the message texts each is raised with.
#include "codes/Exception.h"

class EOSError : public Exception {
public:
    using Exception::Exception;
};
class EInvalidGraphic : public Exception {
public:
    using Exception::Exception;
};
class EFOpenError : public Exception {
public:
    using Exception::Exception;
};
class EReadError : public Exception {
public:
    using Exception::Exception;
};
class EJPEG : public Exception {
public:
    using Exception::Exception;
};
class EOutOfMemory : public Exception {
public:
    using Exception::Exception;
};

inline constexpr const char* SOSError = "System Error.  Code: %d.\r\n%s";
inline constexpr const char* SUnkOSError = "A call to an OS function failed";

// Upper-cases nothing, lower-cases ASCII and Windows-1252 letters.
char AnsiLowerChar(char c);

// The directory part of a path, up to and including its last separator.
AnsiString ExtractFilePath(const AnsiString& path);
// The file-name part of a path, after its last separator.
AnsiString ExtractFileName(const AnsiString& path);
