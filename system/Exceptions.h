#pragma once
// The error classes of the saver. Each carries the exact message that the
// user sees, and its class name, which the start-up error box shows.
#include <stdexcept>
#include <string>

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    virtual const char* ClassName() const { return "Exception"; }
    std::string Message() const { return what(); }
};

// Declares a subclass whose only difference is its class name.
#define NIRRA_EXCEPTION(Name, Base)                              \
    class Name : public Base {                                   \
    public:                                                      \
        using Base::Base;                                        \
        const char* ClassName() const override { return #Name; } \
    }

// A file operation failed; carries the system's error code.
class EInOutError : public Exception {
public:
    EInOutError(int errorCode, const std::string& message)
        : Exception(message), ErrorCode(errorCode) {}
    const char* ClassName() const override { return "EInOutError"; }
    int ErrorCode;
};

NIRRA_EXCEPTION(ERegistryException, Exception);
NIRRA_EXCEPTION(EListError, Exception);
NIRRA_EXCEPTION(EMCIDeviceError, Exception);
NIRRA_EXCEPTION(EInvalidGraphic, Exception);
NIRRA_EXCEPTION(EJPEG, Exception);
NIRRA_EXCEPTION(EFOpenError, Exception);
NIRRA_EXCEPTION(EOutOfMemory, Exception);
NIRRA_EXCEPTION(EDirectDrawError, Exception);

#undef NIRRA_EXCEPTION
