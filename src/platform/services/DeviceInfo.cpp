/*
 * Gathers facts about a Linux machine from /proc, /sys, /etc and a few system calls. ReadLine and
 * Field do the file reading and pass what they find through Trim; a missing file or key comes back
 * as an empty string, which the callers turn into a fallback text or 0. UniqueId stands apart: it
 * hashes the machine id, or the host name if there is none, into a fixed-shape string.
 */
#include "platform/services/DeviceInfo.h"

#include <sodium.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace platform {
namespace {

// Quotes are stripped along with white space because os-release quotes its values. A string of
// nothing but these characters becomes empty: the first erase removes it all, and then npos + 1
// wraps to 0, a valid position.
std::string Trim(std::string s) {
    const char* space = " \t\r\n\"";
    s.erase(0, s.find_first_not_of(space));
    s.erase(s.find_last_not_of(space) + 1);
    return s;
}

std::string ReadLine(const char* path) {
    std::ifstream in(path);
    std::string line;
    if (!in || !std::getline(in, line)) return {};
    return Trim(line);
}

// The value of the first "key<sep>value" line of a file, or "".
std::string Field(const char* path, const std::string& key, char sep) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        auto at = line.find(sep);
        if (at != std::string::npos && Trim(line.substr(0, at)) == key) return Trim(line.substr(at + 1));
    }
    return {};
}

}  // namespace

std::string DeviceInfo::Model() {
    std::string vendor = ReadLine("/sys/devices/virtual/dmi/id/sys_vendor");
    std::string product = ReadLine("/sys/devices/virtual/dmi/id/product_name");
    // Trimming the joined text removes the lone space left when vendor or product is missing.
    std::string model = Trim(vendor + " " + product);
    return model.empty() ? "Unknown" : model;
}

std::string DeviceInfo::Name() {
    char host[256] = {};
    // Passing one byte less than the buffer keeps the last zero as terminator, even if a long name
    // is cut.
    if (gethostname(host, sizeof host - 1) != 0 || !host[0]) return "Unknown";
    return host;
}

std::string DeviceInfo::Type() { return "Desktop"; }

std::string DeviceInfo::OperatingSystem() {
    std::string name = Field("/etc/os-release", "PRETTY_NAME", '=');
    utsname u{};
    std::string kernel = uname(&u) == 0 ? std::string(u.sysname) + " " + u.release : "";
    if (name.empty()) return kernel.empty() ? "Linux" : kernel;
    return kernel.empty() ? name : name + " (" + kernel + ")";
}

std::string DeviceInfo::Processor() {
    std::string model = Field("/proc/cpuinfo", "model name", ':');
    return model.empty() ? "Unknown" : model;
}

int DeviceInfo::ProcessorCount() {
    // hardware_concurrency may return 0 when the count is unknown.
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

int DeviceInfo::SystemMemoryMB() {
    std::istringstream kb(Field("/proc/meminfo", "MemTotal", ':'));
    long long value = 0;
    // Extraction stops at the unit, so "16384000 kB" reads as 16384000 and gives 16000 MB. An
    // empty field gives 0.
    kb >> value;
    return static_cast<int>(value / 1024);
}

int DeviceInfo::GraphicsMemoryMB() {
    namespace fs = std::filesystem;
    std::error_code ec;
    long long best = 0;
    // With the error code, a missing directory yields an empty range instead of an exception.
    for (const auto& card : fs::directory_iterator("/sys/class/drm", ec)) {
        std::ifstream in(card.path() / "device" / "mem_info_vram_total");
        long long bytes = 0;
        // Entries without a readable VRAM figure are skipped and the largest card wins: 8589934592
        // bytes gives 8192 MB.
        if (in >> bytes) best = std::max(best, bytes);
    }
    return static_cast<int>(best / (1024 * 1024));
}

std::string DeviceInfo::UniqueId() {
    // The override is returned as it stands, neither hashed nor checked for shape; an empty
    // variable counts as unset.
    if (const char* fixed = std::getenv(kDeviceIdVariable); fixed && *fixed) return fixed;
    std::string source = ReadLine("/etc/machine-id");
    if (source.empty()) source = ReadLine("/var/lib/dbus/machine-id");
    if (source.empty()) source = Name();
    // Keyed, as machine-id's own rules ask: an application id must not be the raw machine id.
    static const unsigned char kKey[crypto_generichash_KEYBYTES] = "balloon-door developer device";
    unsigned char digest[12];
    if (sodium_init() < 0) return "00000000-0000000000000000";
    // Changing the key text or the digest size changes the id of every machine, so ids already
    // listed in deployment settings would stop matching.
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(source.data()),
                       source.size(), kKey, sizeof kKey);
    static const char* kHex = "0123456789abcdef";
    std::string id;
    for (size_t i = 0; i < sizeof digest; ++i) {
        // Four bytes give the 8 digits before the hyphen, the other eight the 16 after it; each
        // byte puts its high half first, so 0xA7 becomes "a7".
        if (i == 4) id += '-';
        id += kHex[digest[i] >> 4];
        id += kHex[digest[i] & 15];
    }
    return id;
}

}  // namespace platform
