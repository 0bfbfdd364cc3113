#include "store/type_name.h"

#include <boost/core/demangle.hpp>

#include <cctype>

namespace quarn {

QString readableTypeName(const std::type_info &type)
{
    std::string full = boost::core::demangle(type.name());
    static const std::string anonymous = "(anonymous namespace)::";
    for (size_t at; (at = full.find(anonymous)) != std::string::npos;)
        full.erase(at, anonymous.size());
    // Drop every "name::" qualifier; template arguments keep their own names.
    std::string out;
    out.reserve(full.size());
    size_t wordStart = 0;
    for (size_t i = 0; i < full.size(); ++i) {
        const char c = full[i];
        if (c == ':' && i + 1 < full.size() && full[i + 1] == ':') {
            out.resize(wordStart);
            ++i;
            continue;
        }
        const bool wordChar = std::isalnum(static_cast<unsigned char>(c)) || c == '_';
        if (!wordChar)
            wordStart = out.size() + 1;
        out.push_back(c);
    }
    return QString::fromStdString(out);
}

}  // namespace quarn
