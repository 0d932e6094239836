/*
 * Offers typed blocks of bytes as the X CLIPBOARD, from an xcb connection and an event thread of
 * its own. Own leaves the offers under the lock, writes a byte to a pipe and waits; the thread
 * wakes, gets a time stamp from the server, takes the selection with it and reports the outcome
 * through the condition variable. The thread then answers paste requests, in one property or, for
 * big targets, in pieces paced by the requestor's deletions. Open fills in the window, the atoms
 * and the size limit before it starts the thread, because those fields are read without the lock.
 */
#include "platform/backend/X11Selection.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace backend {

namespace {

// Larger targets go in pieces of this size at most (the INCR protocol), so no request outgrows the server's limit.
constexpr std::size_t kPieceBytes = 256 * 1024;
constexpr auto kOwnWait = std::chrono::seconds(2);
constexpr char kOwnSignal = 'o';
constexpr char kQuitSignal = 'q';
enum class OwnResult { Waiting, Owned, Refused };

// Asks the server and waits for the reply; the 0 lets it create a name it does not know yet. No
// reply, as on a dead connection, gives XCB_NONE, which the callers take as failure.
xcb_atom_t InternAtom(xcb_connection_t* conn, const std::string& name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        conn, xcb_intern_atom(conn, 0, static_cast<std::uint16_t>(name.size()), name.c_str()), nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : XCB_NONE;
    std::free(reply);
    return atom;
}

// The bytes are shared and constant, so a Transfer can copy an Offer and go on reading them after
// the list of offers has been cleared or replaced.
struct Offer {
    xcb_atom_t type = XCB_NONE;
    std::shared_ptr<const std::vector<BYTE>> bytes;
};

// A large target handed over piece by piece as the requestor deletes each piece.
struct Transfer {
    xcb_window_t requestor = XCB_NONE;
    xcb_atom_t property = XCB_NONE;
    Offer offer;
    std::size_t sent = 0;
};

}  // namespace

struct X11Selection::Impl {
    xcb_connection_t* conn = nullptr;
    xcb_window_t window = XCB_NONE;
    xcb_atom_t clipboard = XCB_NONE;
    xcb_atom_t targets = XCB_NONE;
    xcb_atom_t timestamp = XCB_NONE;
    xcb_atom_t incr = XCB_NONE;
    std::size_t largestProperty = 0;
    int wake[2] = {-1, -1};
    std::thread thread;
    // Atomic because the thread sets it while Owns reads it without the lock.
    std::atomic<bool> owns{false};
    std::atomic<bool> connected{true};

    std::mutex lock;
    std::condition_variable answered;
    std::vector<Offer> pending;  // guarded by lock
    OwnResult result = OwnResult::Waiting;  // guarded by lock

    // The thread's own.
    std::vector<Offer> offers;
    xcb_timestamp_t ownedSince = XCB_CURRENT_TIME;
    bool awaitingTime = false;
    std::vector<Transfer> transfers;

    ~Impl();
    void Run();
    bool Signalled();
    void Handle(const xcb_generic_event_t& event);
    void AskForTime();
    void TakeOwnership(xcb_timestamp_t time);
    void Report(OwnResult outcome);
    void AnswerRequest(const xcb_selection_request_event_t& request);
    bool Answer(xcb_window_t requestor, xcb_atom_t property, xcb_atom_t target);
    void StartTransfer(xcb_window_t requestor, xcb_atom_t property, const Offer& offer);
    void ContinueTransfer(xcb_window_t requestor, xcb_atom_t property);
    void EndTransfers(xcb_window_t requestor);
    void WatchRequestor(xcb_window_t requestor, bool watch);
};

// The order matters: the thread polls both the pipe and the connection, so it must have ended
// before either is closed. When Open gives up early there is no thread, and the pipe ends may
// still be -1. A thread that ended by itself after a connection error still has to be joined.
X11Selection::Impl::~Impl()
{
    if (thread.joinable()) {
        const ssize_t written = write(wake[1], &kQuitSignal, 1);
        (void)written;
        thread.join();
    }
    for (int fd : wake)
        if (fd >= 0)
            close(fd);
    if (conn != nullptr)
        xcb_disconnect(conn);
}

void X11Selection::Impl::Run()
{
    for (;;) {
        // Drain before polling: waiting for a reply, as TakeOwnership does, can pull events off
        // the socket into xcb's own queue, and poll would not wake for those.
        while (xcb_generic_event_t* event = xcb_poll_for_event(conn)) {
            Handle(*event);
            std::free(event);
        }
        // Requests made while handling events or a signal sit in xcb's buffer until this flush;
        // without it the thread could sleep on an answer nobody has sent.
        xcb_flush(conn);
        if (xcb_connection_has_error(conn) != 0) {
            owns = false;
            connected = false;
            // Releases a caller waiting in Own at once instead of letting it run out its two
            // seconds.
            Report(OwnResult::Refused);
            return;
        }
        pollfd fds[2] = {{xcb_get_file_descriptor(conn), POLLIN, 0}, {wake[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0)
            continue;
        if ((fds[1].revents & POLLIN) != 0 && !Signalled())
            return;
    }
}

// False when the owner asked the thread to end.
bool X11Selection::Impl::Signalled()
{
    char signal = 0;
    // The read end does not block, so the loop empties the pipe and stops when read finds nothing
    // more.
    while (read(wake[0], &signal, 1) == 1) {
        if (signal == kQuitSignal)
            return false;
        if (signal == kOwnSignal)
            AskForTime();
    }
    return true;
}

// The server's time for taking the selection comes with a property change on our own window.
void X11Selection::Impl::AskForTime()
{
    {
        std::lock_guard<std::mutex> guard(lock);
        offers = std::move(pending);
        pending.clear();
    }
    // Appending no data leaves the property's value alone but still raises a PropertyNotify with
    // the server's time, which Handle passes to TakeOwnership.
    xcb_change_property(conn, XCB_PROP_MODE_APPEND, window, timestamp, XCB_ATOM_INTEGER, 32, 0, nullptr);
    awaitingTime = true;
}

void X11Selection::Impl::TakeOwnership(xcb_timestamp_t time)
{
    awaitingTime = false;
    ownedSince = time;
    xcb_set_selection_owner(conn, window, clipboard, time);
    // Setting the owner has no reply, and the server silently ignores a time older than the last
    // change of owner. Asking who owns the selection now is how the outcome is learned.
    xcb_get_selection_owner_reply_t* reply =
        xcb_get_selection_owner_reply(conn, xcb_get_selection_owner(conn, clipboard), nullptr);
    owns = reply != nullptr && reply->owner == window;
    std::free(reply);
    Report(owns ? OwnResult::Owned : OwnResult::Refused);
}

void X11Selection::Impl::Report(OwnResult outcome)
{
    {
        std::lock_guard<std::mutex> guard(lock);
        // Written under the lock so that a waiter cannot miss the change between testing its
        // condition and going to sleep.
        result = outcome;
    }
    answered.notify_all();
}

void X11Selection::Impl::Handle(const xcb_generic_event_t& event)
{
    // The top bit only marks events sent by a client, so it is masked off before the type is
    // compared.
    switch (event.response_type & 0x7f) {
    case XCB_PROPERTY_NOTIFY: {
        const auto& e = reinterpret_cast<const xcb_property_notify_event_t&>(event);
        // Only the first change after AskForTime supplies a time; later ones find awaitingTime
        // false. On a requestor's window our own writes raise events too, so only deletions may
        // move a transfer on.
        if (e.window == window && awaitingTime)
            TakeOwnership(e.time);
        else if (e.window != window && e.state == XCB_PROPERTY_DELETE)
            ContinueTransfer(e.window, e.atom);
        return;
    }
    case XCB_SELECTION_REQUEST:
        AnswerRequest(reinterpret_cast<const xcb_selection_request_event_t&>(event));
        return;
    case XCB_SELECTION_CLEAR:
        // Another program took the clipboard: what we offered is no longer asked for.
        owns = false;
        offers.clear();
        return;
    case XCB_DESTROY_NOTIFY:
        EndTransfers(reinterpret_cast<const xcb_destroy_notify_event_t&>(event).window);
        return;
    default:
        return;  // errors of requests to requestors that went away meanwhile, and the rest
    }
}

void X11Selection::Impl::AnswerRequest(const xcb_selection_request_event_t& request)
{
    // Old clients name no property: the target's name is the property then.
    const xcb_atom_t property = request.property == XCB_NONE ? request.target : request.property;
    xcb_selection_notify_event_t notify{};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = request.time;
    notify.requestor = request.requestor;
    notify.selection = request.selection;
    notify.target = request.target;
    // A notify without a property tells the requestor it was refused. It stays so unless Answer
    // has written the data or announced a transfer, which must come before the notify.
    notify.property = XCB_NONE;
    if (owns && request.selection == clipboard && Answer(request.requestor, property, request.target))
        notify.property = property;
    xcb_send_event(conn, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&notify));
}

bool X11Selection::Impl::Answer(xcb_window_t requestor, xcb_atom_t property, xcb_atom_t target)
{
    if (target == targets) {
        std::vector<xcb_atom_t> list{targets, timestamp};
        for (const Offer& offer : offers)
            list.push_back(offer.type);
        // In format 32 the length counts elements, not bytes: two offers give a list of 4 atoms.
        xcb_change_property(conn, XCB_PROP_MODE_REPLACE, requestor, property, XCB_ATOM_ATOM, 32,
                            static_cast<std::uint32_t>(list.size()), list.data());
        return true;
    }
    if (target == timestamp) {
        xcb_change_property(conn, XCB_PROP_MODE_REPLACE, requestor, property, XCB_ATOM_INTEGER, 32, 1, &ownedSince);
        return true;
    }
    const auto offer = std::find_if(offers.begin(), offers.end(), [&](const Offer& o) { return o.type == target; });
    if (offer == offers.end())
        return false;
    // With a limit of 262144 bytes, a target of exactly that size still goes in one property; one
    // byte more starts a transfer.
    if (offer->bytes->size() > largestProperty) {
        StartTransfer(requestor, property, *offer);
        return true;
    }
    xcb_change_property(conn, XCB_PROP_MODE_REPLACE, requestor, property, offer->type, 8,
                        static_cast<std::uint32_t>(offer->bytes->size()), offer->bytes->data());
    return true;
}

void X11Selection::Impl::StartTransfer(xcb_window_t requestor, xcb_atom_t property, const Offer& offer)
{
    // The old transfer has to end first, since EndTransfers stops watching the window. The watch
    // must be on before the announcement is written, or its deletion could go unseen and the
    // transfer would never move.
    EndTransfers(requestor);
    WatchRequestor(requestor, true);
    const auto size = static_cast<std::uint32_t>(offer.bytes->size());
    xcb_change_property(conn, XCB_PROP_MODE_REPLACE, requestor, property, incr, 32, 1, &size);
    transfers.push_back({requestor, property, offer, 0});
}

// The requestor deleted the last piece (or the announcement): the next follows, and an empty one ends it.
void X11Selection::Impl::ContinueTransfer(xcb_window_t requestor, xcb_atom_t property)
{
    const auto transfer = std::find_if(transfers.begin(), transfers.end(), [&](const Transfer& t) {
        return t.requestor == requestor && t.property == property;
    });
    if (transfer == transfers.end())
        return;
    const std::vector<BYTE>& bytes = *transfer->offer.bytes;
    // For 600000 bytes and a limit of 262144 the pieces are 262144, 262144, 75712 and then 0. The
    // empty one is written too, as the requestor's sign that the data is complete.
    const std::size_t piece = std::min(largestProperty, bytes.size() - transfer->sent);
    xcb_change_property(conn, XCB_PROP_MODE_REPLACE, requestor, property, transfer->offer.type, 8,
                        static_cast<std::uint32_t>(piece), bytes.data() + transfer->sent);
    transfer->sent += piece;
    // This erases the transfer that the iterator and the bytes reference point into, so neither
    // may be used afterwards.
    if (piece == 0)
        EndTransfers(requestor);
}

void X11Selection::Impl::EndTransfers(xcb_window_t requestor)
{
    const auto ended = std::remove_if(transfers.begin(), transfers.end(),
                                      [&](const Transfer& t) { return t.requestor == requestor; });
    // With nothing removed the event mask is left as it is. StartTransfer relies on this call
    // being harmless for a new requestor.
    if (ended == transfers.end())
        return;
    transfers.erase(ended, transfers.end());
    WatchRequestor(requestor, false);
}

void X11Selection::Impl::WatchRequestor(xcb_window_t requestor, bool watch)
{
    // Property changes report the deletions and structure events the window's destruction. Event
    // masks are kept per client, so this does not disturb what the requestor itself listens for.
    const std::uint32_t mask = watch ? XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY : 0;
    xcb_change_window_attributes(conn, requestor, XCB_CW_EVENT_MASK, &mask);
}

X11Selection::X11Selection() : impl_(std::make_unique<Impl>()) {}

X11Selection::~X11Selection() = default;

std::unique_ptr<X11Selection> X11Selection::Open()
{
    int screenNumber = 0;
    xcb_connection_t* conn = xcb_connect(nullptr, &screenNumber);
    // xcb_connect returns an object even when it fails, and that object has to be released as
    // well.
    if (xcb_connection_has_error(conn) != 0) {
        xcb_disconnect(conn);
        return nullptr;
    }
    // From here on an early return leaves the cleanup to the Impl destructor.
    std::unique_ptr<X11Selection> selection(new X11Selection);
    Impl& im = *selection->impl_;
    im.conn = conn;
    xcb_screen_iterator_t screen = xcb_setup_roots_iterator(xcb_get_setup(conn));
    // The display name picks the screen: ":0.1" gives number 1, so the iterator moves one step.
    for (int i = 0; i < screenNumber && screen.rem > 0; ++i)
        xcb_screen_next(&screen);
    if (screen.rem == 0 || pipe2(im.wake, O_CLOEXEC | O_NONBLOCK) != 0)
        return nullptr;
    im.window = xcb_generate_id(conn);
    // Without this mask the window would get no PropertyNotify, and AskForTime would never be
    // answered. The window is never mapped.
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(conn, XCB_COPY_FROM_PARENT, im.window, screen.data->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
    im.clipboard = InternAtom(conn, "CLIPBOARD");
    im.targets = InternAtom(conn, "TARGETS");
    im.timestamp = InternAtom(conn, "TIMESTAMP");
    im.incr = InternAtom(conn, "INCR");
    // A request's length counts four-byte units; half of the largest leaves room for the rest of the request.
    // Larger targets go in pieces even where the server takes more, as most programs hand them over.
    im.largestProperty = std::min(kPieceBytes, static_cast<std::size_t>(xcb_get_maximum_request_length(conn)) * 2);
    if (im.clipboard == XCB_NONE || im.targets == XCB_NONE || im.timestamp == XCB_NONE || im.incr == XCB_NONE)
        return nullptr;
    // The reference stays good when the unique_ptr is returned, because the Impl lives on the heap
    // and its destructor joins the thread.
    im.thread = std::thread([&im] { im.Run(); });
    return selection;
}

bool X11Selection::Own(std::vector<SelectionTarget> targets)
{
    Impl& im = *impl_;
    if (!im.connected)
        return false;
    std::vector<Offer> offers;
    for (SelectionTarget& target : targets) {
        const xcb_atom_t type = InternAtom(im.conn, target.type);
        // The names are resolved before anything is handed over, so a failure here leaves the
        // current offers in place.
        if (type == XCB_NONE)
            return false;
        offers.push_back({type, std::make_shared<const std::vector<BYTE>>(std::move(target.bytes))});
    }
    std::unique_lock<std::mutex> guard(im.lock);
    im.pending = std::move(offers);
    // Reset before the signal goes out, so that the answer to an earlier call is not taken for
    // this one. The lock is held until wait_for releases it, which keeps the thread from
    // collecting the offers too early.
    im.result = OwnResult::Waiting;
    if (write(im.wake[1], &kOwnSignal, 1) != 1)
        return false;
    im.answered.wait_for(guard, kOwnWait, [&] { return im.result != OwnResult::Waiting; });
    return im.result == OwnResult::Owned;
}

bool X11Selection::Owns() const { return impl_->owns; }

}  // namespace backend
