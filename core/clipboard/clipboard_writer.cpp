#include "clipboard_writer.h"

#include "core/ports/clipboard_access.h"
#include "core/ports/host_channel.h"
#include "core/ports/screen_context.h"
#include "core/settings/settings_notifier.h"
#include "core/storage/persistence_service.h"
#include "core/support/logging.h"
#include "i18n/app_translations.h"
#include "i18n/locale_settings.h"

#include <QUrl>

namespace ostrel {

namespace {

bool mounted(const ScreenContext *context)
{
    return context && context->isMounted();
}

}  // namespace

QCoro::Task<void> writeEntryToClipboard(ClipboardEntry entry, ScreenContext *context,
                                        WriteBackServices services)
{
    try {
        const bool preserveFormatting = services.settings.state().preserveFormatting;
        ClipboardAccess &clipboard = services.clipboard;
        if (hasFiles(entry)) {
            writeFilesToClipboard(clipboard, filePaths(entry));
        } else if (const auto path = imageFilePath(entry, services.persistence.imagesDirectory())) {
            co_await services.host.copyImage(*path);
        } else if (isTextEntry(entry)) {
            writeTextToClipboard(clipboard, entry.text->toString(),
                                 preserveFormatting ? entry.html : std::optional<QString>());
        }
    } catch (...) {
        if (mounted(context))
            context->showErrorMessage(currentExceptionText());
    }
}

void writeTextToClipboard(ClipboardAccess &clipboard, const QString &text,
                          const std::optional<QString> &html)
{
    clipboard.write({ClipboardWriteItem{.text = text, .html = html}});
}

void writeFilesToClipboard(ClipboardAccess &clipboard, const QStringList &paths)
{
    QList<ClipboardWriteItem> items;
    items.reserve(paths.size());
    for (const QString &path : paths)
        items.append(ClipboardWriteItem{.fileUri = QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)});
    clipboard.write(items);
}

QCoro::Task<void> simulatePaste(HostChannel &host, ScreenContext *context)
{
    try {
        co_await host.simulatePaste();
    } catch (const PasteByHandError &e) {
        Logger::named(QStringLiteral("HotkeyHelper"))
            .info(QStringLiteral("No paste keystroke reaches the program in front: ")
                  + QString::fromStdString(e.what()));
        if (mounted(context))
            context->showErrorMessage(currentTexts()->mainWindow().pasteByHand());
    } catch (...) {
        Logger::named(QStringLiteral("HotkeyHelper"))
            .log(LogLevel::Warning, QStringLiteral("Failed to simulate paste"),
                 currentExceptionText());
    }
}

}  // namespace ostrel
