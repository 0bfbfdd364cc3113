#include "wayland_selection_reader.h"

#include "core/ports/host_channel.h"
#include "wayland_globals.h"

#include "wlr-data-control-unstable-v1-client-protocol.h"

#include <wayland-client.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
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

}  // namespace

class WaylandSelectionReader::Worker {
public:
    using Content = WaylandSelectionReader::Content;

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
            m_offer = std::move(content);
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
            snapshot.targets = m_currentTypes;
            QByteArrayList pending = selectionTargetsToRead(m_currentTypes);
            while (!pending.isEmpty()) {
                const QByteArray target = pending.takeFirst();
                keepSelectionData(target, fetch(target), pending, snapshot.data);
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

    // Makes the content the seat's selection, served from here until another takes it.
    void publish()
    {
        Content content;
        {
            const std::lock_guard lock(m_offerMutex);
            content = std::exchange(m_offer, {});
        }
        zwlr_data_control_source_v1 *source =
            zwlr_data_control_manager_v1_create_data_source(m_globals->dataControlManager());
        static const zwlr_data_control_source_v1_listener listener{&Worker::onSend,
                                                                  &Worker::onCancelled};
        zwlr_data_control_source_v1_add_listener(source, &listener, this);
        for (const auto &[type, bytes] : content)
            zwlr_data_control_source_v1_offer(source, type.constData());
        m_sources[source] = std::move(content);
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
        for (const auto &[type, bytes] : found->second) {
            if (type == mimeType) {
                self->writeAll(target.get(), bytes);
                return;
            }
        }
    }

    // The reading program gets the deadline too: one that does not read holds the thread
    // no longer than that.
    void writeAll(int fd, const QByteArray &bytes)
    {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        const Clock::time_point deadline = Clock::now() + m_options.deadline;
        qsizetype done = 0;
        while (done < bytes.size() && !m_stop) {
            const ssize_t count = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
            if (count > 0) {
                done += count;
                continue;
            }
            if (count < 0 && errno != EAGAIN && errno != EINTR)
                return;  // the reader has gone
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0)
                return;
            pollfd out{fd, POLLOUT, 0};
            ::poll(&out, 1, int(left.count()));
        }
    }

    static void onCancelled(void *data, zwlr_data_control_source_v1 *source)
    {
        auto *self = static_cast<Worker *>(data);
        self->m_sources.erase(source);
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
    Content m_offer;  // under m_offerMutex
    std::atomic<bool> m_offerWanted{false};
    std::unordered_map<zwlr_data_control_source_v1 *, Content> m_sources;  // ours, still served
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

}  // namespace ostrel
