/*
 * Runs a single-threaded loop that alternates between reading the window's lines from standard
 * input and letting the PrinterWatch look at its jobs once a period. Lines pass through LineReader
 * and FollowRequests before they reach the watch, and what the watch reports goes back through
 * send(). The loop ends with 0 when the input closes or fails, and with 1 on a line it cannot
 * accept.
 */
#include "FollowConversation.h"

#include "PrintLog.h"
#include "PrinterWatch.h"
#include "Secret.h"
#include "WindowLink.h"

#include <algorithm>
#include <cerrno>

#include <poll.h>
#include <unistd.h>

namespace pelmora {

namespace {

using namespace protocol;
using Clock = std::chrono::steady_clock;

bool send(const FromFollower &message)
{
    return writeToTheWindow(lineOf(message));
}

// What the window said, read as it came; false once a line was refused.
bool take(FollowRequests &requests, PrinterWatch &watch, QByteArrayView line)
{
    std::variant<ToFollower, Refusal> read = requests.read(line);
    if (const auto *refused = std::get_if<Refusal>(&read)) {
        qCWarning(lcPrint) << "The window wrote what the follower refuses:" << refused->why;
        return false;
    }
    std::visit(Overloaded {
                   [](const Hello &) {},
                   [&](const Follow &follow) {
                       qCDebug(lcPrint) << "follows job" << follow.jobId << "of" << follow.printer
                                        << "as" << follow.key;
                       watch.follow(follow);
                   },
                   [&](FollowedPasswordGiven &given) {
                       // Taken, not copied: the watch wipes it once it has gone to the job.
                       watch.answer(given.key,
                           PasswordAnswer { std::move(given.user), std::move(given.password) });
                   },
                   [&](const FollowedNoPassword &none) { watch.answer(none.key, std::nullopt); },
               },
        std::get<ToFollower>(read));
    return true;
}

} // namespace

int followForTheWindow()
{
    // The program's end ends the follower at once, whatever it is doing: the jobs stay at the
    // server as they are.
    WindowLink::endTheProcessWhenTheWindowGoes();
    send(Hello {});
    // Declared before the watch, whose callback holds a reference to it, and so destroyed after
    // it.
    FollowRequests requests;
    PrinterWatch watch({
        .waits = [](const Waiting &waiting) { send(waiting); },
        .asks =
            [&](const FollowedPasswordAsked &question) {
                // Noted before the question goes out, so the key is already known when its answer
                // is read.
                requests.askedForPassword(question.key);
                send(question);
            },
        .finished = [](const Finished &finished) { send(finished); },
    });
    LineReader lines;
    Clock::time_point next = Clock::now() + PrinterWatch::period;
    for (;;) {
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now());
        pollfd window { STDIN_FILENO, POLLIN, 0 };
        // Held at zero or above, since poll() takes a negative timeout as waiting without end; a
        // look that is overdue makes this a mere check for input.
        const int ready = ::poll(&window, 1, int(std::max<qint64>(left.count(), 0)));
        if (ready > 0) {
            const std::span<char> room = lines.room();
            const ssize_t got = ::read(STDIN_FILENO, room.data(), room.size());
            if (got == 0)
                return 0;
            if (got < 0 && errno != EINTR && errno != EAGAIN)
                return 0;
            // An interrupted read adds nothing and goes on to the loop below.
            if (got > 0)
                lines.took(got);
            QByteArray line;
            // One read may bring several lines or only part of one; all the whole ones are handled
            // before the next poll.
            for (LineReader::Next taken = lines.next(line); taken != LineReader::Next::NoneYet;
                 taken = lines.next(line)) {
                const bool understood
                    = taken == LineReader::Next::Line && take(requests, watch, line);
                // The line may carry a password, so it is wiped before either way out of this
                // step.
                wipe(line);
                if (!understood)
                    return 1;
            }
        }
        // Input wakes the poll early but does not bring the look forward.
        if (Clock::now() < next)
            continue;
        watch.look();
        // Looks keep to a steady beat while they are quick; after one that overran its period the
        // next comes 100 ms after its end, so missed looks are not made up in a burst and input
        // gets its turn.
        next = std::max(next + PrinterWatch::period, Clock::now() + std::chrono::milliseconds(100));
    }
}

} // namespace pelmora
