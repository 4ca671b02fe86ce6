#pragma once
// Checks of the failures an action throws: the error class and the message the user would read.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <system_error>

namespace kel::test {

// `action` throws `Error` whose message is `message`.
template <class Error, class Action>
void expectFailure(Action&& action, std::string_view message)
{
    try {
        action();
        ADD_FAILURE() << "no failure, expected: " << message;
    } catch (const Error& error) {
        EXPECT_EQ(std::string_view(error.what()), message);
    }
}

// `action` throws std::system_error with `code`, whose message names each of `mentions` (a path,
// the system's text).
template <class Action>
void expectSystemError(Action&& action, std::errc code, std::initializer_list<std::string_view> mentions)
{
    try {
        action();
        ADD_FAILURE() << "no failure, expected: " << std::make_error_code(code).message();
    } catch (const std::system_error& error) {
        EXPECT_EQ(error.code(), code) << error.what();
        for (const std::string_view mention : mentions)
            EXPECT_NE(std::string_view(error.what()).find(mention), std::string_view::npos) << error.what();
    }
}

} // namespace kel::test
