#pragma once
// One way for every test to check an error: the operation must throw one of
// the system's errors of the named class, with a message that matches (a
// text for the exact message, or a matcher such as HasSubstr), and for an
// EInOutError, optionally, the system error code.
//
//   EXPECT_THAT([&] { LoadSettings(settings); },
//               ThrowsError("ERegistryException", "Failed to get data for 'Music'"));
#include <gmock/gmock.h>

#include <string>

#include "system/Exceptions.h"

MATCHER_P2(IsError, className, message, "") {
    *result_listener << "which is " << arg.ClassName() << " \"" << arg.what() << "\"";
    return arg.ClassName() == std::string(className) &&
           testing::SafeMatcherCast<const std::string&>(message).Matches(std::string(arg.what()));
}

MATCHER_P(HasErrorCode, code, "") {
    const auto* error = dynamic_cast<const EInOutError*>(&arg);
    if (error) *result_listener << "with the error code " << error->ErrorCode;
    return error && error->ErrorCode == code;
}

template <class Message>
auto ThrowsError(const char* className, Message message) {
    return testing::Throws<Exception>(IsError(className, message));
}

template <class Message>
auto ThrowsInOutError(int code, Message message) {
    return testing::Throws<Exception>(testing::AllOf(IsError("EInOutError", message),
                                                     HasErrorCode(code)));
}
