// The user's secure storage on Windows: DPAPI-sealed items in the support folder
// (DpapiItemStore). The calls are short file operations and run on the GUI thread.

#include "desktop/platform/secure_storage_factory.h"

#include "core/storage/support_folder.h"
#include "desktop/platform/win32/dpapi_item_store.h"

#include <QDir>

namespace ostrel {

namespace {

class DpapiSecureStorage final : public SecureStorage {
public:
    QCoro::Task<std::optional<QString>> read(QString name) override
    {
        std::optional<std::string> text;
        try {
            text = store().read(name.toStdString());
        } catch (const std::exception &error) {
            throw SecureStorageError(error.what());
        }
        if (!text)
            co_return std::nullopt;
        co_return QString::fromStdString(*text);
    }

    QCoro::Task<void> write(QString name, QString text) override
    {
        try {
            store().write(name.toStdString(), text.toStdString());
        } catch (const std::exception &error) {
            throw SecureStorageError(error.what());
        }
        co_return;
    }

private:
    // The support folder is looked up at each call: tests and the start-up may name it late.
    static win32::DpapiItemStore store()
    {
        const QString folder = QDir::toNativeSeparators(supportFolderPath());
        return win32::DpapiItemStore(folder.toStdWString());
    }
};

}  // namespace

std::unique_ptr<SecureStorage> createSecureStorage()
{
    return std::make_unique<DpapiSecureStorage>();
}

}  // namespace ostrel
