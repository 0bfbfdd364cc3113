#include "wayland_selection_reader.h"

#include "core/clipboard/qt_clipboard_access.h"
#include "core/ports/host_channel.h"
#include "core/records/clipboard_state.h"
#include "core/records/image_format.h"
#include "wayland_globals.h"

#include "wlr-data-control-unstable-v1-client-protocol.h"

#include <QFile>
#include <QFileInfo>

#include <wayland-client.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <cerrno>
#include <stdexcept>
#include <thread>
#include <unordered_map>

namespace ostrel {

namespace {

using Clock = std::chrono::steady_clock;

// A failed read, with the reason the capture logs.
class ReadFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Fd {
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    int get() const { return m_fd; }
    void reset()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd;
};

// The mime types of the image file's format: the one its name gives where its first bytes
// agree (heic and heif begin alike), else the first whose bytes they are; none for a file that
// is no image.
QByteArrayList imageFileTypes(int fd, const QString &path)
{
    char head[32];
    const ssize_t count = ::pread(fd, head, sizeof head, 0);
    if (count <= 0)
        return {};
    const QByteArray bytes(head, count);
    QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"jpeg")
        suffix = QStringLiteral("jpg");
    std::optional<ImageFormat> found;
    for (const ImageFormat format : captureImageFormats) {
        if (!holdsImageOf(format, bytes))
            continue;
        if (!found || imageExtension(format) == suffix)
            found = format;
    }
    if (!found && holdsImageOf(ImageFormat::ico, bytes))
        found = ImageFormat::ico;
    QByteArrayList types;
    if (found) {
        for (const QString &type : mimeTypesFor(*found))
            types << type.toUtf8();
    }
    return types;
}

}  // namespace

class WaylandSelectionReader::Worker {
public:
    using Content = WaylandSelectionReader::Content;

private:
    // What offer() or offerFile() asked for last.
    struct Pending {
        Content content;
        QString filePath;  // an image file instead, when not empty
    };
    // A selection of ours: the content, or an open image file and its mime types.
    struct Served {
        Content content;
        std::unique_ptr<Fd> file;
        QByteArrayList fileTypes;
    };

public:

    Worker(Options options, Deliver deliver, std::unique_ptr<WaylandGlobals> globals)
        : m_options(std::move(options)),
          m_deliver(std::move(deliver)),
          m_globals(std::move(globals)),
          m_wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
    {
        if (m_wake.get() < 0)
            throw HostChannelError("no event descriptor for the Wayland clipboard reader");
        m_device = zwlr_data_control_manager_v1_get_data_device(m_globals->dataControlManager(),
                                                                m_globals->seat());
        static const zwlr_data_control_device_v1_listener listener{
            &Worker::onDataOffer, &Worker::onSelection, &Worker::onFinished};
        zwlr_data_control_device_v1_add_listener(m_device, &listener, this);
        m_globals->roundtrip();  // the selection as it is now
        m_thread = std::thread([this] { run(); });
    }

    ~Worker()
    {
        m_stop = true;
        wake();
        m_thread.join();
        for (auto &[offer, types] : m_announced)
            zwlr_data_control_offer_v1_destroy(offer);
        for (auto &[source, content] : m_sources)
            zwlr_data_control_source_v1_destroy(source);
        if (m_current)
            zwlr_data_control_offer_v1_destroy(m_current);
        if (m_device)
            zwlr_data_control_device_v1_destroy(m_device);
    }

    void read(quint64 generation)
    {
        m_generation = generation;
        m_wanted = true;
        wake();
    }

    void offer(WaylandSelectionReader::Content content)
    {
        {
            const std::lock_guard lock(m_offerMutex);
            m_offer = Pending{std::move(content), {}};
        }
        m_offerWanted = true;
        wake();
    }

    void offerFile(QString path)
    {
        {
            const std::lock_guard lock(m_offerMutex);
            m_offer = Pending{{}, std::move(path)};
        }
        m_offerWanted = true;
        wake();
    }

private:
    void wake()
    {
        const quint64 one = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_wake.get(), &one, sizeof one);
    }

    void run()
    {
        wl_display *display = m_globals->display();
        while (!m_stop) {
            pollfd fds[2] = {{m_wake.get(), POLLIN, 0}, {-1, POLLIN, 0}};
            bool reading = false;
            if (!m_broken) {
                while (wl_display_prepare_read(display) != 0)
                    wl_display_dispatch_pending(display);
                wl_display_flush(display);
                fds[1].fd = wl_display_get_fd(display);
                reading = true;
            }
            const int ready = ::poll(fds, reading ? 2 : 1, -1);
            if (reading) {
                if (ready > 0 && (fds[1].revents & POLLIN)) {
                    if (wl_display_read_events(display) < 0)
                        m_broken = true;
                } else {
                    wl_display_cancel_read(display);
                }
                if (fds[1].revents & (POLLERR | POLLHUP))
                    m_broken = true;
                if (!m_broken && wl_display_dispatch_pending(display) < 0)
                    m_broken = true;
            }
            if (fds[0].revents & POLLIN) {
                quint64 count = 0;
                [[maybe_unused]] const ssize_t got = ::read(m_wake.get(), &count, sizeof count);
            }
            if (!m_stop && !m_broken && m_offerWanted.exchange(false))
                publish();
            if (!m_stop && m_wanted.exchange(false))
                m_deliver(readSelection(m_generation));
        }
    }

    SelectionSnapshot readSelection(quint64 generation)
    {
        SelectionSnapshot snapshot;
        snapshot.generation = generation;
        try {
            if (m_broken)
                throw ReadFailure("the connection to the Wayland compositor has ended");
            // What the compositor has said up to now: the copy that made XWayland's owner
            // change is announced before that change.
            if (wl_display_roundtrip(m_globals->display()) < 0) {
                m_broken = true;
                throw ReadFailure("the connection to the Wayland compositor has ended");
            }
            if (!m_current)
                return snapshot;  // an empty clipboard
            // Our own selection is read from here: asked through the compositor, its bytes
            // would wait for this very thread, which is reading.
            const auto own = m_own ? m_sources.find(m_own) : m_sources.end();
            snapshot.targets = m_currentTypes;
            QByteArrayList pending = selectionTargetsToRead(m_currentTypes);
            while (!pending.isEmpty()) {
                const QByteArray target = pending.takeFirst();
                keepSelectionData(target,
                                  own != m_sources.end() ? ownBytes(own->second, target)
                                                         : fetch(target),
                                  pending, snapshot.data);
            }
        } catch (const ReadFailure &e) {
            snapshot.error = QString::fromUtf8(e.what());
            snapshot.targets.clear();
            snapshot.data.clear();
        }
        return snapshot;
    }

    QByteArray fetch(const QByteArray &target)
    {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0)
            throw ReadFailure("no pipe for the Wayland clipboard");
        const Fd readEnd(ends[0]);
        Fd writeEnd(ends[1]);
        zwlr_data_control_offer_v1_receive(m_current, target.constData(), writeEnd.get());
        if (wl_display_flush(m_globals->display()) < 0 && errno != EAGAIN) {
            m_broken = true;
            throw ReadFailure("the connection to the Wayland compositor has ended");
        }
        writeEnd.reset();  // the owner holds the only writing end now: its close ends the data

        const Clock::time_point deadline = Clock::now() + m_options.deadline;
        QByteArray bytes;
        char buffer[65536];
        for (;;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0 || m_stop)
                throw ReadFailure("the Wayland clipboard owner did not deliver " + target.toStdString()
                                  + " in time");
            pollfd fd{readEnd.get(), POLLIN, 0};
            if (::poll(&fd, 1, int(left.count())) <= 0)
                continue;
            const ssize_t count = ::read(readEnd.get(), buffer, sizeof buffer);
            if (count == 0)
                return bytes;
            if (count < 0) {
                if (errno == EINTR || errno == EAGAIN)
                    continue;
                throw ReadFailure("the Wayland clipboard could not be read");
            }
            bytes.append(buffer, count);
        }
    }

    QByteArray ownBytes(const Served &served, const QByteArray &target) const
    {
        if (!served.file) {
            for (const auto &[type, bytes] : served.content) {
                if (type == target)
                    return bytes;
            }
            return {};
        }
        if (!served.fileTypes.contains(target))
            return {};
        QByteArray bytes;
        char buffer[65536];
        for (off_t offset = 0;;) {
            const ssize_t count = ::pread(served.file->get(), buffer, sizeof buffer, offset);
            if (count < 0 && errno == EINTR)
                continue;
            if (count < 0)
                throw ReadFailure("the image offered on the Wayland clipboard could not be read");
            if (count == 0)
                return bytes;
            bytes.append(buffer, count);
            offset += count;
        }
    }

    // Makes the content the seat's selection, served from here until another takes it.
    void publish()
    {
        Pending pending;
        {
            const std::lock_guard lock(m_offerMutex);
            pending = std::exchange(m_offer, {});
        }
        Served served;
        QByteArrayList types;
        if (!pending.filePath.isEmpty()) {
            auto file = std::make_unique<Fd>(
                ::open(QFile::encodeName(pending.filePath).constData(), O_RDONLY | O_CLOEXEC));
            if (file->get() < 0)
                return;
            types = served.fileTypes = imageFileTypes(file->get(), pending.filePath);
            if (types.isEmpty())
                return;
            served.file = std::move(file);
        } else {
            for (const auto &[type, bytes] : pending.content)
                types << type;
            served.content = std::move(pending.content);
        }
        zwlr_data_control_source_v1 *source =
            zwlr_data_control_manager_v1_create_data_source(m_globals->dataControlManager());
        static const zwlr_data_control_source_v1_listener listener{&Worker::onSend,
                                                                  &Worker::onCancelled};
        zwlr_data_control_source_v1_add_listener(source, &listener, this);
        for (const QByteArray &type : types)
            zwlr_data_control_source_v1_offer(source, type.constData());
        m_sources[source] = std::move(served);
        m_own = source;
        zwlr_data_control_device_v1_set_selection(m_device, source);
        wl_display_flush(m_globals->display());
    }

    static void onSend(void *data, zwlr_data_control_source_v1 *source, const char *mimeType,
                       int32_t fd)
    {
        auto *self = static_cast<Worker *>(data);
        const Fd target(fd);
        const auto found = self->m_sources.find(source);
        if (found == self->m_sources.end())
            return;
        const Served &served = found->second;
        ::fcntl(target.get(), F_SETFL, ::fcntl(target.get(), F_GETFL) | O_NONBLOCK);
        if (served.file) {
            if (served.fileTypes.contains(QByteArray(mimeType)))
                self->writeFile(target.get(), served.file->get());
            return;
        }
        for (const auto &[type, bytes] : served.content) {
            if (type == mimeType) {
                self->writeAll(target.get(), bytes.constData(), bytes.size());
                return;
            }
        }
    }

    // The reading program gets the deadline too: one that stops reading holds the thread no
    // longer than that. False once the reader has gone or stopped.
    bool writeAll(int fd, const char *data, qsizetype size)
    {
        Clock::time_point deadline = Clock::now() + m_options.deadline;
        qsizetype done = 0;
        while (done < size && !m_stop) {
            const ssize_t count = ::write(fd, data + done, size_t(size - done));
            if (count > 0) {
                done += count;
                deadline = Clock::now() + m_options.deadline;
                continue;
            }
            if (count < 0 && errno != EAGAIN && errno != EINTR)
                return false;  // the reader has gone
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0)
                return false;
            pollfd out{fd, POLLOUT, 0};
            ::poll(&out, 1, int(left.count()));
        }
        return done == size;
    }

    // The file from its start, a piece at a time (each program that asks gets all of it).
    void writeFile(int fd, int file)
    {
        char buffer[65536];
        for (off_t offset = 0;;) {
            const ssize_t count = ::pread(file, buffer, sizeof buffer, offset);
            if (count < 0 && errno == EINTR)
                continue;
            if (count <= 0 || !writeAll(fd, buffer, count))
                return;
            offset += count;
        }
    }

    static void onCancelled(void *data, zwlr_data_control_source_v1 *source)
    {
        auto *self = static_cast<Worker *>(data);
        self->m_sources.erase(source);
        if (self->m_own == source)
            self->m_own = nullptr;
        zwlr_data_control_source_v1_destroy(source);
    }

    static void onDataOffer(void *data, zwlr_data_control_device_v1 *,
                            zwlr_data_control_offer_v1 *offer)
    {
        auto *self = static_cast<Worker *>(data);
        self->m_announced[offer] = {};
        static const zwlr_data_control_offer_v1_listener listener{&Worker::onOfferType};
        zwlr_data_control_offer_v1_add_listener(offer, &listener, self);
    }

    static void onOfferType(void *data, zwlr_data_control_offer_v1 *offer, const char *mimeType)
    {
        auto *self = static_cast<Worker *>(data);
        if (const auto found = self->m_announced.find(offer); found != self->m_announced.end())
            found->second.append(QByteArray(mimeType));
    }

    static void onSelection(void *data, zwlr_data_control_device_v1 *,
                            zwlr_data_control_offer_v1 *offer)
    {
        auto *self = static_cast<Worker *>(data);
        // The offer before is over; so is any other announced but not made the selection.
        if (self->m_current && self->m_current != offer)
            zwlr_data_control_offer_v1_destroy(self->m_current);
        self->m_current = offer;
        self->m_currentTypes.clear();
        for (auto &[announced, types] : self->m_announced) {
            if (announced == offer)
                self->m_currentTypes = std::move(types);
            else
                zwlr_data_control_offer_v1_destroy(announced);
        }
        self->m_announced.clear();
    }

    static void onFinished(void *data, zwlr_data_control_device_v1 *device)
    {
        // The seat has gone: the device is ours to destroy, and there is nothing to read.
        auto *self = static_cast<Worker *>(data);
        zwlr_data_control_device_v1_destroy(device);
        self->m_device = nullptr;
        self->m_broken = true;
    }

    const Options m_options;
    const Deliver m_deliver;
    std::unique_ptr<WaylandGlobals> m_globals;
    Fd m_wake;
    zwlr_data_control_device_v1 *m_device = nullptr;
    std::unordered_map<zwlr_data_control_offer_v1 *, QByteArrayList> m_announced;
    zwlr_data_control_offer_v1 *m_current = nullptr;
    QByteArrayList m_currentTypes;
    bool m_broken = false;  // the reader's thread only
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_wanted{false};
    std::mutex m_offerMutex;
    Pending m_offer;  // under m_offerMutex
    std::atomic<bool> m_offerWanted{false};
    std::unordered_map<zwlr_data_control_source_v1 *, Served> m_sources;  // ours, still served
    zwlr_data_control_source_v1 *m_own = nullptr;  // the seat's selection while it is ours
    std::atomic<quint64> m_generation{0};
    std::thread m_thread;  // last: starts once the rest is in place
};

std::unique_ptr<WaylandSelectionReader> WaylandSelectionReader::create(Options options,
                                                                       Deliver deliver)
{
    std::unique_ptr<WaylandGlobals> globals;
    try {
        globals = std::make_unique<WaylandGlobals>(options.display);
        if (!globals->dataControlManager() || !globals->seat())
            return nullptr;
        return std::unique_ptr<WaylandSelectionReader>(new WaylandSelectionReader(
            std::make_unique<Worker>(std::move(options), std::move(deliver), std::move(globals))));
    } catch (const HostChannelError &) {
        return nullptr;
    }
}

WaylandSelectionReader::WaylandSelectionReader(std::unique_ptr<Worker> worker)
    : m_worker(std::move(worker))
{
}

WaylandSelectionReader::~WaylandSelectionReader() = default;

void WaylandSelectionReader::read(quint64 generation)
{
    m_worker->read(generation);
}

void WaylandSelectionReader::offer(Content content)
{
    m_worker->offer(std::move(content));
}

void WaylandSelectionReader::offerFile(QString path)
{
    m_worker->offerFile(std::move(path));
}

}  // namespace ostrel
