#include "clipboard_notifier.h"

#include "core/ports/clipboard_access.h"
#include "core/ports/host_channel.h"
#include "core/support/logging.h"
#include "core/state/async.h"

#include <QCoro/QCoroTimer>
#include <QUrl>

namespace ostrel {

namespace {

const Logger &log()
{
    return Logger::named(QStringLiteral("ClipboardInfo"));
}

// The local path of a file URI; fails for any other URI.
QString filePathOf(const QString &uri)
{
    const QUrl url(uri);
    if (!url.isValid())
        throw std::invalid_argument("Invalid URI: " + uri.toStdString());
    if (!url.isLocalFile())
        throw std::invalid_argument("Cannot extract a file path from a " + url.scheme().toStdString()
                                    + " URI: " + uri.toStdString());
    return url.toLocalFile();
}

void addFileUri(const QString &uri, QStringList &files)
{
    try {
        const QString path = filePathOf(uri);
        if (!path.isEmpty())
            files.append(path);
    } catch (const std::exception &e) {
        log().warning(QStringLiteral("Failed to parse URI: ") + errorText(e));
    }
}

std::optional<QString> nonEmpty(std::optional<QString> text)
{
    if (text && text->isEmpty())
        return std::nullopt;
    return text;
}

// Content equality for the change test: historyId and imageFormat do not count.
bool sameContent(const ClipboardState &a, const ClipboardState &b)
{
    return a.text == b.text && a.html == b.html && a.image == b.image && a.files == b.files;
}

}  // namespace

std::optional<ClipboardState> readClipboard(ClipboardAccess &clipboard)
{
    try {
        const std::unique_ptr<ClipboardReader> reader = clipboard.reader();
        const std::vector<ClipboardItem *> items = reader->items();
        const auto anyOffers = [&](bool (ClipboardItem::*offers)() const) {
            for (const ClipboardItem *item : items)
                if ((item->*offers)())
                    return true;
            return false;
        };

        ClipboardState state;
        for (ClipboardItem *item : items) {
            if (item->offersFileUri())
                if (const auto uri = item->readFileUri())
                    addFileUri(*uri, state.files);
            if (item->offersUrl())
                if (const auto uri = item->readUrl())
                    addFileUri(*uri, state.files);
            if (state.files.isEmpty() && !state.image) {
                for (const ImageFormat format : captureImageFormats) {
                    if (!item->offersImage(format))
                        continue;
                    // Only the first offered format is tried for this item.
                    state.image = item->readImage(format);
                    state.imageFormat = format;
                    break;
                }
            }
            if (!state.text && anyOffers(&ClipboardItem::offersPlainText))
                state.text = nonEmpty(reader->readPlainText());
            if (!state.html && anyOffers(&ClipboardItem::offersHtml))
                state.html = nonEmpty(reader->readHtml());
        }
        return state;
    } catch (...) {
        log().warning(QStringLiteral("Failed to read clipboard: ") + currentExceptionText());
        return std::nullopt;
    }
}

ClipboardNotifier::ClipboardNotifier(ClipboardAccess &clipboard, HostChannel &host, QObject *parent)
    : StateNotifier(ClipboardState{}, parent),
      m_clipboard(clipboard),
      m_host(host),
      m_wait([](std::chrono::milliseconds ms) { return QCoro::sleepFor(ms); })
{
}

QCoro::Task<void> ClipboardNotifier::dispatch(ReadClipboardAction action)
{
    co_await apply(refreshClipboard(std::move(action)));
}

void ClipboardNotifier::onClipboardChanged()
{
    detach(dispatch(ReadClipboardAction{}), log(), QStringLiteral("Failed to refresh clipboard: "));
}

QCoro::Task<ClipboardState> ClipboardNotifier::refreshClipboard(ReadClipboardAction action)
{
    using namespace std::chrono_literals;
    static constexpr std::chrono::milliseconds waits[] = {100ms, 200ms, 400ms};

    std::optional<ClipboardState> read = readClipboard(m_clipboard);
    for (const auto wait : waits) {
        if (read)
            break;
        co_await m_wait(wait);
        read = readClipboard(m_clipboard);
    }
    ClipboardState next = read.value_or(ClipboardState{});

    if (!action.force && sameContent(next, state()))
        co_return state();

    // The copied text itself only with -v (every record printed); by default its length.
    log().info(QStringLiteral("Clipboard state: ")
               + (Logger::rootLevel() == LogLevel::All ? next.toString() : next.toPrivateString()));

    if (isEmptyContent(next))
        co_return next;

    std::optional<QString> appName = action.appName;
    if (!appName) {
        try {
            appName = co_await m_host.getFrontAppName();
        } catch (...) {
            appName.reset();  // the entry is recorded without a source application
        }
    }

    if (m_addEntry) {
        const std::optional<qint64> id = co_await m_addEntry(next, appName);
        if (id)
            next.historyId = *id;
    }
    co_return next;
}

}  // namespace ostrel
