#include "desktop/platform/secure_storage_factory.h"

#include "desktop/platform/linux/secret_service_storage.h"

namespace ostrel {

std::unique_ptr<SecureStorage> createSecureStorage()
{
    return std::make_unique<SecretServiceStorage>();
}

}  // namespace ostrel
