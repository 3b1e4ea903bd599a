// The result of an operation of ours that can fail: ok, or the message to show the user (and
// the system error behind it, when there is one). Every reader, writer and parser of the
// programs returns one.
#pragma once

#include <string>
#include <utility>

namespace tavi {

struct Result {
    bool ok = true;
    std::string message;
    int error = 0;  // errno of the failure, 0 when it has none

    static Result Ok() { return {}; }
    static Result Fail(std::string text, int code = 0) { return {false, std::move(text), code}; }
    explicit operator bool() const { return ok; }
};

// The result of a routine that reports a failure as false with a message.
inline Result ResultOf(bool ok, std::string message) {
    return ok ? Result::Ok() : Result::Fail(std::move(message));
}

}  // namespace tavi
