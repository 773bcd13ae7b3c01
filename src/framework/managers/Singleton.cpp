/*
 * Turns a type's runtime name into the short name Singleton gives an object it creates.
 */
#include "framework/managers/Singleton.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace VorletGame::Utilities {

// "VorletGame::Managers::GameManager" -> "GameManager".
std::string SimpleTypeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    size_t lt = name.find('<');
    // Searching only before the first '<' ignores qualifiers inside template arguments:
    // "A::B<C::D>" gives "B<C::D>", not "D>".
    std::string head = lt == std::string::npos ? name : name.substr(0, lt);
    size_t colon = head.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

}  // namespace VorletGame::Utilities
