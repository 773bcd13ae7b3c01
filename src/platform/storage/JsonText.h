// Converts a SaveValue tree to JSON text and back. Floats are printed in their shortest form that reads
// back as the same float (0.1f is written 0.1). Depends on SaveValue; nlohmann-json stays in the .cpp.
#pragma once

#include <string>
#include <string_view>

#include "platform/storage/SaveValue.h"

namespace platform {

class JsonText {
public:
    // Non-finite floats become the strings "NaN", "Infinity", "-Infinity" (JSON has no such numbers).
    static std::string Write(const SaveValue& value);
    // False with a reason in `error` when the text is not JSON or nests too deeply.
    static bool Parse(std::string_view text, SaveValue& out, std::string& error);
};

}  // namespace platform
