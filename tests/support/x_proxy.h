#pragma once
// The test program's own connections to its X server pass through a proxy on a display of its
// own: every byte is handed on at once each way, with the file descriptors that come with it
// (shared memory), and the proxy counts what the program asks and is answered, as a remote
// display would carry it. Used by tests/support/x_server.cpp only.
#include "support/x_server.h"

#include <cstddef>
#include <memory>

// GetScreenSaver, which the program never sends: the tests' own round trip on the program's
// connection (x_server.cpp waits with it for the server to have done what the program sent). It
// is counted neither as a request nor as a reply.
constexpr unsigned char kTestsRoundTripOpcode = 108;

class XProxy
{
public:
    XProxy();
    ~XProxy();
    XProxy(const XProxy &) = delete;
    XProxy &operator=(const XProxy &) = delete;

    // Listens on a free display number (an abstract socket: nothing on disk) and connects each
    // client to the server of `serverDisplay`. `shmOpcode` is the server's MIT-SHM request
    // (-1 without). The display number, or -1 when it cannot listen.
    int Start(int serverDisplay, int shmOpcode);

    // A request of no operation is a mark in a client's request stream: the last mark passed
    // with this sequence number (its low 16 bits, as the server counts), or -1.
    long MarkWithSequence(unsigned sequence) const;
    // What passed between two marks: requests (marks and the tests' round trips left out), their
    // bytes, the pixels of the images put and where they went, and the replies to the requests in
    // between.
    XTraffic Between(long from, long to) const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};
