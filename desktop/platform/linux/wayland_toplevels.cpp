#include "wayland_toplevels.h"

#include "core/ports/host_channel.h"
#include "core/support/logging.h"
#include "wayland_globals.h"

#include "wlr-foreign-toplevel-management-unstable-v1-client-protocol.h"

#include <QSocketNotifier>

#include <wayland-client.h>

#include <poll.h>

#include <algorithm>

namespace ostrel {

namespace {

// Version 3 adds a window's parent (ignored here) to what version 1 tells.
constexpr uint32_t highestVersion = 3;

void ignoreOutput(void *, zwlr_foreign_toplevel_handle_v1 *, wl_output *) {}
void ignoreParent(void *, zwlr_foreign_toplevel_handle_v1 *, zwlr_foreign_toplevel_handle_v1 *) {}

}  // namespace

std::unique_ptr<WaylandToplevels> WaylandToplevels::create(const QByteArray &display)
{
    std::unique_ptr<WaylandGlobals> globals;
    try {
        globals = std::make_unique<WaylandGlobals>(display);
    } catch (const HostChannelError &) {
        return nullptr;
    }
    const WaylandGlobals::Global found = globals->toplevelManager();
    if (found.name == 0)
        return nullptr;
    auto *manager = static_cast<zwlr_foreign_toplevel_manager_v1 *>(
        wl_registry_bind(globals->registry(), found.name, &zwlr_foreign_toplevel_manager_v1_interface,
                         std::min(found.version, highestVersion)));
    std::unique_ptr<WaylandToplevels> toplevels(new WaylandToplevels(std::move(globals), manager));
    // The windows there are come in answer to the bind.
    try {
        toplevels->m_globals->roundtrip();
    } catch (const HostChannelError &) {
        return nullptr;
    }
    return toplevels;
}

WaylandToplevels::WaylandToplevels(std::unique_ptr<WaylandGlobals> globals,
                                   zwlr_foreign_toplevel_manager_v1 *manager)
    : m_globals(std::move(globals)), m_manager(manager)
{
    static const zwlr_foreign_toplevel_manager_v1_listener listener{&WaylandToplevels::onToplevel,
                                                                    &WaylandToplevels::onFinished};
    zwlr_foreign_toplevel_manager_v1_add_listener(m_manager, &listener, this);
    m_news = new QSocketNotifier(wl_display_get_fd(m_globals->display()), QSocketNotifier::Read, this);
    connect(m_news, &QSocketNotifier::activated, this, [this] { takeInNews(); });
}

WaylandToplevels::~WaylandToplevels()
{
    release();
}

void WaylandToplevels::release()
{
    for (const std::unique_ptr<Toplevel> &toplevel : m_toplevels)
        zwlr_foreign_toplevel_handle_v1_destroy(toplevel->handle);
    m_toplevels.clear();
    if (m_manager)
        zwlr_foreign_toplevel_manager_v1_destroy(m_manager);
    m_manager = nullptr;
    if (m_news)
        m_news->setEnabled(false);
    m_globals.reset();  // flushes and disconnects
}

std::optional<QString> WaylandToplevels::activatedAppId()
{
    if (!takeInNews())
        return std::nullopt;
    const Toplevel *front = nullptr;
    for (const std::unique_ptr<Toplevel> &toplevel : m_toplevels)
        if (toplevel->activated && (!front || toplevel->activatedAt > front->activatedAt))
            front = toplevel.get();
    if (!front || front->appId.isEmpty())
        return std::nullopt;
    return front->appId;
}

bool WaylandToplevels::takeInNews()
{
    if (!m_globals)
        return false;
    wl_display *display = m_globals->display();
    // The pattern of libwayland for a reader that must not block: queued events first, then
    // one read of what the socket holds.
    bool broken = false;
    while (!broken && wl_display_prepare_read(display) != 0)
        broken = wl_display_dispatch_pending(display) < 0;
    if (!broken) {
        wl_display_flush(display);
        pollfd ready{wl_display_get_fd(display), POLLIN, 0};
        if (poll(&ready, 1, 0) > 0)
            broken = wl_display_read_events(display) < 0;
        else
            wl_display_cancel_read(display);
    }
    if (broken || wl_display_dispatch_pending(display) < 0)
        giveUp(QStringLiteral("the connection broke"));
    if (m_gone)
        release();  // here, not in a handler: libwayland is done with the objects
    return !m_gone;
}

void WaylandToplevels::giveUp(const QString &why)
{
    if (m_gone)
        return;
    m_gone = true;
    m_news->setEnabled(false);
    Logger::named(QStringLiteral("ClipboardInfo"))
        .warning(QStringLiteral("The compositor's window list is gone (") + why
                 + QStringLiteral("): the Wayland program in front is no longer known"));
}

void WaylandToplevels::onToplevel(void *data, zwlr_foreign_toplevel_manager_v1 *,
                                  zwlr_foreign_toplevel_handle_v1 *handle)
{
    static const zwlr_foreign_toplevel_handle_v1_listener listener{
        &WaylandToplevels::onTitle, &WaylandToplevels::onAppId, &ignoreOutput,
        &ignoreOutput,              &WaylandToplevels::onState, &WaylandToplevels::onDone,
        &WaylandToplevels::onClosed, &ignoreParent};
    auto *self = static_cast<WaylandToplevels *>(data);
    auto toplevel = std::make_unique<Toplevel>();
    toplevel->owner = self;
    toplevel->handle = handle;
    zwlr_foreign_toplevel_handle_v1_add_listener(handle, &listener, toplevel.get());
    self->m_toplevels.push_back(std::move(toplevel));
}

void WaylandToplevels::onFinished(void *data, zwlr_foreign_toplevel_manager_v1 *)
{
    // The compositor has destroyed the manager; its windows' handles stay ours to destroy.
    auto *self = static_cast<WaylandToplevels *>(data);
    zwlr_foreign_toplevel_manager_v1_destroy(self->m_manager);
    self->m_manager = nullptr;
    self->giveUp(QStringLiteral("the compositor ended it"));
}

void WaylandToplevels::onTitle(void *, zwlr_foreign_toplevel_handle_v1 *, const char *)
{
    // A window's title may hold what the user works on; it is not needed.
}

void WaylandToplevels::onAppId(void *data, zwlr_foreign_toplevel_handle_v1 *, const char *appId)
{
    static_cast<Toplevel *>(data)->pendingAppId = QString::fromUtf8(appId);
}

void WaylandToplevels::onState(void *data, zwlr_foreign_toplevel_handle_v1 *, wl_array *state)
{
    auto *toplevel = static_cast<Toplevel *>(data);
    const auto *entries = static_cast<const uint32_t *>(state->data);
    const size_t count = state->size / sizeof(uint32_t);
    toplevel->pendingActivated =
        std::find(entries, entries + count, uint32_t{ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_ACTIVATED})
        != entries + count;
}

void WaylandToplevels::onDone(void *data, zwlr_foreign_toplevel_handle_v1 *)
{
    auto *toplevel = static_cast<Toplevel *>(data);
    toplevel->appId = toplevel->pendingAppId;
    if (toplevel->pendingActivated && !toplevel->activated)
        toplevel->activatedAt = ++toplevel->owner->m_activations;
    toplevel->activated = toplevel->pendingActivated;
}

void WaylandToplevels::onClosed(void *data, zwlr_foreign_toplevel_handle_v1 *handle)
{
    auto *toplevel = static_cast<Toplevel *>(data);
    std::vector<std::unique_ptr<Toplevel>> &all = toplevel->owner->m_toplevels;
    zwlr_foreign_toplevel_handle_v1_destroy(handle);
    std::erase_if(all, [toplevel](const std::unique_ptr<Toplevel> &t) { return t.get() == toplevel; });
}

}  // namespace ostrel
