/*
 * Turns a type's mangled name into its bare class name by demangling it, dropping what stands in
 * angle brackets and keeping what follows the last "::".
 */
#include "engine/core/type_name.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace engine {

std::string ShortTypeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    std::string full = status == 0 && demangled ? demangled.get() : type.name();
    // Cut template arguments, then the namespace qualification of what is left.
    int depth = 0;
    std::string outer;
    for (char c : full) {
        if (c == '<') ++depth;
        if (depth == 0) outer.push_back(c);
        // Lowered after the push test, so the closing bracket is dropped along with the arguments.
        if (c == '>') --depth;
    }
    auto pos = outer.rfind("::");
    return pos == std::string::npos ? outer : outer.substr(pos + 2);
}

}  // namespace engine
