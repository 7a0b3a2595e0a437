/*
 * Relays X protocol traffic between each client of its own display and the real server, reading
 * just enough of every message head to count what passes. One thread (Run) polls a wake pipe, the
 * listening socket and both sockets of each client–server pair. Each read is parsed (FeedUp for
 * requests, FeedDown for the server's messages) and then queued whole, with its descriptors, for
 * the other side; writes drain those queues. Request parses running totals, image rectangles and
 * no-operation marks into the state under Lock, and MarkWithSequence and Between read that state
 * from the test's thread. Start must run before anything is counted, and destruction wakes the
 * thread through the pipe and joins it.
 */
#include "support/x_proxy.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Bytes held for a side that does not read before the other side is read no further.
constexpr std::size_t kMaxHeld = 16u << 20;
// The control buffers of Read and Write have room for this many descriptors per message.
constexpr int kMaxFds = 32;

// sun_path[0] stays zero from the value-initialisation, which makes the name abstract; the length
// counts the offset, that zero and the name with no terminator. For display 5 the name
// "/tmp/.X11-unix/X5" has 17 characters, so the length is offsetof + 18.
sockaddr_un AbstractAddress(int display, socklen_t &length)
{
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    const std::string name = "/tmp/.X11-unix/X" + std::to_string(display);
    std::memcpy(a.sun_path + 1, name.data(), name.size());
    length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    return a;
}

// The server's own socket: the abstract one, else the one on disk.
int ConnectToServer(int display)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    socklen_t length = 0;
    sockaddr_un a = AbstractAddress(display, length);
    if (connect(fd, reinterpret_cast<sockaddr *>(&a), length) == 0)
        return fd;
    sockaddr_un path{};
    path.sun_family = AF_UNIX;
    const std::string name = "/tmp/.X11-unix/X" + std::to_string(display);
    // The copy is cut short enough to leave the zero-filled last byte as the path's terminator.
    std::memcpy(path.sun_path, name.data(), std::min(name.size(), sizeof path.sun_path - 1));
    if (connect(fd, reinterpret_cast<sockaddr *>(&path), sizeof path) == 0)
        return fd;
    close(fd);
    return -1;
}

// The bytes of one recvmsg and the descriptors that came with them, kept together so Write hands
// them on at the same place in the stream.
struct Chunk
{
    std::string Bytes;
    std::vector<int> Fds; // sent with the chunk's first byte
};

struct Side
{
    int Fd = -1;
    std::deque<Chunk> Out; // waiting to be written to this side
    // Bytes queued in Out: Read adds them, Write subtracts what was sent, and Run stops reading
    // the other side once this reaches kMaxHeld.
    std::size_t Held = 0;
};

// One message of the protocol gathered: enough of its head to read, and how much is left.
struct Reader
{
    // At most 36 head bytes are ever wanted, so 40 is enough; Have counts what is gathered, Want
    // is the goal, Total is the whole message's length, Left is what remains to skip, and Setup
    // marks the connection's first message, whose layout differs.
    unsigned char Head[40] = {};
    std::size_t Have = 0, Want = 0;
    unsigned long long Total = 0, Left = 0;
    bool Setup = true;

    // Passes over the rest of the message under way, then gathers the next one's head up to
    // Want bytes; true once it has them.
    bool Take(const unsigned char *&b, std::size_t &n)
    {
        // With Left 100 and 60 bytes in hand, all 60 are skipped, n becomes 0 and nothing is
        // gathered.
        const std::size_t skip = std::size_t(std::min<unsigned long long>(Left, n));
        Left -= skip;
        b += skip;
        n -= skip;
        const std::size_t take = std::min(Want - Have, n);
        std::memcpy(Head + Have, b, take);
        Have += take;
        b += take;
        n -= take;
        return Have == Want;
    }
};

// The connection's byte order applies: bytes 0x01 0x02 read as 513 when little-endian and 258 when
// big-endian.
unsigned Word(const unsigned char *at, bool little)
{
    return little ? unsigned(at[0] | at[1] << 8) : unsigned(at[0] << 8 | at[1]);
}

unsigned long long Long(const unsigned char *at, bool little)
{
    return little ? (unsigned long long)(at[0] | at[1] << 8 | at[2] << 16) | (unsigned long long)at[3] << 24
                  : (unsigned long long)at[0] << 24 | (unsigned long long)(at[1] << 16 | at[2] << 8 | at[3]);
}

// Rounds up to a multiple of four: 5 gives 8 and 8 stays 8.
unsigned long long Padded(unsigned n) { return (n + 3ull) & ~3ull; }

} // namespace

struct XProxy::State
{
    int ServerDisplay = -1;
    // With -1, no opcode byte (0 to 255) compares equal, so no ShmPutImage is counted.
    int ShmOpcode = -1;
    int Listen = -1;
    // Any byte written to Wake[1] makes Run return.
    int Wake[2] = {-1, -1};
    std::thread Thread;

    struct Pair
    {
        Side Client, Server;
        Reader Up, Down;
        // Set from the setup message's first byte, 'l' for little-endian.
        bool Little = true;
        // The client's requests so far: the last one's number, of which the server counts the
        // low 16 bits.
        unsigned long long Sent = 0;
        // Of each request, by sequence: its opcode and its second byte (an extension's own request).
        std::vector<unsigned char> Opcodes = std::vector<unsigned char>(0x10000), Minors = std::vector<unsigned char>(0x10000);
        // A reply's request, by the whole number: the server's 16 bits come round again after
        // 65,536 requests, and a program repeats its cases in one connection.
        unsigned long long Whole(unsigned sequence) const { return Sent - ((Sent - sequence) & 0xFFFF); }
    };
    // Only the Run thread changes Pairs; it is not guarded by Lock.
    std::vector<std::unique_ptr<Pair>> Pairs;

    mutable std::mutex Lock; // guards what follows
    // Running totals; each Mark copies them, so Between subtracts two copies.
    XTraffic Total;
    std::vector<QRect> Puts; // where each image went, in its window
    struct Mark
    {
        const Pair *On;
        unsigned long long Sequence; // the whole number
        XTraffic At;
        // The size of Puts when the mark passed, so Between can slice out the rectangles put
        // between two marks.
        std::size_t Puts;
    };
    // Marks are only appended, so an index from MarkWithSequence stays valid for Between.
    std::vector<Mark> Marks;
    struct Reply
    {
        unsigned long long Sequence; // the whole number
        unsigned char Opcode, Minor; // of the request answered
    };
    // Each client's replies in the order of their requests.
    std::map<const Pair *, std::vector<Reply>> Replies;

    // The written byte makes Run's poll return and the thread end before the pairs and sockets it
    // uses are closed.
    ~State()
    {
        if (Thread.joinable()) {
            const char c = 0;
            if (write(Wake[1], &c, 1) != 1) {
                // The thread then ends with the process.
                Thread.detach();
            } else {
                Thread.join();
            }
        }
        for (const auto &p : Pairs)
            ClosePair(*p);
        for (int fd : {Listen, Wake[0], Wake[1]})
            if (fd >= 0)
                close(fd);
    }

    static void ClosePair(Pair &p)
    {
        // Queued descriptors were received but never handed on, so they are closed here; Fd -1 is
        // what Run's erase takes as a closed pair.
        for (Side *s : {&p.Client, &p.Server}) {
            for (Chunk &c : s->Out)
                for (int fd : c.Fds)
                    close(fd);
            s->Out.clear();
            if (s->Fd >= 0)
                close(s->Fd);
            s->Fd = -1;
        }
    }

    // A whole request's head has come.
    void Request(Pair &p, const Reader &r)
    {
        const unsigned char *h = r.Head;
        // Opcode and minor are recorded before any early return, so FeedDown can also name the
        // request a mark's or round trip's reply answers.
        ++p.Sent;
        p.Opcodes[p.Sent & 0xFFFF] = h[0];
        p.Minors[p.Sent & 0xFFFF] = h[1];
        const std::lock_guard<std::mutex> hold(Lock);
        // A mark takes a snapshot and is left out of the totals.
        if (h[0] == 127) { // NoOperation
            Marks.push_back({&p, p.Sent, Total, Puts.size()});
            return;
        }
        if (h[0] == kTestsRoundTripOpcode)
            return;
        ++Total.Requests;
        Total.Bytes += r.Total;
        // A big request's length is 0 and four more bytes follow it.
        const std::size_t at = Word(h + 2, p.Little) == 0 ? 4 : 0;
        const auto word = [&](std::size_t offset) { return int(Word(h + at + offset, p.Little)); };
        const auto signedWord = [&](std::size_t offset) { return int(qint16(Word(h + at + offset, p.Little))); };
        QRect put;
        // Head may hold fewer bytes than the fields when the request itself is shorter, so each
        // field is read only when present; without the extra length word, PutImage has width at
        // 12, height at 14, x at 16 and y at 18.
        if (h[0] == 72 && r.Have >= at + 20) // PutImage: width, height, x, y
            put = QRect(signedWord(16), signedWord(18), word(12), word(14));
        else if (int(h[0]) == ShmOpcode && h[1] == 3 && r.Have >= at + 28) // ShmPutImage: the part put and where
            put = QRect(signedWord(24), signedWord(26), word(20), word(22));
        // A rectangle of zero width or height adds neither pixels nor a put.
        if (!put.isEmpty()) {
            Total.ImagePixels += 1ull * unsigned(put.width()) * unsigned(put.height());
            Puts.push_back(put);
        }
    }

    void FeedUp(Pair &p, const unsigned char *b, std::size_t n)
    {
        Reader &r = p.Up;
        while (n > 0) {
            // The setup message needs 12 bytes to find its length; a request needs 4.
            if (r.Want == 0)
                r.Want = r.Setup ? 12 : 4;
            if (!r.Take(b, n))
                continue;
            if (r.Setup) {
                p.Little = r.Head[0] == 'l';
                // Twelve head bytes plus the padded authorisation name and data, whose lengths sit
                // at offsets 6 and 8.
                r.Total = 12 + Padded(Word(r.Head + 6, p.Little)) + Padded(Word(r.Head + 8, p.Little));
                r.Setup = false;
            } else if (r.Total == 0) {
                const unsigned short16 = Word(r.Head + 2, p.Little);
                // A length of 0 means a big request, whose real length follows in the next four
                // bytes.
                if (short16 == 0 && r.Have < 8) {
                    r.Want = 8;
                    continue;
                }
                // The length is in four-byte units: a short length of 6 gives 24 bytes, and a big
                // one counts its extra word.
                r.Total = short16 != 0 ? 4ull * short16 : std::max(8ull, 4 * Long(r.Head + 4, p.Little));
                // Gathers up to 32 head bytes (36 with the extra word), never past the message's
                // end, so the PutImage fields are in Head.
                const std::size_t want = std::size_t(std::min<unsigned long long>(r.Total, short16 != 0 ? 32 : 36));
                if (want > r.Have) {
                    r.Want = want;
                    continue;
                }
                Request(p, r);
            } else {
                Request(p, r);
            }
            // The rest of the message is skipped by the next Take, and the reader starts a new
            // head.
            r.Left = r.Total - r.Have;
            r.Have = r.Want = 0;
            r.Total = 0;
        }
    }

    void FeedDown(Pair &p, const unsigned char *b, std::size_t n)
    {
        Reader &r = p.Down;
        while (n > 0) {
            // Eight bytes give the kind, the sequence number and a reply's length, for the setup
            // reply as for every later message.
            r.Want = 8;
            if (!r.Take(b, n))
                continue;
            if (r.Setup) {
                // The setup reply's extra length at offset 6 is in four-byte units.
                r.Total = 8 + 4ull * Word(r.Head + 6, p.Little);
                r.Setup = false;
            } else {
                const unsigned kind = r.Head[0];
                // A reply, and a generic event, say how much more follows their 32 bytes.
                r.Total = kind == 1 || (kind & 0x7F) == 35 ? 32 + 4 * Long(r.Head + 4, p.Little) : 32;
                const unsigned sequence = Word(r.Head + 2, p.Little);
                // The server's 16-bit sequence indexes the tables directly; replies to the tests'
                // round trip are not recorded.
                if (kind == 1 && p.Opcodes[sequence] != kTestsRoundTripOpcode) {
                    const std::lock_guard<std::mutex> hold(Lock);
                    Replies[&p].push_back({p.Whole(sequence), p.Opcodes[sequence], p.Minors[sequence]});
                }
            }
            r.Left = r.Total - r.Have;
            r.Have = 0;
        }
    }

    // Reads what a side has for the other one; false once it is closed.
    bool Read(Pair &p, bool fromClient)
    {
        Side &from = fromClient ? p.Client : p.Server;
        Side &to = fromClient ? p.Server : p.Client;
        unsigned char buffer[65536];
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * kMaxFds)];
        iovec io{buffer, sizeof buffer};
        msghdr m{};
        m.msg_iov = &io;
        m.msg_iovlen = 1;
        m.msg_control = control;
        m.msg_controllen = sizeof control;
        // Non-blocking, so a spurious wake-up returns EAGAIN and keeps the pair open; any other
        // error closes it.
        const ssize_t n = recvmsg(from.Fd, &m, MSG_CMSG_CLOEXEC | MSG_DONTWAIT);
        if (n < 0)
            return errno == EAGAIN || errno == EINTR;
        Chunk c;
        for (cmsghdr *h = CMSG_FIRSTHDR(&m); h; h = CMSG_NXTHDR(&m, h))
            if (h->cmsg_level == SOL_SOCKET && h->cmsg_type == SCM_RIGHTS) {
                const std::size_t count = (h->cmsg_len - CMSG_LEN(0)) / sizeof(int);
                const auto *fds = reinterpret_cast<const int *>(CMSG_DATA(h));
                c.Fds.insert(c.Fds.end(), fds, fds + count);
            }
        // A read of 0 means the peer closed; descriptors that came with it have nowhere to go.
        if (n == 0) {
            for (int fd : c.Fds)
                close(fd);
            return false;
        }
        // Parsing happens before queuing, and the whole chunk is handed on whatever the parse
        // found.
        if (fromClient)
            FeedUp(p, buffer, std::size_t(n));
        else
            FeedDown(p, buffer, std::size_t(n));
        c.Bytes.assign(reinterpret_cast<const char *>(buffer), std::size_t(n));
        to.Held += c.Bytes.size();
        to.Out.push_back(std::move(c));
        return true;
    }

    // Writes what waits for a side; false once it is closed.
    static bool Write(Side &s)
    {
        while (!s.Out.empty()) {
            Chunk &c = s.Out.front();
            iovec io{c.Bytes.data(), c.Bytes.size()};
            msghdr m{};
            m.msg_iov = &io;
            m.msg_iovlen = 1;
            alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * kMaxFds)];
            // Descriptors go only with the chunk's first sendmsg; after it they are cleared, so a
            // partly written rest goes without them.
            if (!c.Fds.empty()) {
                m.msg_control = control;
                m.msg_controllen = CMSG_SPACE(sizeof(int) * c.Fds.size());
                cmsghdr *h = CMSG_FIRSTHDR(&m);
                h->cmsg_level = SOL_SOCKET;
                h->cmsg_type = SCM_RIGHTS;
                h->cmsg_len = CMSG_LEN(sizeof(int) * c.Fds.size());
                std::memcpy(CMSG_DATA(h), c.Fds.data(), sizeof(int) * c.Fds.size());
            }
            const ssize_t n = sendmsg(s.Fd, &m, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n < 0)
                return errno == EAGAIN || errno == EINTR;
            // Once sent, the proxy's own copies are closed.
            for (int fd : c.Fds)
                close(fd);
            c.Fds.clear();
            s.Held -= std::size_t(n);
            // A partial write keeps the unsent rest at the front and waits for the next POLLOUT.
            if (std::size_t(n) < c.Bytes.size()) {
                c.Bytes.erase(0, std::size_t(n));
                return true;
            }
            s.Out.pop_front();
        }
        return true;
    }

    void Run()
    {
        for (;;) {
            // Wake first, then the listener, then two entries per pair in Pairs order; the loop
            // below finds each pair by that position.
            std::vector<pollfd> polls = {{Wake[0], POLLIN, 0}, {Listen, POLLIN, 0}};
            for (const auto &p : Pairs) {
                // A side is read only while the other side's queue is below kMaxHeld, so a slow
                // reader holds back its writer; POLLOUT is asked for only when something is
                // queued.
                polls.push_back({p->Client.Fd, short((p->Server.Held < kMaxHeld ? POLLIN : 0) | (p->Client.Out.empty() ? 0 : POLLOUT)), 0});
                polls.push_back({p->Server.Fd, short((p->Client.Held < kMaxHeld ? POLLIN : 0) | (p->Server.Out.empty() ? 0 : POLLOUT)), 0});
            }
            if (poll(polls.data(), polls.size(), -1) < 0) {
                if (errno == EINTR)
                    continue;
                // Any failure other than an interrupt ends the thread.
                return;
            }
            if (polls[0].revents)
                return;
            if (polls[1].revents & POLLIN) {
                const int client = accept4(Listen, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
                // Each client gets its own connection to the server; a client whose server cannot
                // be reached is closed at once.
                const int server = client >= 0 ? ConnectToServer(ServerDisplay) : -1;
                if (server >= 0) {
                    fcntl(server, F_SETFL, fcntl(server, F_GETFL) | O_NONBLOCK);
                    auto p = std::make_unique<Pair>();
                    p->Client.Fd = client;
                    p->Server.Fd = server;
                    Pairs.push_back(std::move(p));
                } else if (client >= 0) {
                    close(client);
                }
            }
            // A pair accepted in this round is appended after the polled ones and has no entries
            // yet, which is why i/2 is also checked against Pairs.
            for (std::size_t i = 0; i + 2 < polls.size() && i / 2 < Pairs.size(); i += 2) {
                Pair &p = *Pairs[i / 2];
                const short c = polls[i + 2].revents, s = polls[i + 3].revents;
                bool open = true;
                // A hang-up or error is read too, so recvmsg reports it and the pair closes.
                if (c & (POLLIN | POLLHUP | POLLERR))
                    open = Read(p, true);
                if (open && (s & (POLLIN | POLLHUP | POLLERR)))
                    open = Read(p, false);
                if (open && (c & POLLOUT))
                    open = Write(p.Client);
                if (open && (s & POLLOUT))
                    open = Write(p.Server);
                if (!open)
                    ClosePair(p);
            }
            // A closed pair stays until its marks are no longer read: the test's connection is
            // closed only when the program ends.
            Pairs.erase(std::remove_if(Pairs.begin(), Pairs.end(),
                                       [this](const std::unique_ptr<Pair> &p) {
                                           // An open pair, or a closed one that a mark still
                                           // names, is kept; the rest are dropped along with their
                                           // replies.
                                           if (p->Client.Fd >= 0 || Marked(p.get()))
                                               return false;
                                           const std::lock_guard<std::mutex> hold(Lock);
                                           Replies.erase(p.get());
                                           return true;
                                       }),
                        Pairs.end());
        }
    }

    bool Marked(const Pair *p) const
    {
        const std::lock_guard<std::mutex> hold(Lock);
        return std::any_of(Marks.begin(), Marks.end(), [p](const Mark &m) { return m.On == p; });
    }
};

XProxy::XProxy() : m_state(std::make_unique<State>()) {}

XProxy::~XProxy() = default;

int XProxy::Start(int serverDisplay, int shmOpcode)
{
    State &s = *m_state;
    s.ServerDisplay = serverDisplay;
    s.ShmOpcode = shmOpcode;
    if (pipe2(s.Wake, O_CLOEXEC) != 0)
        return -1;
    s.Listen = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (s.Listen < 0)
        return -1;
    // Far above the numbers the servers of other test programs take first.
    for (int display = serverDisplay + 500; display < serverDisplay + 1500; ++display) {
        socklen_t length = 0;
        sockaddr_un a = AbstractAddress(display, length);
        if (bind(s.Listen, reinterpret_cast<sockaddr *>(&a), length) == 0 && listen(s.Listen, 8) == 0) {
            // The thread holds a reference to the state, which outlives it because the destructor
            // stops the thread first.
            s.Thread = std::thread([&s] { s.Run(); });
            return display;
        }
    }
    return -1;
}

long XProxy::MarkWithSequence(unsigned sequence) const
{
    const std::lock_guard<std::mutex> hold(m_state->Lock);
    const auto &marks = m_state->Marks;
    // Searches from the newest mark back, so after the 16-bit numbers wrap, the latest mark with
    // them is found.
    for (std::size_t i = marks.size(); i-- > 0;)
        if ((marks[i].Sequence & 0xFFFF) == (sequence & 0xFFFF))
            return long(i);
    return -1;
}

XTraffic XProxy::Between(long from, long to) const
{
    const State &s = *m_state;
    const std::lock_guard<std::mutex> hold(s.Lock);
    XTraffic t;
    const auto count = long(s.Marks.size());
    // An index out of range, a reversed pair, or marks from two different clients give empty
    // traffic.
    if (from < 0 || to < from || to >= count || s.Marks[std::size_t(from)].On != s.Marks[std::size_t(to)].On)
        return t;
    const State::Mark &a = s.Marks[std::size_t(from)], &b = s.Marks[std::size_t(to)];
    t.Requests = b.At.Requests - a.At.Requests;
    t.Bytes = b.At.Bytes - a.At.Bytes;
    t.ImagePixels = b.At.ImagePixels - a.At.ImagePixels;
    t.Puts.assign(s.Puts.begin() + std::ptrdiff_t(a.Puts), s.Puts.begin() + std::ptrdiff_t(b.Puts));
    const auto replies = s.Replies.find(a.On);
    if (replies == s.Replies.end())
        return t;
    // Replies are stored in request order, so a binary search finds the first one after the start
    // mark.
    const auto first = std::upper_bound(replies->second.begin(), replies->second.end(), a.Sequence,
                                        [](unsigned long long at, const State::Reply &r) { return at < r.Sequence; });
    for (auto r = first; r != replies->second.end() && r->Sequence < b.Sequence; ++r) {
        ++t.Replies;
        t.InputFocusReplies += r->Opcode == 43; // GetInputFocus
        // A core opcode stays as it is; an extension's is joined with its minor: opcode 130, minor
        // 3 gives 33283.
        t.Answered.push_back(r->Opcode < 128 ? r->Opcode : unsigned(r->Opcode) << 8 | r->Minor);
    }
    return t;
}
