#pragma once
#include <string>
#include <typeinfo>

namespace engine {

/// The class name without namespaces or template arguments ("engine::Foo<int>" gives "Foo"),
/// as the game prints it in registry warnings and log tags.
std::string ShortTypeName(const std::type_info& type);

template <class T>
std::string ShortTypeName() {
    return ShortTypeName(typeid(T));
}

}  // namespace engine
