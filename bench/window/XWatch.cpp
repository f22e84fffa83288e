/*
 * Times what other programs draw, seen from the X server's side. Substructure events on the root
 * window announce new top-level windows, each gets a damage object, and its damage reports stand
 * for frames. The waits pump events through handleEventsUntil into handleEvent, which updates the
 * watched and the other window, so that state stands still between calls. waitForFirstFrame comes
 * first: moveTo and the tracking of other windows need the window it picks.
 */
#include "XWatch.h"

#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>

#include <poll.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace pelmora::bench {

namespace {

constexpr int leastWidth = 300;
constexpr int leastHeight = 200;

// A watched window can go away at any moment, its damage object with it, while requests about it
// are still on their way; those errors mean only that. Any other one is reported.
int damageErrorBase = 0;

// Replaces Xlib's default handler, which would end the process. Damage error codes count from a
// base the server gives at run time, hence the file-wide damageErrorBase.
int ignoreWindowsThatWent(Display *display, XErrorEvent *error)
{
    const int code = error->error_code;
    if (code == BadWindow || code == BadDrawable || code == damageErrorBase + BadDamage)
        return 0;
    char text[256] {};
    XGetErrorText(display, code, text, sizeof text);
    std::fprintf(stderr, "pelmora_bench_drive: X error: %s\n", text);
    return 0;
}

// Rounds down, so 0.9 ms left gives 0; a passed deadline also gives 0, since poll would take a
// negative time as waiting for ever.
int millisecondsUntil(Clock::time_point deadline)
{
    const auto left
        = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

} // namespace

XWatch::XWatch()
    : m_display(XOpenDisplay(nullptr))
{
    if (!m_display)
        throw std::runtime_error("cannot open the X display");
    int testEvent = 0;
    int testError = 0;
    int major = 0;
    int minor = 0;
    if (!XDamageQueryExtension(m_display, &m_damageEventBase, &damageErrorBase)
        || !XTestQueryExtension(m_display, &testEvent, &testError, &major, &minor))
        throw std::runtime_error("the X server lacks the damage or the test extension");
    XSetErrorHandler(ignoreWindowsThatWent);
    m_root = DefaultRootWindow(m_display);
    XSelectInput(m_display, m_root, SubstructureNotifyMask);
    // The round trip makes sure the server has the selection before the constructor returns, so a
    // program started afterwards cannot create its window unseen.
    XSync(m_display, False);
}

XWatch::~XWatch()
{
    XCloseDisplay(m_display);
}

std::optional<Clock::time_point> XWatch::waitForFirstFrame(Clock::duration timeout)
{
    m_watched = 0;
    const Clock::time_point deadline = Clock::now() + timeout;
    while (Clock::now() < deadline) {
        if (handleEventsUntil(deadline, true).watched)
            return Clock::now();
    }
    return std::nullopt;
}

// Looks at whole quiet periods, one after another: with 100 ms of quiet and a last drawing at 10
// ms, the first period fails and true comes at about 200 ms.
bool XWatch::waitForQuiet(Clock::duration quiet, Clock::duration timeout)
{
    const Clock::time_point giveUp = Clock::now() + timeout;
    while (Clock::now() < giveUp) {
        if (!handleEventsUntil(Clock::now() + quiet, false).any)
            return true;
    }
    return false;
}

XWatch::Drawn XWatch::handleEventsUntil(Clock::time_point deadline, bool stopAtWatchedFrame)
{
    Drawn drawn;
    for (;;) {
        // Empties Xlib's own queue before looking at the clock or polling: events already read
        // from the socket would not wake poll, and a deadline of now still handles what has come.
        while (XPending(m_display) > 0) {
            XEvent event;
            XNextEvent(m_display, &event);
            const Drawn now = handleEvent(event);
            drawn.any = drawn.any || now.any;
            drawn.watched = drawn.watched || now.watched;
            if (stopAtWatchedFrame && drawn.watched)
                return drawn;
        }
        const int wait = millisecondsUntil(deadline);
        if (wait == 0)
            return drawn;
        pollfd connection { ConnectionNumber(m_display), POLLIN, 0 };
        poll(&connection, 1, wait);
    }
}

XWatch::Drawn XWatch::handleEvent(const XEvent &event)
{
    // Damage is watched from creation, before the window is mapped, so its first drawing is not
    // missed.
    if (event.type == CreateNotify) {
        watchDamageOf(event.xcreatewindow.window);
        return {};
    }
    if (event.type == MapNotify && !event.xmap.override_redirect && event.xmap.window != m_watched
        && m_watched != 0) {
        m_other = event.xmap.window;
        m_otherShown = true;
        m_otherMappedAt = Clock::now();
        return {};
    }
    // Only the shown flag drops; m_other and its time stay, so waitForAnotherWindow still reports
    // a window that came and went quickly.
    if (event.type == UnmapNotify && event.xunmap.window == m_other) {
        m_otherShown = false;
        return {};
    }
    if (event.type == DestroyNotify) {
        m_damages.erase(event.xdestroywindow.window);
        return {};
    }
    if (event.type != m_damageEventBase + XDamageNotify)
        return {};
    const auto &damage = reinterpret_cast<const XDamageNotifyEvent &>(event);
    // Empties the damage region; with XDamageReportNonEmpty the server reports again only when an
    // empty region is drawn into.
    XDamageSubtract(m_display, damage.damage, None, None);
    if (m_watched == 0 && isLargeEnough(damage.drawable))
        m_watched = damage.drawable;
    const bool watched = damage.drawable == m_watched;
    if (watched)
        m_lastFrame = Clock::now();
    return { true, watched };
}

void XWatch::watchDamageOf(Window window)
{
    m_damages[window] = XDamageCreate(m_display, window, XDamageReportNonEmpty);
}

bool XWatch::isLargeEnough(Window window) const
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(m_display, window, &attributes))
        return false;
    return attributes.map_state == IsViewable && attributes.width >= leastWidth
        && attributes.height >= leastHeight;
}

std::optional<Clock::time_point> XWatch::waitForAnotherWindow(Clock::duration timeout)
{
    const Clock::time_point deadline = Clock::now() + timeout;
    while (m_other == 0 && Clock::now() < deadline)
        handleEventsUntil(std::min(deadline, Clock::now() + std::chrono::milliseconds(1)), false);
    if (m_other == 0)
        return std::nullopt;
    // The time noted when the map event was handled, not the time this wait ended.
    return m_otherMappedAt;
}

void XWatch::moveIntoTheOtherWindow()
{
    XWindowAttributes attributes;
    if (m_other == 0 || !XGetWindowAttributes(m_display, m_other, &attributes))
        return;
    XTestFakeMotionEvent(m_display, -1, attributes.x + attributes.width / 2,
        attributes.y + attributes.height / 2, CurrentTime);
    flush();
}

bool XWatch::waitUntilTheOtherWindowWent(Clock::duration timeout)
{
    const Clock::time_point deadline = Clock::now() + timeout;
    while (m_otherShown && Clock::now() < deadline)
        handleEventsUntil(std::min(deadline, Clock::now() + std::chrono::milliseconds(1)), false);
    return !m_otherShown;
}

void XWatch::moveTo(int x, int y)
{
    int rootX = 0;
    int rootY = 0;
    Window child = 0;
    // Fake motion takes root coordinates: with the window at (100, 50), the point (10, 20) becomes
    // (110, 70).
    XTranslateCoordinates(m_display, m_watched, m_root, x, y, &rootX, &rootY, &child);
    XTestFakeMotionEvent(m_display, -1, rootX, rootY, CurrentTime);
    flush();
}

void XWatch::pressButton()
{
    XTestFakeButtonEvent(m_display, 1, True, CurrentTime);
    flush();
}

Clock::time_point XWatch::releaseButton()
{
    XTestFakeButtonEvent(m_display, 1, False, CurrentTime);
    // Taken before the flush, so the time the request needs to reach the server counts in what is
    // measured from it.
    const Clock::time_point sent = Clock::now();
    flush();
    return sent;
}

void XWatch::typeKey(const std::string &keysym)
{
    const KeyCode code = XKeysymToKeycode(m_display, XStringToKeysym(keysym.c_str()));
    if (code == 0)
        throw std::runtime_error("no key for " + keysym);
    XTestFakeKeyEvent(m_display, code, True, CurrentTime);
    XTestFakeKeyEvent(m_display, code, False, CurrentTime);
    flush();
}

int XWatch::fileDescriptor() const
{
    return ConnectionNumber(m_display);
}

void XWatch::handlePendingEvents()
{
    handleEventsUntil(Clock::now(), false);
}

// Xlib buffers requests; without this, fake input could sit unsent until a later call empties the
// buffer.
void XWatch::flush()
{
    XFlush(m_display);
}

} // namespace pelmora::bench
