/*
 * Sets, hashes and checks the developer panel's numeric code with libsodium. SetDeveloperCode
 * reads the code twice with echo off, compares and validates the two, hashes one and hands only
 * the hash to DeploymentSettings. Hash and Verify both go through SodiumReady first, so without a
 * working library no hash is made and no code matches. The typed strings are wiped on each way
 * out, before anything is stored.
 */
#include "platform/services/DeveloperCode.h"

#include <sodium.h>
#include <termios.h>
#include <unistd.h>

#include <iostream>
#include <system_error>

#include "platform/core/Log.h"
#include "platform/services/DeploymentSettings.h"

namespace platform {
namespace {

// The static runs sodium_init once per process, while the error is logged on each call that finds
// the library unusable.
bool SodiumReady() {
    // sodium_init is idempotent and thread-safe; a negative result means no usable library.
    static const bool ready = sodium_init() >= 0;
    if (!ready) Log::Error("libsodium could not be initialised; developer codes cannot be checked");
    return ready;
}

// Turns terminal echo off while it lives, when `in` is the terminal.
class NoEcho {
public:
    explicit NoEcho(std::istream& in) {
        // tcgetattr comes last because it fills saved_, which the destructor writes back. Piped
        // input or another stream leaves active_ false and the terminal untouched.
        if (&in != &std::cin || !isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &saved_) != 0) return;
        termios quiet = saved_;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        // TCSAFLUSH also discards input typed but not yet read, so keys pressed before the prompt
        // don't become part of the code. Only a successful change sets active_, and only then is
        // there anything to restore.
        active_ = tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
    }
    ~NoEcho() {
        if (active_) tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_);
    }
    NoEcho(const NoEcho&) = delete;
    NoEcho& operator=(const NoEcho&) = delete;
    bool active() const { return active_; }

private:
    termios saved_{};
    bool active_ = false;
};

bool ReadCode(std::istream& in, std::ostream& out, const NoEcho& echo, const char* prompt,
              std::string& code) {
    out << prompt << std::flush;
    bool got = static_cast<bool>(std::getline(in, code));
    // The user's Enter is not echoed either, so the line break has to be written here.
    if (echo.active()) out << "\n";
    // Input with CRLF line ends leaves a '\r' after getline, which would fail the digit check.
    if (!code.empty() && code.back() == '\r') code.pop_back();
    return got;
}

}  // namespace

bool DeveloperCode::IsValid(std::string_view code) {
    if (code.size() < kMinDigits || code.size() > kMaxDigits) return false;
    for (char c : code)
        if (c < '0' || c > '9') return false;
    return true;
}

std::string DeveloperCode::Hash(std::string_view code) {
    if (!SodiumReady()) return {};
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, code.data(), code.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
        Log::Error("Hashing a developer code failed (out of memory?)");
        return {};
    }
    return out;
}

bool DeveloperCode::Verify(std::string_view hash, std::string_view code) {
    // crypto_pwhash_STRBYTES counts the terminating NUL, so a hash of that many characters or more
    // cannot be a genuine one.
    if (hash.empty() || hash.size() >= crypto_pwhash_STRBYTES || !SodiumReady()) return false;
    std::string terminated(hash);  // the library reads a NUL-terminated string
    return crypto_pwhash_str_verify(terminated.c_str(), code.data(), code.size()) == 0;
}

void DeveloperCode::Wipe(std::string& secret) {
    // sodium_memzero is used because a compiler may drop a plain memset on memory that is about to
    // be released.
    if (!secret.empty()) sodium_memzero(secret.data(), secret.size());
    secret.clear();
}

int SetDeveloperCode(std::istream& in, std::ostream& out, const std::filesystem::path& dataFolder) {
    std::string first, second;
    bool read = false;
    {
        // The inner scope ends echo's lifetime here, so the terminal is back to normal before any
        // message or the slow hashing.
        NoEcho echo(in);
        // If the first read hits end of input, && skips the second prompt.
        read = ReadCode(in, out, echo, "New developer code (6 to 32 digits): ", first) &&
               ReadCode(in, out, echo, "Type it again: ", second);
    }
    auto fail = [&](const char* why) {
        DeveloperCode::Wipe(first);
        DeveloperCode::Wipe(second);
        out << why << " Nothing was changed.\n";
        return 1;
    };
    if (!read) return fail("No code was given.");
    if (first != second) return fail("The two codes differ.");
    if (!DeveloperCode::IsValid(first)) return fail("The code must be 6 to 32 digits (0-9).");
    std::string hash = DeveloperCode::Hash(first);
    // Both copies go as soon as the hash exists; a later fail() wipes them again, which does
    // nothing on empty strings.
    DeveloperCode::Wipe(first);
    DeveloperCode::Wipe(second);
    if (hash.empty()) return fail("The code could not be hashed.");

    std::error_code ec;
    std::filesystem::create_directories(dataFolder, ec);
    const std::filesystem::path file = dataFolder / DeploymentSettings::kFileName;
    std::string error;
    if (!DeploymentSettings::StoreDeveloperCodeHash(file, hash, &error)) {
        out << error << "\nNothing was changed.\n";
        return 1;
    }
    out << "The developer code's hash is stored in " << file.string() << ".\n";
    return 0;
}

}  // namespace platform
