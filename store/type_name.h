#pragma once

#include <QString>

#include <typeinfo>

namespace quarn {

// The readable name of a C++ type for the store's messages: the demangled name without its
// namespaces ("ClipboardEntry", "StoreObjectOf<Color>").
QString readableTypeName(const std::type_info &type);

template <typename T>
QString readableTypeName()
{
    static const QString name = readableTypeName(typeid(T));
    return name;
}

}  // namespace quarn
