#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>

namespace pelmora::bench {

using Clock = std::chrono::steady_clock;

// A connection to the X display that watches the windows other programs create on it and works
// their input through the X test extension, as a keyboard and a mouse do. A program's frame is
// seen when the server reports damage to its window (the program has drawn into it), which needs
// no help from the program.
class XWatch {
public:
    XWatch();
    ~XWatch();
    XWatch(const XWatch &) = delete;
    XWatch &operator=(const XWatch &) = delete;

    // The first frame drawn into a top-level window of at least the given size, mapped after
    // this watch started; from then on that window is the one watched. Empty on timeout.
    std::optional<Clock::time_point> waitForFirstFrame(Clock::duration timeout);
    // Waits until no window has been drawn into for the quiet time, at most the timeout; false
    // when drawing went on all the while.
    bool waitForQuiet(Clock::duration quiet, Clock::duration timeout);
    // When the watched window was last drawn into.
    Clock::time_point lastFrame() const { return m_lastFrame; }

    // Moves the pointer to a point of the watched window (pixels from its top-left corner).
    void moveTo(int x, int y);
    void pressButton();
    // Lets the button go; returns the moment the request left for the server.
    Clock::time_point releaseButton();
    // Presses and lets go a key, e.g. "Down", "Return", "End".
    void typeKey(const std::string &keysym);

    // Forgets the other windows mapped so far (menus and tooltips are never counted).
    void forgetOtherWindows() { m_other = 0; }
    // When a top-level window other than the watched one was mapped after forgetOtherWindows,
    // waiting at most the timeout for it; empty on timeout.
    std::optional<Clock::time_point> waitForAnotherWindow(Clock::duration timeout);
    // Moves the pointer to the middle of that window, where the keys then go.
    void moveIntoTheOtherWindow();
    // Waits at most the timeout until that window is unmapped again; false on timeout.
    bool waitUntilTheOtherWindowWent(Clock::duration timeout);

    int fileDescriptor() const;
    // Handles what the server has sent without waiting.
    void handlePendingEvents();

private:
    struct Drawn {
        bool any = false;
        bool watched = false;
    };
    // Waits at most until the deadline for events; reports what was drawn meanwhile.
    Drawn handleEventsUntil(Clock::time_point deadline, bool stopAtWatchedFrame);
    Drawn handleEvent(const XEvent &event);
    void watchDamageOf(Window window);
    bool isLargeEnough(Window window) const;
    void flush();

    Display *m_display = nullptr;
    Window m_root = 0;
    int m_damageEventBase = 0;
    Window m_watched = 0;
    Clock::time_point m_lastFrame;
    std::map<Window, unsigned long> m_damages;
    Window m_other = 0; // the other window mapped last, until it is unmapped
    bool m_otherShown = false;
    Clock::time_point m_otherMappedAt;
};

} // namespace pelmora::bench
