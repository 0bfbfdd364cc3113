#include "app/root_app.h"

#include "core/history/filter_notifier.h"
#include "core/settings/settings_notifier.h"
#include "core/state/providers.h"
#include "core/support/heap_release.h"
#include "desktop/platform/working_set.h"
#include "i18n/locale_settings.h"
#include "ui/controllers/app_info.h"
#include "ui/controllers/history_list_controller.h"
#include "ui/controllers/language_choice.h"
#include "ui/controllers/history_filter.h"
#include "ui/controllers/root_context.h"
#include "ui/controllers/settings_controller.h"
#include "ui/controllers/texts_controller.h"
#include "ui/controllers/theme_controller.h"
#include "ui/models/entry_image_provider.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <stdexcept>

namespace ostrel {
namespace {

// The decoded images a hidden window keeps: about a screen of cards' images, those seen last,
// so that the next show draws its first screen without decoding.
constexpr qint64 hiddenImageBytes = 8 * 1024 * 1024;

}  // namespace

RootApp::RootApp(Container &container, std::function<QCoro::Task<void>()> initTray,
                 SettingsPageServices settingsServices, QObject *parent)
    : QObject(parent),
      m_container(container),
      m_theme(std::make_unique<ThemeController>()),
      m_texts(std::make_unique<TextsController>(LocaleSettings::shared())),
      m_appInfo(std::make_unique<AppInfo>()),
      m_languages(std::make_unique<LanguageChoice>(container.read(settingsProvider),
                                                   LocaleSettings::shared(), std::move(initTray))),
      m_rootContext(std::make_unique<RootScreenContext>()),
      m_settings(std::make_unique<SettingsController>(container, *m_rootContext,
                                                      std::move(settingsServices)))
{
    m_theme->setSystemAccent(container.read(systemAccentColorProvider));
    SettingsNotifier &settings = container.read(settingsProvider);
    m_theme->applySettings(settings.state());
    connect(&settings, &NotifierBase::stateChanged, m_theme.get(),
            [this, &settings] { m_theme->applySettings(settings.state()); });
}

RootApp::~RootApp()
{
    // The window goes before the objects its bindings read; its hiding on the way out is no
    // hiding to release after.
    if (m_window)
        disconnect(m_window, nullptr, this, nullptr);
    m_engine.reset();
}

bool RootApp::darkTheme() const
{
    return m_theme->dark();
}

void RootApp::setSystemDark(bool dark)
{
    m_theme->setSystemDark(dark);
}

void RootApp::scrollHistoryToTop()
{
    // The main window answers the list's own request, as after a change of the filters.
    if (m_historyList)
        QMetaObject::invokeMethod(m_historyList.get(), "scrollToTopAfterFrameRequested");
}

void RootApp::start(bool showWindow, MainWindowPorts ports)
{
    m_filter = std::make_unique<HistoryFilterController>(m_container.read(filterProvider),
                                                         m_container.read(filteredHistoryProvider),
                                                         m_container.read(sourceAppsProvider));
    // The card's "copy and hide" waits for the window to slide out first.
    m_historyList = std::make_unique<HistoryListController>(m_container, m_rootContext.get());
    m_historyList->setTexts(m_texts.get());
    m_historyList->setHideWindow(ports.hideWindow);
    m_historyList->setShareSheet(m_shareSheet);
    ports.windowHiddenAtStart = !showWindow;
    m_mainWindowServices = std::make_unique<MainWindowServices>(
        std::move(ports), &m_container.read(settingsProvider));
    m_engine = std::make_unique<QQmlApplicationEngine>();
    m_engine->addImportPath(QStringLiteral("qrc:/"));
    m_engine->setInitialProperties({
        {QStringLiteral("theme"), QVariant::fromValue(m_theme.get())},
        {QStringLiteral("texts"), QVariant::fromValue(m_texts.get())},
        {QStringLiteral("appInfo"), QVariant::fromValue(m_appInfo.get())},
        {QStringLiteral("languages"), QVariant::fromValue(m_languages.get())},
        {QStringLiteral("services"), QVariant::fromValue(m_mainWindowServices.get())},
        {QStringLiteral("filter"), QVariant::fromValue(m_filter.get())},
        {QStringLiteral("listState"), QVariant::fromValue(m_historyList.get())},
        {QStringLiteral("settings"), QVariant::fromValue(m_settings.get())},
    });
    m_engine->load(QUrl(QStringLiteral("qrc:/Ostrel/qml/Main.qml")));
    const QList<QObject *> roots = m_engine->rootObjects();
    m_window = roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(roots.first());
    if (!m_window)
        throw std::runtime_error("the interface could not be built");
    m_rootContext->setRoot(m_window->findChild<QQuickItem *>(QStringLiteral("appRoot")));
    // The window is hidden most of the day: it lets its scene graph and graphics go when it
    // hides and builds them again when it shows (off screen, before it slides in).
    m_window->setPersistentSceneGraph(false);
    m_window->setPersistentGraphics(false);
    m_hiddenTrim.setSingleShot(true);
    m_hiddenTrim.setInterval(1000);
    connect(&m_hiddenTrim, &QTimer::timeout, this, [] {
        HeapRelease::releaseNow();
        trimWorkingSet();
    });
    // Hidden, the list lets the history's changes wait; it takes them as the window shows.
    m_historyList->setListShown(showWindow);
    connect(m_window, &QWindow::visibleChanged, this, [this](bool visible) {
        m_historyList->setListShown(visible);
        if (visible)
            m_hiddenTrim.stop();
        else
            releaseWhileHidden();
    });
    if (showWindow)
        m_window->show();
    else
        m_hiddenTrim.start();  // a start at logon: hidden from the first
}

void RootApp::releaseWhileHidden()
{
    if (m_window)
        m_window->releaseResources();
    sharedDecodedImageCache()->keepAtMost(hiddenImageBytes);
    m_hiddenTrim.start();
}

}  // namespace ostrel
