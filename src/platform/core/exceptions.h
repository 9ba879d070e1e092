#pragma once

#include <stdexcept>
#include <string>

// The errors the platform raises. A handler that lets one escape has it shown
// in the standard error box; see dispatch.h.
class Exception : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    std::string Message() const { return what(); }
};

class EOutOfResources : public Exception {
public:
    using Exception::Exception;
};

// A form description that cannot be read; the message names the line and word.
class EReadError : public Exception {
public:
    using Exception::Exception;
};
