#include "JobLook.h"

#include "PrintFaultWords.h"

#include <cups/ipp.h>

#include <array>
#include <optional>
#include <utility>

namespace pelmora {

namespace {

using Kind = PrintFault::Kind;

// The printer state reasons a job waits for, by the reason they are told as; the first that
// applies is told.
// "paused" comes last: a printer the server stopped for a fault it names is paused too.
constexpr std::array printerWaits {
    std::pair { "media-empty", "out-of-paper" },
    std::pair { "media-needed", "out-of-paper" },
    std::pair { "media-jam", "paper-jam" },
    std::pair { "door-open", "door-open" },
    std::pair { "cover-open", "door-open" },
    std::pair { "interlock-open", "door-open" },
    std::pair { "toner-empty", "out-of-toner" },
    std::pair { "marker-supply-empty", "out-of-toner" },
    std::pair { "offline", "offline" },
    std::pair { "shutdown", "offline" },
    std::pair { "connecting-to-device", "connecting" },
    std::pair { "paused", "paused" },
};

// A printer state reason as it stops the printer: without its "-error" or "-report"; a warning
// stops nothing and gives an empty one.
QString stoppingReason(const QString &keyword)
{
    if (keyword.endsWith(QLatin1String("-warning")))
        return {};
    for (const QLatin1String suffix : { QLatin1String("-error"), QLatin1String("-report") })
        if (keyword.endsWith(suffix))
            return keyword.chopped(suffix.size());
    return keyword;
}

QByteArray printerWait(const QStringList &reasons)
{
    QStringList stopping;
    for (const QString &reason : reasons)
        stopping.append(stoppingReason(reason));
    for (const auto &[reason, why] : printerWaits)
        if (stopping.contains(QLatin1String(reason)))
            return why;
    return {};
}

// What the server says of a printer: its message, else its state reasons in the user's words, a
// reason without words kept whole.
QString printerWords(const QString &message, const QStringList &reasons)
{
    if (!message.isEmpty())
        return message;
    QStringList told;
    for (const QString &reason : reasons)
        if (reason != QLatin1String("none"))
            told.append(
                faultWords::stateReasonWords(reason).value_or(faultWords::keywordWhole(reason)));
    return told.join(QLatin1String(", "));
}

// The server's own words of a job as it gave them: its message, else its state reasons.
QString serverSaid(const QString &message, const QStringList &reasons)
{
    if (!message.isEmpty())
        return message;
    QStringList told = reasons;
    told.removeAll(QStringLiteral("none"));
    return told.join(QLatin1String(", "));
}

// What the server says of a job: its message, else those of its state reasons that name a cause
// in the user's words; the others (job-printing, processing-to-stop-point, ...) only tell its
// state.
QString jobWords(const QString &message, const QStringList &reasons)
{
    if (!message.isEmpty())
        return message;
    QStringList told;
    for (const QString &reason : reasons)
        if (const std::optional<QString> words = faultWords::stateReasonWords(reason))
            told.append(*words);
    return told.join(QLatin1String(", "));
}

// A queue stopped by someone at the server, with no reason of its own: the server's reason for
// a stopped queue is "paused" then, as is its message, if any.
bool pausedByTheUser(const JobLook &look)
{
    for (const QString &reason : look.printerReasons)
        if (reason != QLatin1String("none") && reason != QLatin1String("paused")
            && !stoppingReason(reason).isEmpty())
            return false;
    return look.printerMessage.isEmpty()
        || look.printerMessage.compare(QLatin1String("paused"), Qt::CaseInsensitive) == 0;
}

bool heldForPassword(const JobLook &look)
{
    if (look.reasons.contains(QLatin1String("job-held-for-authentication"))
        || look.reasons.contains(QLatin1String("cups-held-for-authentication")))
        return true;
    QStringList asks = look.authInfoRequired;
    asks.removeAll(QStringLiteral("none"));
    return !asks.isEmpty() && !look.reasons.contains(QLatin1String("job-hold-until-specified"));
}

bool heldForRelease(const JobLook &look)
{
    return look.reasons.contains(QLatin1String("job-hold-until-specified"))
        || (!look.holdUntil.isEmpty() && look.holdUntil != QLatin1String("no-hold"));
}

} // namespace

JobReading readingOf(const JobLook &look)
{
    using Step = JobReading::Step;
    switch (look.state) {
    case IPP_JSTATE_COMPLETED:
        return { Step::Ended };
    case IPP_JSTATE_CANCELED:
        return { Step::Ended, {}, look.message, Kind::JobCancelled };
    case IPP_JSTATE_ABORTED:
        return { Step::Ended, {}, jobWords(look.message, look.reasons), Kind::JobAborted };
    case IPP_JSTATE_HELD:
        if (heldForPassword(look))
            return { Step::WantsPassword };
        // Told in words of its own: the server's go as they are.
        if (heldForRelease(look))
            return { Step::Waits, "held-for-release", serverSaid(look.message, look.reasons) };
        return { Step::Waits, "stopped", jobWords(look.message, look.reasons) };
    default:
        break;
    }
    const QString printerSaid = printerWords(look.printerMessage, look.printerReasons);
    const bool paused = pausedByTheUser(look);
    if (const QByteArray why = printerWait(look.printerReasons); !why.isEmpty())
        return { Step::Waits, why == "paused" && !paused ? "stopped" : why, printerSaid };
    if (look.printerState == IPP_PSTATE_STOPPED)
        return { Step::Waits, paused ? "paused" : "stopped", printerSaid };
    if (look.state == IPP_JSTATE_STOPPED) {
        // The reason may be on the job alone.
        if (const QByteArray why = printerWait(look.reasons); !why.isEmpty())
            return { Step::Waits, why, jobWords(look.message, look.reasons) };
        return { Step::Waits, "stopped",
            printerSaid.isEmpty() ? jobWords(look.message, look.reasons) : printerSaid };
    }
    return { Step::Goes };
}

} // namespace pelmora
