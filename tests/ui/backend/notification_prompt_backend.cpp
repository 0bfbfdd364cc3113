#include "notification_prompt_backend.h"

#include "core/clipboard/clipboard_notifier.h"
#include "core/history/history_notifier.h"
#include "core/settings/settings_notifier.h"
#include "core/state/async.h"
#include "core/state/providers.h"
#include "core/storage/history_box_store.h"
#include "core/storage/settings_store.h"

#include <QPointer>

namespace ostrel::test {

NotificationPromptBackend::NotificationPromptBackend(QObject *parent) : QObject(parent)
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
    m_host.answer(QStringLiteral("isNotificationsEnabled"), false);
    m_dialog = std::make_unique<QmlNotificationsDisabledDialog>(m_root);
    Container *container = m_container.get();
    m_helper = std::make_unique<NotificationHelper>(NotificationHelper::Services{
        m_toasts, m_window, m_host, container->read(historyProvider),
        container->read(clipboardProvider),
        WriteBackServices{m_clipboard, m_host, container->read(settingsProvider), *m_persistence},
        [container] { return container->read(rootContextProvider); }, {}, m_dialog.get(),
        [this] {
            ++m_settingsOpened;
            emit changed();
        }});
}

NotificationPromptBackend::~NotificationPromptBackend()
{
    m_helper.reset();
    m_dialog.reset();
    m_container.reset();
}

void NotificationPromptBackend::setRoot(QQuickItem *root)
{
    m_root.setRoot(root);
    emit rootChanged();
}

void NotificationPromptBackend::setEnabled(bool enabled)
{
    m_enabled = enabled;
    m_host.answer(QStringLiteral("isNotificationsEnabled"), enabled);
    emit changed();
}

void NotificationPromptBackend::check()
{
    detach(runCheck(), Logger::named(QStringLiteral("Test")), QStringLiteral("Check failed: "));
    emit changed();
}

QCoro::Task<void> NotificationPromptBackend::runCheck()
{
    QPointer<NotificationPromptBackend> self(this);
    const bool answer = co_await m_helper->checkNotificationPermission(&m_root);
    if (!self)
        co_return;
    m_answers << answer;
    emit changed();
}

}  // namespace ostrel::test
