#pragma once
// Error classes of the PDF writer. Messages are kept verbatim because callers and users see them.

#include <stdexcept>
#include <string>

namespace kel::pdf {

// The general error of the writer (a structural failure with no more specific class).
class EPdfError : public std::runtime_error {
public:
    explicit EPdfError(const std::string& message) : std::runtime_error(message) {}
};

// A value that may not be used.
class EPdfInvalidValue : public EPdfError {
public:
    using EPdfError::EPdfError;
};

// An operation that the object's state does not allow.
class EPdfInvalidOperation : public EPdfError {
public:
    using EPdfError::EPdfError;
};

// A text that is not a valid PDF date, or another failed conversion.
class EPdfConvertError : public EPdfError {
public:
    using EPdfError::EPdfError;
};

// A font (or other) class asked for by a name that nothing registered; "Class <name> not found".
class EPdfClassNotFound : public EPdfError {
public:
    using EPdfError::EPdfError;
};

// An index outside a list's bounds; "List index out of bounds (<index>)".
class EPdfListIndexError : public EPdfError {
public:
    using EPdfError::EPdfError;
};

} // namespace kel::pdf
