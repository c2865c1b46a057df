#pragma once

#include <exception>
#include <new>
#include <string>
#include <utility>
#include <variant>

namespace velmora {

// What went wrong, in the failure's own words; the GUI shows it after ": ".
struct Failure {
    std::string description;
};

// A value or the failure that kept it from being made. The core reports every
// error this way; only the controller turns failures into message boxes.
template <class T>
class Result {
public:
    Result(T value) : state_(std::move(value)) {}
    Result(Failure failure) : state_(std::move(failure)) {}

    bool ok() const { return std::holds_alternative<T>(state_); }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<T>(state_); }
    const T& value() const& { return std::get<T>(state_); }
    T&& value() && { return std::get<T>(std::move(state_)); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

    const std::string& error() const { return std::get<Failure>(state_).description; }
    const Failure& failure() const { return std::get<Failure>(state_); }

private:
    std::variant<T, Failure> state_;
};

// The result of an operation that yields nothing but success or a failure.
struct Done {};
using Status = Result<Done>;

inline Status success() { return Done{}; }

// The failure for an exception caught at a reader's or a worker's surface; a
// failed allocation says so plainly rather than as "std::bad_alloc".
inline Failure failure_of(const std::exception& error) {
    if (dynamic_cast<const std::bad_alloc*>(&error)) return Failure{"out of memory"};
    return Failure{error.what()};
}

}  // namespace velmora
