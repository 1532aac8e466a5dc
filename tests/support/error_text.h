#pragma once
// The message of the error a call raises, for tests of error texts.

#include <string>
#include <utility>

namespace sorvane::testing {

// Runs `f` and answers the message of the error of type E it raises ("" when it raises none).
template <typename E, typename F>
std::string messageOf(F&& f) {
    try {
        std::forward<F>(f)();
    } catch (const E& e) {
        return e.message();
    }
    return {};
}

}  // namespace sorvane::testing
