#include "settings_test_backend.h"

#include "core/state/async.h"
#include "core/state/providers.h"
#include "core/storage/history_box_store.h"
#include "core/storage/settings_store.h"
#include "i18n/app_locale.h"
#include "i18n/locale_settings.h"

namespace ostrel::test {

SettingsTestBackend::SettingsTestBackend(QObject *parent) : QObject(parent)
{
    std::shared_ptr<SettingsStore> store{
        SettingsStore::open(m_folder.filePath(QStringLiteral("settings.json")))};
    m_persistence = std::make_unique<PersistenceService>(
        store, m_folder.filePath(QStringLiteral("images")), nullptr, std::nullopt, false);
    m_container = std::make_unique<Container>();
    m_container->supply(persistenceProvider, m_persistence.get());
    m_container->supply(clipboardAccessProvider, &m_clipboard);
    m_container->supply(hostChannelProvider, &m_host);
    m_container->supply(rootContextProvider, static_cast<ScreenContext *>(&m_root));

    SettingsPageServices services;
    services.applyWindowTheme = [this]() -> QCoro::Task<void> {
        record(QStringLiteral("applyWindowTheme"));
        co_return;
    };
    services.setAutoStart = [this](bool enabled) -> QCoro::Task<bool> {
        record(QStringLiteral("setAutoStart ") + (enabled ? QStringLiteral("true") : QStringLiteral("false")));
        co_return m_autostartWritable;
    };
    services.checkNotificationPermission = [this]() -> QCoro::Task<void> {
        record(QStringLiteral("checkNotificationPermission"));
        co_return;
    };
    services.cancelNotificationsIfReady = [this]() -> QCoro::Task<void> {
        record(QStringLiteral("cancelNotificationsIfReady"));
        co_return;
    };
    services.suspendHotkeys = [this] { record(QStringLiteral("suspendHotkeys")); };
    services.resumeHotkeys = [this] { record(QStringLiteral("resumeHotkeys")); };
    m_controller = std::make_unique<SettingsController>(*m_container, m_root, std::move(services));
}

SettingsTestBackend::~SettingsTestBackend()
{
    m_controller.reset();
    m_container.reset();
}

void SettingsTestBackend::setRoot(QQuickItem *root)
{
    m_root.setRoot(root);
    emit rootChanged();
}

void SettingsTestBackend::record(const QString &call)
{
    m_calls << call;
    emit callsChanged();
}

QVariant SettingsTestBackend::storedBool(const QString &key) const
{
    try {
        if (const std::optional<bool> value = m_persistence->settings().getBool(key))
            return *value;
    } catch (const std::exception &) {
    }
    return QVariant();
}

QVariant SettingsTestBackend::storedInt(const QString &key) const
{
    try {
        if (const std::optional<qint64> value = m_persistence->settings().getInt(key))
            return *value;
    } catch (const std::exception &) {
    }
    return QVariant();
}

void SettingsTestBackend::switchLanguage(const QString &tag)
{
    detach(
        [](QString tag) -> QCoro::Task<void> {
            co_await LocaleSettings::shared().switchLocaleByTag(tag, false);
        }(tag),
        Logger::named(QStringLiteral("Test")), QStringLiteral("Failed to switch the language: "));
}

bool SettingsTestBackend::languageReady(const QString &tag) const
{
    const std::optional<AppLocale> locale = AppLocale::fromTag(tag);
    return locale && LocaleSettings::shared().activeLocale() == *locale
           && !LocaleSettings::shared().isLoading(*locale);
}

}  // namespace ostrel::test

namespace ostrel::test {

QString SettingsTestBackend::environment(const QString &name) const
{
    return qEnvironmentVariable(name.toLocal8Bit().constData());
}

}  // namespace ostrel::test
