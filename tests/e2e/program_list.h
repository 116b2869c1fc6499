// The programs of the build, as the tests that run every program see them.
#pragma once

#include <cctype>
#include <ostream>
#include <string>

#include "pen_programs.h"

// What a program's test cases are called: pen-rays gives rays; any character GoogleTest does
// not allow in a name becomes an underscore.
inline std::string TestNameOf(const char* program) {
    std::string name = program;
    if (name.rfind("pen-", 0) == 0) name.erase(0, 4);
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
}

inline void PrintTo(const PenProgramEntry& program, std::ostream* out) {
    *out << program.name;
}
