// The developer panel's login code: kept only as a salted password hash (libsodium's
// crypto_pwhash_str, interactive limits) in the deployment settings, checked with
// crypto_pwhash_str_verify. Neither the code nor what is typed is ever logged.
#pragma once

#include <cstddef>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <string_view>

namespace platform {

class DeveloperCode {
public:
    static constexpr size_t kMinDigits = 6;
    static constexpr size_t kMaxDigits = 32;

    // kMinDigits to kMaxDigits ASCII digits: what the keypad can type, and long enough that guessing,
    // slowed by the keypad's growing wait, does not pay.
    static bool IsValid(std::string_view code);
    // A new salted hash of the code; "" when hashing failed (logged, without the code).
    static std::string Hash(std::string_view code);
    // False for an empty or malformed hash: no code is accepted until one is set.
    static bool Verify(std::string_view hash, std::string_view code);
    // Overwrites the characters before clearing, so a typed code does not linger in freed memory.
    static void Wipe(std::string& secret);
};

// `balloon-door --set-dev-code`: reads a new code twice from `in` (without echo on a terminal),
// checks that both match and are digits only, and stores its hash in <dataFolder>/deployment.json
// atomically, keeping the file's other settings. Messages go to `out`; returns the exit code
// (0 stored, 1 nothing changed).
int SetDeveloperCode(std::istream& in, std::ostream& out, const std::filesystem::path& dataFolder);

}  // namespace platform
