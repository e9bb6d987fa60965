// Errors as values: a message meant for the user, never an exception across the layers.
#pragma once

#include <string>
#include <utility>
#include <variant>

#include "model/Check.h"

namespace vvgron {

struct Error {
    std::string message;  // Russian, for the user; names the file or font concerned
};

// Either a value or the error that prevented it.
template <typename T>
class Result {
public:
    Result(T value) : state_(std::move(value)) {}
    Result(Error error) : state_(std::move(error)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }
    // Preconditions: ok() for value(), !ok() for error().
    T& value() {
        VVGRON_EXPECTS(ok());
        return std::get<0>(state_);
    }
    const T& value() const {
        VVGRON_EXPECTS(ok());
        return std::get<0>(state_);
    }
    const Error& error() const {
        VVGRON_EXPECTS(!ok());
        return std::get<1>(state_);
    }

private:
    std::variant<T, Error> state_;
};

}  // namespace vvgron
