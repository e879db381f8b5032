#pragma once
// A failed set-up step: a fixed text and the step's result code.

#include <exception>

class simpleException : public std::exception {
public:
    simpleException(const char* message, int code) : message(message), code(code) {}
    const char* what() const noexcept override { return message; }

    const char* message; // a literal, not owned
    int code;
};
