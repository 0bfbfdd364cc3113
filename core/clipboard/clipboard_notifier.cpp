#include "clipboard_notifier.h"

#include "core/ports/clipboard_access.h"
#include "core/ports/host_channel.h"
#include "core/support/logging.h"
#include "core/state/async.h"

#include <QScopeGuard>
#include <QCoro/QCoroTimer>
#include <QUrl>

#include <algorithm>

namespace ostrel {

namespace {

const Logger &log()
{
    return Logger::named(QStringLiteral("ClipboardInfo"));
}

// Schemes common enough that naming one tells nothing of what was copied. Any other word before
// a colon ("alice:hunter2") may itself be the copied text, and stays out of the default log.
bool isWellKnownScheme(const QString &scheme)
{
    static const QStringList known{
        QStringLiteral("http"),   QStringLiteral("https"), QStringLiteral("ftp"),
        QStringLiteral("ftps"),   QStringLiteral("sftp"),  QStringLiteral("ssh"),
        QStringLiteral("mailto"), QStringLiteral("tel"),   QStringLiteral("sms"),
        QStringLiteral("data"),   QStringLiteral("about"), QStringLiteral("blob"),
        QStringLiteral("ws"),     QStringLiteral("wss"),   QStringLiteral("smb"),
        QStringLiteral("nfs"),    QStringLiteral("git"),   QStringLiteral("svn"),
        QStringLiteral("magnet"), QStringLiteral("irc"),   QStringLiteral("ircs"),
        QStringLiteral("news"),   QStringLiteral("nntp"),  QStringLiteral("xmpp"),
        QStringLiteral("sip"),    QStringLiteral("sips"),  QStringLiteral("geo"),
        QStringLiteral("webcal"), QStringLiteral("feed"),  QStringLiteral("urn"),
        QStringLiteral("javascript"), QStringLiteral("trash"), QStringLiteral("computer"),
        QStringLiteral("network"), QStringLiteral("recent"), QStringLiteral("ms-settings"),
    };
    return known.contains(scheme.toLower());
}

// Why a URI gave no path. The URI itself only when every record is printed (-v): a link
// copied with its token, or a text that merely looks like a URI, is the user's.
QString uriFailureText(const QUrl &url, const QString &uri)
{
    const bool verbose = Logger::rootLevel() == LogLevel::All;
    if (!url.isValid())
        return verbose ? QStringLiteral("Invalid URI: ") + uri : QStringLiteral("not a valid URI");
    if (verbose)
        return QStringLiteral("Cannot extract a file path from a ") + url.scheme()
               + QStringLiteral(" URI: ") + uri;
    return QStringLiteral("not a file URI (scheme ")
           + (isWellKnownScheme(url.scheme()) ? url.scheme().toLower() : QStringLiteral("not shown"))
           + QStringLiteral(")");
}

// Appends the local path of a file URI; any other URI is logged unless `quiet`.
void addFileUri(const QString &uri, QStringList &files, bool quiet)
{
    const QUrl url(uri);
    if (url.isValid() && url.isLocalFile()) {
        const QString path = url.toLocalFile();
        if (!path.isEmpty())
            files.append(path);
        return;
    }
    if (!quiet)
        log().warning(QStringLiteral("Failed to parse URI: ") + uriFailureText(url, uri));
}

std::optional<QString> nonEmpty(std::optional<QString> text)
{
    if (text && text->isEmpty())
        return std::nullopt;
    return text;
}

// The offered image formats are tried in capture order until one delivers: owners offer
// every format that their image library can write, and a conversion that then fails (an
// error, an empty answer, bytes of another kind) must not cost the image. The formats that
// failed are added to `undelivered`.
void readFirstDeliveredImage(ClipboardItem &item, ClipboardState &state, QStringList &undelivered)
{
    for (const ImageFormat format : captureImageFormats) {
        if (!item.offersImage(format))
            continue;
        std::optional<QByteArray> bytes;
        try {
            bytes = item.readImage(format);
        } catch (const std::exception &) {
            bytes.reset();  // this format did not come; the next one may
        }
        if (bytes && holdsImageOf(format, *bytes)) {
            state.image = std::move(bytes);
            state.imageFormat = format;
            return;
        }
        undelivered << imageExtension(format);
    }
}

// Content equality for the change test: historyId and imageFormat do not count; two secrets
// differ by their marks.
bool sameContent(const ClipboardState &a, const ClipboardState &b)
{
    return a.text == b.text && a.html == b.html && a.image == b.image && a.files == b.files
           && a.secretMark == b.secretMark;
}

}  // namespace

namespace {

// The items' content; a content marked secret is read `quiet`ly, logging nothing.
ClipboardState readContent(ClipboardReader &reader, bool quiet)
{
    const std::vector<ClipboardItem *> items = reader.items();
    const auto anyOffers = [&](bool (ClipboardItem::*offers)() const) {
        for (const ClipboardItem *item : items)
            if ((item->*offers)())
                return true;
        return false;
    };

    ClipboardState state;
    QStringList undelivered;  // image formats offered that gave no image
    for (ClipboardItem *item : items) {
        if (item->offersFileUri())
            if (const auto uri = item->readFileUri())
                addFileUri(*uri, state.files, quiet);
        if (item->offersUrl())
            if (const auto uri = item->readUrl())
                addFileUri(*uri, state.files, quiet);
        if (state.files.isEmpty() && !state.image)
            readFirstDeliveredImage(*item, state, undelivered);
        if (!state.text && anyOffers(&ClipboardItem::offersPlainText))
            state.text = nonEmpty(reader.readPlainText());
        if (!state.html && anyOffers(&ClipboardItem::offersHtml))
            state.html = nonEmpty(reader.readHtml());
    }
    if (!state.image && !undelivered.isEmpty() && !quiet)
        log().warning(QStringLiteral("No offered image format delivered an image: ")
                      + undelivered.join(QStringLiteral(", ")));
    return state;
}

}  // namespace

std::optional<ClipboardState> readClipboard(ClipboardAccess &clipboard)
{
    try {
        const std::unique_ptr<ClipboardReader> reader = clipboard.reader();
        // The mark first: reading a secret's items must not log any of it.
        const bool secret = reader->markedSecret();
        ClipboardState state = readContent(*reader, secret);
        if (secret) {
            // Only what tells this content from the next; the content itself is dropped here.
            ClipboardState marked;
            marked.secretMark = contentHash(state);
            return marked;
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
    ++m_readsInFlight;
    const auto ended = qScopeGuard([this] { --m_readsInFlight; });
    co_await apply(refreshClipboard(std::move(action)));
}

bool ClipboardNotifier::canAdd() const
{
    return m_addEntry && (!m_isMounted || m_isMounted());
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

    // Compared with the last content read, not with the state: the state is only set once the
    // read's addition has ended, and a copy of A, B and A again in quick succession is three
    // changes, the last of which puts A on top again.
    const bool unchanged = sameContent(next, m_latestRead ? *m_latestRead : state());
    if (!action.force && unchanged && !m_stateNotAdded)
        co_return state();
    // Another read is adding this very content (a change announced while the read at start
    // was adding it): it is added once, by that read.
    if (!action.force && unchanged
        && std::any_of(m_adding.cbegin(), m_adding.cend(),
                       [&](const ClipboardState &a) { return sameContent(a, next); }))
        co_return state();
    m_latestRead = next;

    // The state follows (the current-entry mark goes), but nothing of the content is logged,
    // looked up or added.
    if (next.secretMark) {
        m_stateNotAdded = false;
        if (!unchanged || action.force)
            log().info(QStringLiteral("Clipboard content marked secret by its source; not recorded"));
        co_return next;
    }

    if (!unchanged || action.force) {
        // The copied text itself only with -v (every record printed); by default its length.
        log().info(QStringLiteral("Clipboard state: ")
                   + (Logger::rootLevel() == LogLevel::All ? next.toString() : next.toPrivateString()));
    }

    if (isEmptyContent(next)) {
        m_stateNotAdded = false;
        co_return next;
    }
    if (!canAdd()) {
        m_stateNotAdded = true;
        co_return next;
    }

    m_adding.append(next);
    const auto added = qScopeGuard([this, next] { m_adding.removeOne(next); });
    std::optional<QString> appName = action.appName;
    if (!appName) {
        try {
            appName = co_await m_host.getFrontAppName();
        } catch (...) {
            appName.reset();  // the entry is recorded without a source application
        }
    }

    // An addition that fails keeps the previous state; the next read of this content is a
    // change again, and tries once more.
    auto failed = qScopeGuard([this, next] {
        if (m_latestRead && sameContent(*m_latestRead, next))
            m_latestRead.reset();
    });
    const std::optional<qint64> id = co_await m_addEntry(next, appName);
    failed.dismiss();
    m_stateNotAdded = false;
    if (id)
        next.historyId = *id;
    co_return next;
}

}  // namespace ostrel
