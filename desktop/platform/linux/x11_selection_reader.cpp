#include "x11_selection_reader.h"

#include "core/clipboard/qt_clipboard_access.h"
#include "core/ports/clipboard_access.h"
#include "desktop/platform/linux/x11_connection.h"

#include <QHash>

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <thread>

namespace ostrel {

namespace {

using Clock = std::chrono::steady_clock;

// Text targets, best first: UTF-8 ones name their encoding, the others are taken as Latin-1
// (STRING) or as UTF-8 like the rest of the desktop does.
const QByteArrayList textTargets{"UTF8_STRING", "text/plain;charset=utf-8", "STRING", "TEXT",
                                 "text/plain"};

// Each conversion gets a property of its own, so that a late answer of an abandoned request
// cannot overwrite the data of the request that replaced it.
constexpr int propertyPoolSize = 16;

// A property read in 16 MiB parts (the length is counted in 32-bit units).
constexpr quint32 propertyChunkUnits = 1u << 22;

bool holdsFileUri(const QByteArray &uriList)
{
    for (const QByteArray &line : uriList.split('\n'))
        if (line.trimmed().startsWith("file:"))
            return true;
    return false;
}

bool isImageTarget(const QByteArray &target)
{
    return target.startsWith("image/");
}

std::optional<ImageFormat> imageFormatOfTarget(const QByteArray &target)
{
    for (const ImageFormat format : captureImageFormats)
        if (mimeTypesFor(format).contains(QString::fromLatin1(target)))
            return format;
    return std::nullopt;
}

}  // namespace

QByteArrayList selectionTargetsToRead(const QByteArrayList &offered)
{
    QByteArrayList wanted;
    // A password manager's mark, in the same read as the content it covers.
    if (offered.contains(passwordManagerHintFormat))
        wanted << passwordManagerHintFormat;
    if (offered.contains("text/uri-list"))
        wanted << "text/uri-list";
    for (const QByteArray &target : textTargets) {
        if (offered.contains(target)) {
            wanted << target;
            break;
        }
    }
    if (offered.contains("text/html"))
        wanted << "text/html";
    // Every offered image format, in capture order: the reader stops at the first that
    // delivers (an owner may list formats it then cannot convert to).
    for (const ImageFormat format : captureImageFormats) {
        for (const QString &mime : mimeTypesFor(format)) {
            if (offered.contains(mime.toLatin1())) {
                wanted << mime.toLatin1();
                break;
            }
        }
    }
    return wanted;
}

void keepSelectionData(const QByteArray &target, QByteArray bytes, QByteArrayList &pending,
                       QList<QPair<QByteArray, QByteArray>> &data)
{
    // File paths win over an image, as in the capture's reading; the image is then not needed.
    if (target == "text/uri-list" && holdsFileUri(bytes))
        pending.removeIf(isImageTarget);
    if (const auto format = imageFormatOfTarget(target)) {
        if (holdsImageOf(*format, bytes)) {
            pending.removeIf(isImageTarget);  // the first image that came is the one
        } else {
            // Offered but not delivered as that format: kept empty, so that the capture sees
            // the format fail and tries the next one.
            bytes.clear();
        }
    }
    data.append({target, std::move(bytes)});
}

class X11SelectionReader::Worker {
public:
    Worker(Options options, Deliver deliver);
    ~Worker();

    void readAgain()
    {
        m_rereadWanted = true;
        wake();
    }

private:
    struct Property {
        xcb_atom_t type = XCB_NONE;
        QByteArray bytes;
    };

    // The read in progress; one at a time.
    struct Read {
        bool active = false;
        bool reread = false;
        bool listingTargets = true;
        xcb_timestamp_t time = XCB_CURRENT_TIME;
        QByteArrayList offered;
        QByteArrayList pending;
        QByteArray target;
        xcb_atom_t targetAtom = XCB_NONE;
        xcb_atom_t property = XCB_NONE;
        bool incr = false;
        QByteArray incrData;
        QList<QPair<QByteArray, QByteArray>> data;
        Clock::time_point deadline;
    };

    void run();
    void handle(const xcb_generic_event_t *event);
    void onOwnerChange(const xcb_xfixes_selection_notify_event_t &event);
    void onSelectionNotify(const xcb_selection_notify_event_t &event);
    void onPropertyNotify(const xcb_property_notify_event_t &event);
    void readCurrentOwner(bool reread);
    void startRead(xcb_timestamp_t time, bool reread);
    void requestNext();
    void received(QByteArray bytes);
    void finish(std::optional<QString> error);
    void abandon();
    void deliverEmpty(bool reread);

    std::optional<Property> takeProperty(xcb_atom_t property);
    xcb_atom_t atom(const QByteArray &name);
    QByteArrayList atomNames(const std::vector<xcb_atom_t> &atoms);
    void wake();

    Options m_options;
    Deliver m_deliver;
    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_window = XCB_NONE;
    quint8 m_xfixesEvent = 0;
    xcb_atom_t m_clipboard = XCB_NONE;
    xcb_atom_t m_targets = XCB_NONE;
    xcb_atom_t m_incr = XCB_NONE;
    std::vector<xcb_atom_t> m_properties;
    int m_nextProperty = 0;
    QHash<QByteArray, xcb_atom_t> m_atoms;

    quint64 m_generation = 0;
    Read m_read;

    int m_wakeFd = -1;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_rereadWanted{false};
    std::thread m_thread;
};

X11SelectionReader::Worker::Worker(Options options, Deliver deliver)
    : m_options(std::move(options)), m_deliver(std::move(deliver))
{
    int screenNumber = 0;
    m_connection = xcb_connect(m_options.display.isEmpty() ? nullptr : m_options.display.constData(),
                               &screenNumber);
    if (xcb_connection_has_error(m_connection)) {
        xcb_disconnect(m_connection);
        throw ClipboardError("X11 display is not available");
    }
    const auto fail = [this](const char *message) {
        xcb_disconnect(m_connection);
        throw ClipboardError(message);
    };

    const xcb_query_extension_reply_t *xfixes = xcb_get_extension_data(m_connection, &xcb_xfixes_id);
    if (!xfixes || !xfixes->present)
        fail("the X server lacks the XFixes extension");
    m_xfixesEvent = xfixes->first_event;
    const auto version = xcbReply(xcb_xfixes_query_version_reply, m_connection,
                                  xcb_xfixes_query_version(m_connection, 5, 0));
    if (!version || version->major_version < 1)
        fail("the X server's XFixes extension is too old");

    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    if (!screens.data)
        fail("X11 display has no screen");

    // An unmapped window of our own receives the conversions; property changes announce INCR
    // chunks.
    m_window = xcb_generate_id(m_connection);
    const quint32 eventMask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screens.data->root, 0, 0, 1, 1,
                      0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                      &eventMask);

    m_clipboard = atom("CLIPBOARD");
    m_targets = atom("TARGETS");
    m_incr = atom("INCR");
    for (int i = 0; i < propertyPoolSize; ++i)
        m_properties.push_back(atom("OSTREL_SELECTION_" + QByteArray::number(i)));

    xcb_xfixes_select_selection_input(m_connection, m_window, m_clipboard,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER
                                          | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY
                                          | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    xcb_flush(m_connection);

    m_wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_wakeFd < 0)
        fail("could not create the clipboard reader's wake-up");
    m_thread = std::thread([this] { run(); });
}

X11SelectionReader::Worker::~Worker()
{
    m_stop = true;
    wake();
    m_thread.join();
    ::close(m_wakeFd);
    xcb_disconnect(m_connection);
}

void X11SelectionReader::Worker::wake()
{
    const quint64 one = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_wakeFd, &one, sizeof one);
}

xcb_atom_t X11SelectionReader::Worker::atom(const QByteArray &name)
{
    if (const auto found = m_atoms.constFind(name); found != m_atoms.constEnd())
        return *found;
    const auto reply = xcbReply(xcb_intern_atom_reply, m_connection,
                                xcb_intern_atom(m_connection, 0, name.size(), name.constData()));
    const xcb_atom_t result = reply ? reply->atom : XCB_NONE;
    if (result != XCB_NONE)
        m_atoms.insert(name, result);
    return result;
}

QByteArrayList X11SelectionReader::Worker::atomNames(const std::vector<xcb_atom_t> &atoms)
{
    std::vector<xcb_get_atom_name_cookie_t> cookies;
    cookies.reserve(atoms.size());
    for (const xcb_atom_t a : atoms)
        cookies.push_back(xcb_get_atom_name(m_connection, a));
    QByteArrayList names;
    for (const auto cookie : cookies) {
        const auto reply = xcbReply(xcb_get_atom_name_reply, m_connection, cookie);
        if (reply)
            names << QByteArray(xcb_get_atom_name_name(reply.get()),
                                xcb_get_atom_name_name_length(reply.get()));
    }
    return names;
}

std::optional<X11SelectionReader::Worker::Property>
X11SelectionReader::Worker::takeProperty(xcb_atom_t property)
{
    Property result;
    quint32 offset = 0;
    for (;;) {
        const auto reply = xcbReply(xcb_get_property_reply, m_connection,
                                    xcb_get_property(m_connection, 0, m_window, property,
                                                     XCB_GET_PROPERTY_TYPE_ANY, offset,
                                                     propertyChunkUnits));
        if (!reply)
            return std::nullopt;
        result.type = reply->type;
        const int length = xcb_get_property_value_length(reply.get());
        result.bytes.append(static_cast<const char *>(xcb_get_property_value(reply.get())), length);
        if (reply->bytes_after == 0 || length == 0)
            break;
        offset += quint32(length) / 4;
    }
    // For an INCR transfer the deletion is also the owner's cue to send the next chunk.
    xcb_delete_property(m_connection, m_window, property);
    xcb_flush(m_connection);
    return result;
}

void X11SelectionReader::Worker::run()
{
    readCurrentOwner(false);
    while (!m_stop) {
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
            handle(event);
            std::free(event);
        }
        if (xcb_connection_has_error(m_connection)) {
            if (m_read.active)
                finish(QStringLiteral("the X connection was lost"));
            return;
        }
        if (m_rereadWanted.exchange(false) && !m_read.active)
            readCurrentOwner(true);
        if (m_read.active && Clock::now() >= m_read.deadline) {
            finish(QStringLiteral("the clipboard owner did not answer within %1 ms")
                       .arg(m_options.deadline.count()));
            continue;
        }
        xcb_flush(m_connection);

        int timeout = -1;
        if (m_read.active) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(m_read.deadline - Clock::now());
            timeout = int(std::max<qint64>(0, left.count()));
        }
        pollfd fds[2] = {{xcb_get_file_descriptor(m_connection), POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
        if (::poll(fds, 2, timeout) > 0 && (fds[1].revents & POLLIN)) {
            quint64 count = 0;
            [[maybe_unused]] const ssize_t got = ::read(m_wakeFd, &count, sizeof count);
        }
    }
}

void X11SelectionReader::Worker::handle(const xcb_generic_event_t *event)
{
    const quint8 type = event->response_type & 0x7f;
    if (type == 0)
        return;  // an error of one of our requests: its reply is null and was dealt with there
    if (type == quint8(m_xfixesEvent + XCB_XFIXES_SELECTION_NOTIFY))
        onOwnerChange(*reinterpret_cast<const xcb_xfixes_selection_notify_event_t *>(event));
    else if (type == XCB_SELECTION_NOTIFY)
        onSelectionNotify(*reinterpret_cast<const xcb_selection_notify_event_t *>(event));
    else if (type == XCB_PROPERTY_NOTIFY)
        onPropertyNotify(*reinterpret_cast<const xcb_property_notify_event_t *>(event));
}

void X11SelectionReader::Worker::onOwnerChange(const xcb_xfixes_selection_notify_event_t &event)
{
    if (event.selection != m_clipboard)
        return;
    ++m_generation;
    abandon();
    // A destroyed window or a closed client leaves the clipboard without an owner: empty, and
    // nothing of the old owner is waited for.
    if (event.subtype != XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER || event.owner == XCB_NONE) {
        deliverEmpty(false);
        return;
    }
    startRead(event.selection_timestamp, false);
}

void X11SelectionReader::Worker::readCurrentOwner(bool reread)
{
    const auto owner = xcbReply(xcb_get_selection_owner_reply, m_connection,
                                xcb_get_selection_owner(m_connection, m_clipboard));
    if (!owner || owner->owner == XCB_NONE) {
        deliverEmpty(reread);
        return;
    }
    startRead(XCB_CURRENT_TIME, reread);
}

void X11SelectionReader::Worker::startRead(xcb_timestamp_t time, bool reread)
{
    m_read = Read{};
    m_read.active = true;
    m_read.reread = reread;
    m_read.time = time;
    m_read.listingTargets = true;
    m_read.target = "TARGETS";
    m_read.targetAtom = m_targets;
    m_read.property = m_properties[size_t(m_nextProperty++ % propertyPoolSize)];
    m_read.deadline = Clock::now() + m_options.deadline;
    xcb_convert_selection(m_connection, m_window, m_clipboard, m_targets, m_read.property, time);
    xcb_flush(m_connection);
}

void X11SelectionReader::Worker::requestNext()
{
    if (m_read.pending.isEmpty()) {
        finish(std::nullopt);
        return;
    }
    m_read.listingTargets = false;
    m_read.incr = false;
    m_read.incrData.clear();
    m_read.target = m_read.pending.takeFirst();
    m_read.targetAtom = atom(m_read.target);
    m_read.property = m_properties[size_t(m_nextProperty++ % propertyPoolSize)];
    m_read.deadline = Clock::now() + m_options.deadline;
    xcb_convert_selection(m_connection, m_window, m_clipboard, m_read.targetAtom, m_read.property,
                          m_read.time);
    xcb_flush(m_connection);
}

void X11SelectionReader::Worker::onSelectionNotify(const xcb_selection_notify_event_t &event)
{
    const bool current = m_read.active && !m_read.incr && event.requestor == m_window
                         && event.selection == m_clipboard && event.target == m_read.targetAtom
                         && (event.property == XCB_NONE || event.property == m_read.property);
    if (!current) {
        // A late answer to an abandoned request: drop what it left on our window.
        if (event.requestor == m_window && event.property != XCB_NONE
            && event.property != m_read.property)
            xcb_delete_property(m_connection, m_window, event.property);
        return;
    }
    if (event.property == XCB_NONE) {
        if (m_read.listingTargets) {
            finish(QStringLiteral("the clipboard owner did not list its formats"));
            return;
        }
        // A refused format is one the owner does not have after all; a refused image is
        // kept empty, as one that came in another form.
        if (isImageTarget(m_read.target))
            m_read.data.append({m_read.target, QByteArray()});
        requestNext();
        return;
    }
    std::optional<Property> property = takeProperty(m_read.property);
    if (!property) {
        finish(QStringLiteral("the clipboard owner's answer could not be read"));
        return;
    }
    if (property->type == m_incr) {
        m_read.incr = true;
        m_read.deadline = Clock::now() + m_options.deadline;
        return;
    }
    received(std::move(property->bytes));
}

void X11SelectionReader::Worker::onPropertyNotify(const xcb_property_notify_event_t &event)
{
    if (!m_read.active || !m_read.incr || event.window != m_window || event.atom != m_read.property
        || event.state != XCB_PROPERTY_NEW_VALUE)
        return;
    std::optional<Property> chunk = takeProperty(m_read.property);
    if (!chunk) {
        finish(QStringLiteral("the clipboard owner's answer could not be read"));
        return;
    }
    m_read.deadline = Clock::now() + m_options.deadline;
    if (!chunk->bytes.isEmpty()) {
        m_read.incrData.append(chunk->bytes);
        return;
    }
    m_read.incr = false;
    received(std::exchange(m_read.incrData, {}));  // a zero-length chunk ends the transfer
}

void X11SelectionReader::Worker::received(QByteArray bytes)
{
    if (m_read.listingTargets) {
        std::vector<xcb_atom_t> atoms(size_t(bytes.size()) / sizeof(xcb_atom_t));
        std::memcpy(atoms.data(), bytes.constData(), atoms.size() * sizeof(xcb_atom_t));
        m_read.offered = atomNames(atoms);
        m_read.pending = selectionTargetsToRead(m_read.offered);
        requestNext();
        return;
    }
    keepSelectionData(m_read.target, std::move(bytes), m_read.pending, m_read.data);
    requestNext();
}

void X11SelectionReader::Worker::finish(std::optional<QString> error)
{
    SelectionSnapshot snapshot;
    snapshot.generation = m_generation;
    snapshot.reread = m_read.reread;
    snapshot.error = std::move(error);
    if (!snapshot.error) {
        snapshot.targets = std::move(m_read.offered);
        snapshot.data = std::move(m_read.data);
    }
    abandon();
    m_deliver(std::move(snapshot));
}

void X11SelectionReader::Worker::abandon()
{
    if (m_read.active && m_read.property != XCB_NONE) {
        xcb_delete_property(m_connection, m_window, m_read.property);
        xcb_flush(m_connection);
    }
    m_read = Read{};
}

void X11SelectionReader::Worker::deliverEmpty(bool reread)
{
    SelectionSnapshot snapshot;
    snapshot.generation = m_generation;
    snapshot.reread = reread;
    m_deliver(std::move(snapshot));
}

X11SelectionReader::X11SelectionReader(Options options, Deliver deliver)
    : m_worker(std::make_unique<Worker>(std::move(options), std::move(deliver)))
{
}

X11SelectionReader::~X11SelectionReader() = default;

void X11SelectionReader::readAgain()
{
    m_worker->readAgain();
}

}  // namespace ostrel
