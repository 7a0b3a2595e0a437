#pragma once
// The X server of a test program of its own (Xvfb on a free display, in a temporary folder),
// and keys and pointer moves given through it (XTest) as a user's hands give them: the server
// stamps each event with its own time and repeats a held key. Only the programs that link
// tests/support/x_server.cpp (and x_proxy.cpp) have it; their application then runs on it (the
// xcb platform), its connection passing through a proxy that counts what it sends (XTrafficMeter).
#include <QPoint>
#include <QRect>
#include <QString>

#include <vector>

// Starts the server and points the application, not made yet, at it (the shared test main does
// this for the programs that link this file).
void StartTestXServer();
// Puts the desk back as the server started it, whatever a case left there: no key or button
// held, the pointer in the middle of the screen (left resting on an object of the last case's
// plan, it would rest on the same object of the next one, whose tip then covers the next
// click), the keyboard going where the pointer is, the desktop's key repeat. A test program
// linking x_desk_reset.cpp does it before each case.
void ResetXDesk();
// Why the server could not be had; empty while it runs.
QString TestXServerTrouble();

// One step of the keyboard: a key (its X name: "Right", "r", "Delete", "Control_L") goes down
// or up `afterMs` after the step before it, by the server's clock.
struct XKeyStep
{
    const char *Key;
    bool Down;
    int AfterMs = 0;
};
// Hands the steps to the server at once; it carries them out on its own clock whatever the
// program does meanwhile. False when a key has no code.
bool SendXKeys(const std::vector<XKeyStep> &steps);
// The server's key repeat for every key, as the desktop's keyboard settings give it.
bool SetXKeyRepeat(bool on, int delayMs = 660, int intervalMs = 40);
// The pointer to a point of the screen, and a click there (1 left, 3 right).
bool MoveXPointer(QPoint global);
bool ClickXPointer(QPoint global, unsigned button = 1);

// One step of the hands on the server's clock, `AfterMs` after the step before it: a key as
// for SendXKeys (Key set), else the mouse: its button `Button` (1 left, 2 middle, 3 right)
// going down or up, or with Button 0 the pointer going to `At` (screen pixels).
struct XHandStep
{
    const char *Key = nullptr;
    unsigned Button = 0;
    bool Down = false;
    QPoint At;
    int AfterMs = 0;
};
// Hands the steps to the server at once, keys and mouse in one script played in order. False
// when a key has no code.
bool SendXHands(const std::vector<XHandStep> &steps);
// Returns once the server has carried out every step handed to it (waiting out their delays).
bool SyncXServer();
// Where the server has the pointer now.
QPoint XPointerPlace();
// Gives a window the keyboard as a window manager does (the tests' server has none).
bool FocusXWindow(unsigned long window);
// A small window of another program (the tests' own connection), shown in the screen's corner
// away from the program's windows; 0 without the server.
unsigned long OtherProgramXWindow();

// What the program sent its X server between two marks and was answered, as a remote display
// carries it: requests, their bytes, the pixels of the images put (through the socket or shared
// memory) and the replies, each a round trip the program may have waited for.
struct XTraffic
{
    unsigned Requests = 0;
    unsigned long long Bytes = 0;
    unsigned long long ImagePixels = 0;
    unsigned Replies = 0;
    // Of them, replies to GetInputFocus: the round trip Qt makes to wait for the server (with
    // shared memory, before it paints into an image the server may still be reading).
    unsigned InputFocusReplies = 0;
    // The requests answered: a core request's opcode, an extension's as its opcode times 256
    // and its own request.
    std::vector<unsigned> Answered;
    // Where each image went, in its window's pixels.
    std::vector<QRect> Puts;
};
// Counts the program's traffic: its connection passes through a proxy of the tests' own.
class XTrafficMeter
{
public:
    XTrafficMeter();
    // Why nothing can be counted; empty when it counts.
    QString Trouble() const { return m_trouble; }
    // Marks the program's request stream now: what it sends from here on is counted.
    void Start();
    // What the program sent since Start() and was answered, once the server has answered all of
    // it (a bounded wait).
    bool Since(XTraffic &out);

private:
    QString m_trouble;
    unsigned m_from = 0; // the sequence number of the mark at the start
    bool m_started = false;
};
