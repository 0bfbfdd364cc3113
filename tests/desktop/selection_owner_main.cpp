// A CLIPBOARD owner that misbehaves on purpose, for the clipboard reader's tests. Offers one
// UTF8_STRING. Prints "ready" once it owns the clipboard and "answering" before each late answer.
//
//   selection_owner slow <ms> <text>   answers every request <ms> late
//   selection_owner never              never answers
//   selection_owner incr <bytes>       sends <bytes> of text through INCR
//   selection_owner die-mid-incr <bytes>  starts an INCR transfer and exits halfway
//   selection_owner marked <hint> <text>  also offers x-kde-passwordManagerHint holding <hint>
//   selection_owner offer <target>=<file>|<target>=- ...
//                                      offers those targets (instead of UTF8_STRING) and
//                                      answers each with the file's bytes, or refuses it (-)
//
// The text of incr is 'a' + (i % 26) at position i.

#include <xcb/xcb.h>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

xcb_connection_t *connection;
xcb_window_t window;
xcb_atom_t clipboard, targets, utf8, incr, hintAtom;

xcb_atom_t atom(const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t result = reply ? reply->atom : XCB_NONE;
    std::free(reply);
    return result;
}

struct Request {
    xcb_window_t requestor;
    xcb_atom_t target;
    xcb_atom_t property;
    xcb_timestamp_t time;
    Clock::time_point due;
};

struct Transfer {
    xcb_window_t requestor;
    xcb_atom_t property;
    size_t offset = 0;
    bool done = false;
};

constexpr size_t chunkSize = 64 * 1024;

std::string mode;
std::string text;
std::string hint;
size_t incrSize = 0;
std::vector<Transfer> transfers;

struct Offer {
    xcb_atom_t target;
    bool refuse;
    std::string bytes;
};
std::vector<Offer> offers;  // mode "offer"

std::string fileBytes(const char *path)
{
    std::string bytes;
    if (FILE *f = std::fopen(path, "rb")) {
        char buffer[65536];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
            bytes.append(buffer, n);
        std::fclose(f);
    }
    return bytes;
}

void notify(const Request &r, xcb_atom_t property)
{
    xcb_selection_notify_event_t event{};
    event.response_type = XCB_SELECTION_NOTIFY;
    event.time = r.time;
    event.requestor = r.requestor;
    event.selection = clipboard;
    event.target = r.target;
    event.property = property;
    xcb_send_event(connection, 0, r.requestor, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char *>(&event));
    xcb_flush(connection);
}

void answerOffer(const Request &r)
{
    if (r.target == targets) {
        std::vector<xcb_atom_t> offered{targets};
        for (const Offer &o : offers)
            offered.push_back(o.target);
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, r.requestor, r.property,
                            XCB_ATOM_ATOM, 32, uint32_t(offered.size()), offered.data());
        notify(r, r.property);
        return;
    }
    for (const Offer &o : offers) {
        if (o.target != r.target)
            continue;
        if (o.refuse)
            break;
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, r.requestor, r.property, o.target,
                            8, uint32_t(o.bytes.size()), o.bytes.data());
        notify(r, r.property);
        return;
    }
    notify(r, XCB_NONE);
}

void answer(const Request &r)
{
    if (mode == "offer") {
        answerOffer(r);
        return;
    }
    if (r.target == targets) {
        const xcb_atom_t offered[] = {targets, utf8, hintAtom};
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, r.requestor, r.property,
                            XCB_ATOM_ATOM, 32, mode == "marked" ? 3 : 2, offered);
        notify(r, r.property);
        return;
    }
    if (mode == "marked" && r.target == hintAtom) {
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, r.requestor, r.property, utf8, 8,
                            uint32_t(hint.size()), hint.data());
        notify(r, r.property);
        return;
    }
    if (r.target != utf8) {
        notify(r, XCB_NONE);
        return;
    }
    if (mode == "incr" || mode == "die-mid-incr") {
        // Property changes on the requestor's window tell us when it has taken each chunk.
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(connection, r.requestor, XCB_CW_EVENT_MASK, &mask);
        const uint32_t size = uint32_t(incrSize);
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, r.requestor, r.property, incr, 32,
                            1, &size);
        transfers.push_back({r.requestor, r.property});
        notify(r, r.property);
        return;
    }
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, r.requestor, r.property, utf8, 8,
                        uint32_t(text.size()), text.data());
    notify(r, r.property);
}

void sendChunk(Transfer &t)
{
    if (mode == "die-mid-incr" && t.offset >= incrSize / 2)
        _exit(0);  // the connection closes with the transfer half done
    const size_t length = std::min(chunkSize, incrSize - t.offset);
    std::string chunk(length, '\0');
    for (size_t i = 0; i < length; ++i)
        chunk[i] = char('a' + (t.offset + i) % 26);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, t.requestor, t.property, utf8, 8,
                        uint32_t(length), chunk.data());
    xcb_flush(connection);
    t.offset += length;
    if (length == 0)
        t.done = true;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 2)
        return 2;
    mode = argv[1];
    long delayMs = 0;
    if (mode == "slow" && argc >= 4) {
        delayMs = std::atol(argv[2]);
        text = argv[3];
    } else if (mode == "marked" && argc >= 4) {
        hint = argv[2];
        text = argv[3];
    } else if ((mode == "incr" || mode == "die-mid-incr") && argc >= 3) {
        incrSize = size_t(std::atoll(argv[2]));
    } else if (mode != "never" && mode != "offer") {
        return 2;
    }

    int screenNumber = 0;
    connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection))
        return 1;
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    window = xcb_generate_id(connection);
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
    clipboard = atom("CLIPBOARD");
    targets = atom("TARGETS");
    utf8 = atom("UTF8_STRING");
    incr = atom("INCR");
    hintAtom = atom("x-kde-passwordManagerHint");
    if (mode == "offer") {
        for (int i = 2; i < argc; ++i) {
            const char *equals = std::strchr(argv[i], '=');
            if (!equals)
                return 2;
            const std::string name(argv[i], size_t(equals - argv[i]));
            const bool refuse = std::strcmp(equals + 1, "-") == 0;
            offers.push_back({atom(name.c_str()), refuse, refuse ? std::string() : fileBytes(equals + 1)});
        }
    }

    // A server timestamp for taking the selection: the time of a property change of our own.
    const xcb_atom_t stamp = atom("OSTREL_TEST_STAMP");
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, stamp, XCB_ATOM_STRING, 8, 0,
                        "");
    xcb_flush(connection);
    xcb_timestamp_t now = XCB_CURRENT_TIME;
    while (xcb_generic_event_t *event = xcb_wait_for_event(connection)) {
        const bool found = (event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY;
        if (found)
            now = reinterpret_cast<xcb_property_notify_event_t *>(event)->time;
        std::free(event);
        if (found)
            break;
    }
    xcb_set_selection_owner(connection, window, clipboard, now);
    xcb_flush(connection);
    std::printf("ready\n");
    std::fflush(stdout);

    std::vector<Request> waiting;
    bool owner = true;
    for (;;) {
        while (xcb_generic_event_t *event = xcb_poll_for_event(connection)) {
            const uint8_t type = event->response_type & 0x7f;
            if (type == XCB_SELECTION_REQUEST) {
                const auto *e = reinterpret_cast<xcb_selection_request_event_t *>(event);
                Request r{e->requestor, e->target,
                          e->property == XCB_NONE ? e->target : e->property, e->time,
                          Clock::now() + std::chrono::milliseconds(delayMs)};
                if (mode == "slow")
                    waiting.push_back(r);
                else if (mode != "never")
                    answer(r);
            } else if (type == XCB_SELECTION_CLEAR) {
                owner = false;
            } else if (type == XCB_PROPERTY_NOTIFY) {
                const auto *e = reinterpret_cast<xcb_property_notify_event_t *>(event);
                for (Transfer &t : transfers)
                    if (!t.done && e->window == t.requestor && e->atom == t.property
                        && e->state == XCB_PROPERTY_DELETE)
                        sendChunk(t);
            }
            std::free(event);
        }
        if (xcb_connection_has_error(connection))
            return 1;
        // Late answers go out even after another program took the clipboard.
        for (auto it = waiting.begin(); it != waiting.end();) {
            if (Clock::now() >= it->due) {
                std::printf("answering\n");
                std::fflush(stdout);
                answer(*it);
                it = waiting.erase(it);
            } else {
                ++it;
            }
        }
        if (!owner && waiting.empty() && mode == "slow")
            return 0;
        pollfd fd{xcb_get_file_descriptor(connection), POLLIN, 0};
        ::poll(&fd, 1, waiting.empty() ? 1000 : 20);
    }
}
