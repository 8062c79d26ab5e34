#pragma once
// A run-time error with its classic number, for the few places where the
// program traps failures and recovers in place.

#include <QString>
#include <exception>

namespace platform {

inline constexpr int vbErrInvalidCall = 5;
inline constexpr int vbErrOverflow = 6;
inline constexpr int vbErrTypeMismatch = 13;
inline constexpr int vbErrFileNotFound = 53;

class VbError : public std::exception {
public:
    explicit VbError(int number) : number_(number) {}
    int Number() const { return number_; }
    const char* what() const noexcept override { return "run-time error"; }

private:
    int number_;
};

} // namespace platform
