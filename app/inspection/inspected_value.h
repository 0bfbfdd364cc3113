#pragma once

#include "store/store_value.h"

#include <QByteArray>
#include <QString>

namespace quarn {
class TypeRegistry;
}

namespace ostrel {

// A value in the inspection encoding, as text for display: read with the store's own reader
// and the registry's adapters. An application object whose adapter is not in the registry, or
// whose bytes that adapter cannot read, shows as its stored type id and byte count (the
// encoding's length prefix lets the rest be read on). Fails with the reader's error when the
// bytes are damaged or run on past the value.
quarn::StoreValue decodeInspectedValue(const QByteArray &bytes, const quarn::TypeRegistry &registry);
// The decoded value's text form.
QString describeInspectedValue(const QByteArray &bytes, const quarn::TypeRegistry &registry);

}  // namespace ostrel
