/*
 * Reads, sets and watches the Wayland clipboard without a focused window, through whichever of two
 * data-control protocols the compositor offers. connect finds the globals and hands the connection
 * to a ControlSession, which owns it from then on. Events reach the session from Qt's event loop
 * through a notifier, or from serveUntil while items or set waits; both run the same static
 * callbacks, which keep the offers, sources and change count up to date. Those waits also go on
 * sending our own data to readers, and patienceMS bounds them.
 */
#include "quorlin/platform/linux/DataControlPasteboard.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <list>
#include <map>
#include <utility>

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QSocketNotifier>

#include <wayland-client.h>

#include "ext-data-control-v1-client-protocol.h"
#include "wlr-data-control-unstable-v1-client-protocol.h"

namespace quorlin {

namespace {

using Clock = std::chrono::steady_clock;

// The most bytes one type of the clipboard is read with: well above what a
// loan keeps, so that an owner that never stops sending cannot fill memory.
constexpr std::size_t mostReadBytes = 64'000'000;

// The names other programs ask plain text under, offered with it.
constexpr const char* plainTextNames[] = { "text/plain;charset=utf-8", "UTF8_STRING", "TEXT", "STRING" };

// The two data controls have the same requests and events under different
// names; each is described once here for the one session code below.
#define QUORLIN_DATA_CONTROL(Name, p, newest)                                                                          \
    struct Name {                                                                                                      \
        using Manager = p##_manager_v1;                                                                                \
        using Device = p##_device_v1;                                                                                  \
        using Source = p##_source_v1;                                                                                  \
        using Offer = p##_offer_v1;                                                                                    \
        using DeviceListener = p##_device_v1_listener;                                                                 \
        using SourceListener = p##_source_v1_listener;                                                                 \
        using OfferListener = p##_offer_v1_listener;                                                                   \
        static constexpr std::uint32_t newestVersion = newest;                                                         \
        static const wl_interface& manager() { return p##_manager_v1_interface; }                                      \
        static Source* createSource(Manager* m) { return p##_manager_v1_create_data_source(m); }                       \
        static Device* device(Manager* m, wl_seat* seat) { return p##_manager_v1_get_data_device(m, seat); }           \
        static void destroy(Manager* m) { p##_manager_v1_destroy(m); }                                                 \
        static void setSelection(Device* d, Source* s) { p##_device_v1_set_selection(d, s); }                          \
        static void listen(Device* d, const DeviceListener* l, void* data) { p##_device_v1_add_listener(d, l, data); } \
        static void destroy(Device* d) { p##_device_v1_destroy(d); }                                                   \
        static void offer(Source* s, const char* type) { p##_source_v1_offer(s, type); }                               \
        static void listen(Source* s, const SourceListener* l, void* data) { p##_source_v1_add_listener(s, l, data); } \
        static void destroy(Source* s) { p##_source_v1_destroy(s); }                                                   \
        static void receive(Offer* o, const char* type, int fd) { p##_offer_v1_receive(o, type, fd); }                 \
        static void listen(Offer* o, const OfferListener* l, void* data) { p##_offer_v1_add_listener(o, l, data); }    \
        static void destroy(Offer* o) { p##_offer_v1_destroy(o); }                                                     \
    };

QUORLIN_DATA_CONTROL(ExtControl, ext_data_control, 1)
QUORLIN_DATA_CONTROL(WlrControl, zwlr_data_control, 2)
#undef QUORLIN_DATA_CONTROL

// Bytes handed to a reader through the pipe it sent, a piece whenever the
// pipe has room: a slow reader never holds up the program.
class Transfer {
public:
    // Takes over fd: the destructor closes it, which is how the reader learns the data has ended.
    // Non-blocking mode lets pump return when the pipe is full.
    Transfer(int fd, std::shared_ptr<const std::string> bytes)
        : fd_(fd)
        , bytes_(std::move(bytes))
    {
        ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
    }
    // A copy would close the descriptor a second time, and follow's connection holds this object's
    // address.
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    ~Transfer()
    {
        // The transfer can be destroyed from inside its notifier's own signal, when follow's
        // callback calls finished. deleteLater keeps the notifier and the running lambda alive
        // until that call has returned.
        if (notifier_ != nullptr) {
            notifier_->setEnabled(false);
            notifier_->deleteLater();
        }
        ::close(fd_);
    }

    int fd() const { return fd_; }

    // Writes what the pipe takes now; true once everything is written or
    // the reader went away.
    bool pump()
    {
        // A reader that closed its end must not end the program by SIGPIPE.
        struct sigaction ignore { };
        ignore.sa_handler = SIG_IGN;
        struct sigaction before { };
        ::sigaction(SIGPIPE, &ignore, &before);
        bool over = false;
        // written_ carries over between calls. With 100000 bytes and a pipe that takes 65536, the
        // second write gets EAGAIN and pump returns false; the next call goes on with the
        // remaining 34464. An error such as EPIPE sets over, and the rest is dropped.
        while (!over && written_ < bytes_->size()) {
            const ssize_t n = ::write(fd_, bytes_->data() + written_, bytes_->size() - written_);
            if (n > 0)
                written_ += static_cast<std::size_t>(n);
            else if (n < 0 && errno == EINTR)
                continue;
            else
                over = n < 0 && errno != EAGAIN;
            if (n < 0 && errno == EAGAIN)
                break;
        }
        ::sigaction(SIGPIPE, &before, nullptr);
        // Empty data skips the loop and is done at once, since 0 >= 0.
        return over || written_ >= bytes_->size();
    }

    // Goes on from the event loop when the pipe has room again.
    void follow(std::function<void()> finished)
    {
        // Without an application there is no event loop to wake the notifier; such a transfer
        // moves on when serveUntil calls pumpTransfers.
        if (QCoreApplication::instance() == nullptr)
            return;
        notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Write);
        // finished may destroy this object, so nothing may touch it after that call.
        QObject::connect(notifier_, &QSocketNotifier::activated, notifier_, [this, finished = std::move(finished)] {
            if (pump())
                finished();
        });
    }

private:
    int fd_;
    // Shared with the source's entry, so a transfer under way keeps its data after onCancelled
    // drops the source.
    std::shared_ptr<const std::string> bytes_;
    std::size_t written_ = 0;
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace

// What both protocols look like to the outer class: the template below implements this for either
// one, and the outer class needs no protocol types.
class DataControlPasteboard::Session {
public:
    virtual ~Session() = default;
    virtual std::int64_t changeCount() const = 0;
    // No value means the clipboard could not be read whole in time or changed meanwhile; an empty
    // list means it holds nothing.
    virtual std::optional<std::vector<Item>> items() = 0;
    // Sets the clipboard to the items, or empties it without any.
    virtual bool set(const std::vector<Item>* items) = 0;
};

namespace {

template <class P> class ControlSession final : public DataControlPasteboard::Session {
public:
    ControlSession(wl_display* display, wl_seat* seat, typename P::Manager* manager)
        : display_(display)
        , seat_(seat)
        , manager_(manager)
    {
        // Listening starts before any event of the device is dispatched, so the first selection,
        // handled in start's round trip, is not missed.
        device_ = P::device(manager_, seat_);
        P::listen(device_, &deviceListener, this);
    }
    ControlSession(const ControlSession&) = delete;
    ControlSession& operator=(const ControlSession&) = delete;
    ~ControlSession() override
    {
        // The notifier goes first, as its callback uses the members released below. The protocol
        // objects must be destroyed while the connection exists, so the disconnect comes last.
        notifier_.reset();
        transfers_.clear();
        for (const auto& [offer, types] : offers_)
            P::destroy(offer);
        for (const auto& [source, data] : sources_)
            P::destroy(source);
        if (device_ != nullptr)
            P::destroy(device_);
        P::destroy(manager_);
        wl_seat_destroy(seat_);
        wl_display_disconnect(display_);
    }

    // The compositor's first word on the clipboard; false when it said none.
    bool start()
    {
        if (!roundtrip(deadline()))
            return false;
        // The clipboard found at connecting may have been counted by onSelection in that round
        // trip; it is the starting point, not a change.
        changeCount_ = 0;
        if (QCoreApplication::instance() != nullptr) {
            // Without an application there is no notifier, and after this events are read while
            // items or set waits, so changeCount moves at those calls.
            notifier_ = std::make_unique<QSocketNotifier>(wl_display_get_fd(display_), QSocketNotifier::Read);
            QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] { readEvents(); });
        }
        return true;
    }

    std::int64_t changeCount() const override { return changeCount_; }

    std::optional<std::vector<DataControlPasteboard::Item>> items() override
    {
        // One deadline covers the round trip and the reading of the types together, so a row of
        // slow types cannot multiply the wait.
        const Clock::time_point until = deadline();
        // What was copied a moment ago may not have been read yet.
        if (!roundtrip(until))
            return std::nullopt;
        if (selection_ == nullptr)
            return std::vector<DataControlPasteboard::Item>();
        // From here until it is cleared, reading_ keeps forget from destroying this offer, even if
        // onSelection replaces it.
        reading_ = selection_;
        changedWhileReading_ = false;
        // A copy, because receive dispatches events that may change offers_.
        const std::vector<std::string> types = offers_[reading_];
        DataControlPasteboard::Item item;
        bool complete = true;
        for (const std::string& type : types) {
            std::optional<std::string> bytes = receive(reading_, type, until);
            if (!bytes) {
                complete = false;
                break;
            }
            item.push_back({ type, std::move(*bytes) });
        }
        typename P::Offer* read = reading_;
        reading_ = nullptr;
        // If the selection moved on during the read, forget held back then, so the offer is
        // released here; reading_ has to be null first or forget would refuse again.
        if (read != selection_ && read != primary_)
            forget(read);
        // Half an item, or one already replaced, is reported as unread rather than as the
        // clipboard's content.
        if (!complete || changedWhileReading_)
            return std::nullopt;
        // The types of an offer form one item, as the protocol does not divide them further; an
        // offer without types gives an empty list.
        std::vector<DataControlPasteboard::Item> all;
        if (!item.empty())
            all.push_back(std::move(item));
        return all;
    }

    bool set(const std::vector<DataControlPasteboard::Item>* items) override
    {
        if (broken_)
            return false;
        typename P::Source* source = nullptr;
        if (items != nullptr) {
            // The protocol offers one flat set of types, so items are merged and emplace keeps the
            // first value given for a type. Two items with plain text "a" and "b" offer "a", under
            // the plain text type and the names in plainTextNames.
            Offered offered;
            for (const DataControlPasteboard::Item& item : *items) {
                for (const DataControlPasteboard::Entry& entry : item) {
                    auto bytes = std::make_shared<const std::string>(entry.bytes.value_or(std::string()));
                    offered.emplace(entry.type, bytes);
                    if (entry.type == DataControlPasteboard::plainTextType)
                        for (const char* name : plainTextNames)
                            offered.emplace(name, bytes);
                }
            }
            source = P::createSource(manager_);
            P::listen(source, &sourceListener, this);
            for (const auto& [type, bytes] : offered)
                P::offer(source, type.c_str());
            // Stored before the selection is set: the round trip below can already bring a send
            // request, and onSend looks here.
            sources_[source] = std::move(offered);
        }
        // onSelection does not count while this is set, so a call that gets this far adds exactly
        // one to the count, even when the compositor's answer fails to come in time.
        settingOwn_ = true;
        P::setSelection(device_, source);
        const bool taken = roundtrip(deadline());
        settingOwn_ = false;
        ++changeCount_;
        return taken;
    }

private:
    // One source's data by type.
    using Offered = std::map<std::string, std::shared_ptr<const std::string>>;

    static Clock::time_point deadline()
    {
        return Clock::now() + std::chrono::milliseconds(DataControlPasteboard::patienceMS);
    }

    // The compositor went away: nothing more will come.
    void broke()
    {
        broken_ = true;
        if (notifier_)
            notifier_->setEnabled(false);
    }

    // Reads the events that have arrived; the event loop calls it by itself.
    void readEvents()
    {
        if (broken_)
            return;
        // A read must be announced first, and that is refused while events are still queued, so
        // these are dispatched until it succeeds.
        while (wl_display_prepare_read(display_) != 0)
            wl_display_dispatch_pending(display_);
        wl_display_flush(display_);
        // The notifier said the socket is readable: this read does not wait.
        if (wl_display_read_events(display_) < 0 || wl_display_dispatch_pending(display_) < 0) {
            broke();
            return;
        }
        wl_display_flush(display_);
    }

    // Serves the connection and the transfers under way until `done` holds;
    // false when the compositor went away or the deadline came first.
    // `woken`, when given, is a descriptor whose readiness ends a wait.
    bool serveUntil(const std::function<bool()>& done, Clock::time_point until, int woken = -1)
    {
        // A pass prepares a read, polls, then reads or cancels, dispatches and pumps. done is
        // asked first, so it also acts as a step: receive passes a function that drains its pipe.
        while (!done()) {
            if (broken_)
                return false;
            while (wl_display_prepare_read(display_) != 0) {
                if (wl_display_dispatch_pending(display_) < 0) {
                    broke();
                    return false;
                }
            }
            // Requests sit in a buffer until flushed; polling without this could wait for an
            // answer to a question never sent.
            wl_display_flush(display_);
            // The display must stay first, as fds.front() is tested after the poll.
            std::vector<pollfd> fds { { wl_display_get_fd(display_), POLLIN, 0 } };
            if (woken >= 0)
                fds.push_back({ woken, POLLIN, 0 });
            for (const auto& transfer : transfers_)
                fds.push_back({ transfer->fd(), POLLOUT, 0 });
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
            if (left <= 0) {
                // A prepared read must be ended by reading or cancelling, or other readers of the
                // connection would wait for it.
                wl_display_cancel_read(display_);
                return false;
            }
            // A timeout or an interrupting signal also lands in the cancel branch; the next pass
            // checks done and the time again.
            const int ready = ::poll(fds.data(), fds.size(), static_cast<int>(left));
            if (ready > 0 && fds.front().revents != 0) {
                if (wl_display_read_events(display_) < 0) {
                    broke();
                    return false;
                }
            } else {
                wl_display_cancel_read(display_);
            }
            if (wl_display_dispatch_pending(display_) < 0) {
                broke();
                return false;
            }
            pumpTransfers();
        }
        return true;
    }

    bool roundtrip(Clock::time_point until)
    {
        if (broken_)
            return false;
        bool synced = false;
        // The compositor handles requests in order, so its answer to this sync comes after the
        // events caused by the requests before it.
        wl_callback* callback = wl_display_sync(display_);
        wl_callback_add_listener(callback, &syncListener, &synced);
        const bool served = serveUntil([&synced] { return synced; }, until);
        // An unanswered callback would later write to synced, a local of this call. An answered
        // one has been destroyed by onSynced.
        if (!synced)
            wl_callback_destroy(callback);
        return served;
    }

    // One type of an offer as its owner hands it over.
    std::optional<std::string> receive(typename P::Offer* offer, const std::string& type, Clock::time_point until)
    {
        int pipe[2];
        if (::pipe2(pipe, O_CLOEXEC | O_NONBLOCK) != 0)
            return std::nullopt;
        // The request carries a copy of the write end: ours goes at once, so
        // the owner's close is the end of the data.
        P::receive(offer, type.c_str(), pipe[1]);
        ::close(pipe[1]);
        std::string bytes;
        bool ended = false;
        bool failed = false;
        // Reads until the pipe is empty. True ends the wait, for the end of the data or a failure;
        // false, at EAGAIN, means more may come.
        const auto readAll = [&] {
            char chunk[65536];
            while (true) {
                const ssize_t n = ::read(pipe[0], chunk, sizeof chunk);
                if (n > 0) {
                    bytes.append(chunk, static_cast<std::size_t>(n));
                    // Checked after the append, so at most one chunk of 65536 bytes goes beyond
                    // the limit before the read is given up.
                    if (bytes.size() > mostReadBytes)
                        return failed = true;
                } else if (n == 0) {
                    return ended = true;
                } else if (errno != EINTR) {
                    failed = errno != EAGAIN;
                    return failed;
                }
            }
        };
        // The pipe is passed as woken, so arriving data ends the poll. When the owner is this
        // session itself, the same loop dispatches onSend and pumps the transfer, so the read does
        // not wait for itself.
        const bool served = serveUntil(readAll, until, pipe[0]);
        ::close(pipe[0]);
        // Data cut short by the deadline or the limit is dropped, not returned as if it were
        // whole.
        if (!served || !ended || failed)
            return std::nullopt;
        return bytes;
    }

    void pumpTransfers()
    {
        std::erase_if(transfers_, [](const std::unique_ptr<Transfer>& transfer) { return transfer->pump(); });
    }

    void forget(typename P::Offer* offer)
    {
        // Callers first make sure the offer is not still held in the other of selection_ and
        // primary_; an offer under read is left for items to release.
        if (offer == nullptr || offer == reading_)
            return;
        P::destroy(offer);
        offers_.erase(offer);
    }

    static void onSynced(void* data, wl_callback* callback, std::uint32_t)
    {
        *static_cast<bool*>(data) = true;
        wl_callback_destroy(callback);
    }
    // libwayland keeps the listener's address, not a copy, so the listeners here are static.
    static constexpr wl_callback_listener syncListener { &onSynced };

    static void onDataOffer(void* data, typename P::Device*, typename P::Offer* offer)
    {
        auto* self = static_cast<ControlSession*>(data);
        self->offers_[offer];
        P::listen(offer, &offerListener, self);
    }
    static void onSelection(void* data, typename P::Device*, typename P::Offer* offer)
    {
        auto* self = static_cast<ControlSession*>(data);
        typename P::Offer* before = self->selection_;
        self->selection_ = offer;
        if (self->reading_ != nullptr && self->reading_ == before)
            self->changedWhileReading_ = true;
        if (before != offer && before != self->primary_)
            self->forget(before);
        // Our own request's answer is no change by anyone else.
        if (!self->settingOwn_)
            ++self->changeCount_;
    }
    static void onFinished(void* data, typename P::Device*)
    {
        auto* self = static_cast<ControlSession*>(data);
        P::destroy(self->device_);
        self->device_ = nullptr;
        // With broken_ set, set returns before it reaches device_, so the null device is not used
        // again.
        self->broke();
    }
    static void onPrimarySelection(void* data, typename P::Device*, typename P::Offer* offer)
    {
        auto* self = static_cast<ControlSession*>(data);
        typename P::Offer* before = self->primary_;
        // The primary selection is followed so that its offers can be released; it is not read and
        // does not count as a change.
        self->primary_ = offer;
        if (before != offer && before != self->selection_)
            self->forget(before);
    }
    // The order must match the events in the protocol's listener struct.
    static constexpr
        typename P::DeviceListener deviceListener { &onDataOffer, &onSelection, &onFinished, &onPrimarySelection };

    static void onOffer(void* data, typename P::Offer* offer, const char* type)
    {
        static_cast<ControlSession*>(data)->offers_[offer].push_back(type != nullptr ? type : "");
    }
    static constexpr typename P::OfferListener offerListener { &onOffer };

    static void onSend(void* data, typename P::Source* source, const char* type, std::int32_t fd)
    {
        auto* self = static_cast<ControlSession*>(data);
        const auto held = self->sources_.find(source);
        std::shared_ptr<const std::string> bytes;
        if (held != self->sources_.end() && type != nullptr) {
            const auto found = held->second.find(type);
            if (found != held->second.end())
                bytes = found->second;
        }
        // Closing at once shows the reader an end of data; otherwise it would go on waiting.
        if (!bytes) {
            ::close(fd);
            return;
        }
        auto transfer = std::make_unique<Transfer>(fd, std::move(bytes));
        if (transfer->pump())
            return;
        Transfer* going = transfer.get();
        // The list owns the transfer before follow is set up, because the callback finds and
        // erases it there by address.
        self->transfers_.push_back(std::move(transfer));
        going->follow([self, going] {
            std::erase_if(self->transfers_, [going](const auto& transfer) { return transfer.get() == going; });
        });
    }
    // Another program's copy replaced ours.
    static void onCancelled(void* data, typename P::Source* source)
    {
        auto* self = static_cast<ControlSession*>(data);
        P::destroy(source);
        self->sources_.erase(source);
    }
    static constexpr typename P::SourceListener sourceListener { &onSend, &onCancelled };

    wl_display* display_;
    wl_seat* seat_;
    typename P::Manager* manager_;
    typename P::Device* device_ = nullptr;
    // Every offer not yet destroyed, with the types it named.
    std::map<typename P::Offer*, std::vector<std::string>> offers_;
    typename P::Offer* selection_ = nullptr;
    typename P::Offer* primary_ = nullptr;
    // The offer being read, which a new selection must not destroy under the read.
    typename P::Offer* reading_ = nullptr;
    bool changedWhileReading_ = false;
    // Our sources the compositor has not cancelled, with their data.
    std::map<typename P::Source*, Offered> sources_;
    std::list<std::unique_ptr<Transfer>> transfers_;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::int64_t changeCount_ = 0;
    bool settingOwn_ = false;
    bool broken_ = false;
};

// The globals a connection's first round trip names.
struct Globals {
    wl_registry* registry = nullptr;
    std::optional<std::pair<std::uint32_t, std::uint32_t>> seat, ext, wlr;

    static void onGlobal(void* data, wl_registry*, std::uint32_t name, const char* interface, std::uint32_t version)
    {
        auto* self = static_cast<Globals*>(data);
        const auto note = [&](std::optional<std::pair<std::uint32_t, std::uint32_t>>& slot, const wl_interface& known) {
            if (!slot && std::strcmp(interface, known.name) == 0)
                slot = std::pair(name, version);
        };
        note(self->seat, wl_seat_interface);
        note(self->ext, ExtControl::manager());
        note(self->wlr, WlrControl::manager());
    }
    static void onGlobalRemove(void*, wl_registry*, std::uint32_t) { }
    static constexpr wl_registry_listener listener { &onGlobal, &onGlobalRemove };
};

template <class P>
std::unique_ptr<DataControlPasteboard::Session> sessionOn(
    wl_display* display, const Globals& globals, std::pair<std::uint32_t, std::uint32_t> found)
{
    // Sets and reads of the clipboard need the seat only as a name.
    auto* seat = static_cast<wl_seat*>(wl_registry_bind(globals.registry, globals.seat->first, &wl_seat_interface, 1));
    // The bound version must be one both sides know: a compositor that offers 3 for ExtControl is
    // bound at min(3, 1) = 1.
    auto* manager = static_cast<typename P::Manager*>(
        wl_registry_bind(globals.registry, found.first, &P::manager(), std::min(found.second, P::newestVersion)));
    // The registry's listener is the caller's, gone on return: a global
    // announced later must reach no one.
    wl_registry_destroy(globals.registry);
    auto session = std::make_unique<ControlSession<P>>(display, seat, manager);
    // On failure the session's destructor closes the connection, so the caller must not.
    if (!session->start())
        return nullptr;
    return session;
}

} // namespace

std::unique_ptr<DataControlPasteboard> DataControlPasteboard::connect(const Pasteboard* own, const std::string& display)
{
    wl_display* connection = wl_display_connect(display.empty() ? nullptr : display.c_str());
    if (connection == nullptr)
        return nullptr;
    Globals globals;
    globals.registry = wl_display_get_registry(connection);
    wl_registry_add_listener(globals.registry, &Globals::listener, &globals);
    if (wl_display_roundtrip(connection) < 0 || !globals.seat || (!globals.ext && !globals.wlr)) {
        wl_registry_destroy(globals.registry);
        wl_display_disconnect(connection);
        return nullptr;
    }
    // The session owns the connection from here, also when it fails.
    std::unique_ptr<Session> session = globals.ext ? sessionOn<ExtControl>(connection, globals, *globals.ext)
                                                   : sessionOn<WlrControl>(connection, globals, *globals.wlr);
    if (!session)
        return nullptr;
    return std::unique_ptr<DataControlPasteboard>(new DataControlPasteboard(std::move(session), own));
}

// own is not owned and must outlive this object; when it is null, items asks the session in every
// case.
DataControlPasteboard::DataControlPasteboard(std::unique_ptr<Session> session, const Pasteboard* own)
    : session_(std::move(session))
    , own_(own)
{
}

// Defined here because destroying session_ needs the complete Session type.
DataControlPasteboard::~DataControlPasteboard() = default;

std::int64_t DataControlPasteboard::changeCount() const
{
    // No reading happens here: the value reflects the events dispatched so far.
    return session_->changeCount();
}

std::optional<std::vector<Pasteboard::Item>> DataControlPasteboard::items() const
{
    // What this program's own windows copied is served by Qt on this very
    // thread, which would wait here for itself: Qt's copy is the clipboard then.
    if (const QClipboard* qt = QGuiApplication::clipboard(); own_ && qt && qt->ownsClipboard())
        return own_->items();
    return session_->items();
}

void DataControlPasteboard::clear()
{
    session_->set(nullptr);
}

bool DataControlPasteboard::write(const std::vector<Item>& items)
{
    // False when the connection is gone or the compositor did not confirm in time; in the latter
    // case the request may still have been carried out.
    return session_->set(&items);
}

} // namespace quorlin
