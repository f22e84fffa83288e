#include "PrintProtocol.h"

#include <array>
#include <utility>

namespace pelmora::protocol {

namespace {

using Kind = PrintFault::Kind;

constexpr std::array faultWords {
    std::pair { Kind::None, "none" },
    std::pair { Kind::NoDefaultPrinter, "no-default-printer" },
    std::pair { Kind::DefaultNotOnServer, "default-not-on-server" },
    std::pair { Kind::DefaultNotDescribed, "default-not-described" },
    std::pair { Kind::Refusing, "refusing" },
    std::pair { Kind::ServerNotRunning, "server-not-running" },
    std::pair { Kind::ServerNotFound, "server-not-found" },
    std::pair { Kind::ServerNameNotLookedUp, "server-name-not-looked-up" },
    std::pair { Kind::ServerUnreachable, "server-unreachable" },
    std::pair { Kind::NoEncryptionOffered, "no-encryption-offered" },
    std::pair { Kind::ConnectionBroken, "connection-broken" },
    std::pair { Kind::ServerWantsPassword, "server-wants-password" },
    std::pair { Kind::EncryptionFailed, "encryption-failed" },
    std::pair { Kind::HttpError, "http-error" },
    std::pair { Kind::AnswerNotUnderstood, "answer-not-understood" },
    std::pair { Kind::ServerError, "server-error" },
    std::pair { Kind::JobNotTaken, "job-not-taken" },
    std::pair { Kind::PrinterGone, "printer-gone" },
    std::pair { Kind::FormatRefused, "format-refused" },
    std::pair { Kind::NoJobNumber, "no-job-number" },
    std::pair { Kind::JobIncomplete, "job-incomplete" },
    std::pair { Kind::JobCancelled, "job-cancelled" },
    std::pair { Kind::JobAborted, "job-aborted" },
    std::pair { Kind::JobSizeUnknown, "job-size-unknown" },
    std::pair { Kind::PrinterWantsPassword, "printer-wants-password" },
    std::pair { Kind::NotAnswering, "not-answering" },
    std::pair { Kind::PrintProcessExited, "print-process-exited" },
    std::pair { Kind::PrintProcessKilled, "print-process-killed" },
    std::pair { Kind::PrintProcessLost, "print-process-lost" },
    std::pair { Kind::PrintProcessMissing, "print-process-missing" },
    std::pair { Kind::PageNothingPrintable, "page-nothing-printable" },
    std::pair { Kind::PageTooSmall, "page-too-small" },
    std::pair { Kind::AnswerTooLarge, "answer-too-large" },
};

const QByteArray emptyField = QByteArrayLiteral("-");

QByteArray decoded(const QByteArray &field)
{
    return field == emptyField ? QByteArray() : QByteArray::fromPercentEncoding(field);
}

} // namespace

QString Message::text(qsizetype index) const
{
    return QString::fromUtf8(decoded(fields.value(index)));
}

int Message::integer(qsizetype index) const
{
    return decoded(fields.value(index)).toInt();
}

double Message::number(qsizetype index) const
{
    return decoded(fields.value(index)).toDouble();
}

QByteArray line(const QByteArray &word, const QList<QByteArray> &fields)
{
    QByteArray written = word;
    for (const QByteArray &each : fields)
        written += ' ' + (each.isEmpty() ? emptyField : each);
    return written + '\n';
}

QByteArray field(const QString &text)
{
    return text.toUtf8().toPercentEncoding({}, QByteArrayLiteral("-"));
}

QByteArray field(double number)
{
    return QByteArray::number(number, 'g', 12);
}

QByteArray field(int number)
{
    return QByteArray::number(number);
}

std::optional<Message> parse(const QByteArray &line)
{
    QList<QByteArray> parts = line.trimmed().split(' ');
    if (parts.isEmpty() || parts.front().isEmpty())
        return std::nullopt;
    Message message;
    message.word = parts.takeFirst();
    message.fields = std::move(parts);
    return message;
}

QByteArray faultWord(Kind kind)
{
    for (const auto &[each, word] : faultWords)
        if (each == kind)
            return word;
    return "unknown";
}

namespace {

QByteArray faultLine(const QByteArray &word, const PrintFault &fault)
{
    QList<QByteArray> fields { faultWord(fault.kind) };
    const auto add = [&](const char *name, const QByteArray &value) {
        fields << QByteArray(name) + '=' + value;
    };
    if (!fault.printer.isEmpty())
        add("printer", field(fault.printer));
    if (!fault.server.isEmpty())
        add("server", field(fault.server));
    if (fault.port != 0)
        add("port", field(fault.port));
    if (!fault.said.isEmpty())
        add("said", field(fault.said));
    if (!fault.ippStatus.isEmpty())
        add("ipp-status", field(fault.ippStatus));
    if (fault.httpStatus != 0)
        add("http-status", field(fault.httpStatus));
    if (fault.heldKilobytes)
        add("held-kb", field(*fault.heldKilobytes));
    if (fault.sentKilobytes != 0)
        add("sent-kb", field(fault.sentKilobytes));
    if (fault.deadline.count() != 0)
        add("deadline-ms", QByteArray::number(qint64(fault.deadline.count())));
    return line(word, fields);
}

} // namespace

QByteArray outcomeLine(const PrintFault &fault)
{
    return faultLine("outcome", fault);
}

QByteArray finishedLine(const PrintFault &fault)
{
    return faultLine("finished", fault);
}

QByteArray waitingLine(const Waiting &waiting)
{
    return line("waiting",
        { field(QString::fromUtf8(waiting.why)), field(waiting.printer), field(waiting.said) });
}

Waiting waitingOf(const Message &message)
{
    return { message.text(0).toUtf8(), message.text(1), message.text(2) };
}

// A kind this side does not know (never from the window's own print process) tells no more than
// that the process ended without an outcome the window knows.
PrintFault faultOf(const Message &outcome)
{
    PrintFault fault;
    fault.kind = Kind::PrintProcessLost;
    for (const auto &[each, word] : faultWords)
        if (outcome.fields.value(0) == word)
            fault.kind = each;
    for (qsizetype index = 1; index < outcome.fields.size(); ++index) {
        const QByteArray &named = outcome.fields[index];
        const qsizetype equals = named.indexOf('=');
        if (equals <= 0)
            continue;
        const QByteArray name = named.left(equals);
        const QByteArray value = QByteArray::fromPercentEncoding(named.mid(equals + 1));
        const QString text = QString::fromUtf8(value);
        if (name == "printer")
            fault.printer = text;
        else if (name == "server")
            fault.server = text;
        else if (name == "port")
            fault.port = value.toInt();
        else if (name == "said")
            fault.said = text;
        else if (name == "ipp-status")
            fault.ippStatus = text;
        else if (name == "http-status")
            fault.httpStatus = value.toInt();
        else if (name == "held-kb")
            fault.heldKilobytes = value.toInt();
        else if (name == "sent-kb")
            fault.sentKilobytes = value.toInt();
        else if (name == "deadline-ms")
            fault.deadline = std::chrono::milliseconds(value.toLongLong());
    }
    return fault;
}

QList<QByteArray> jobFields(const UnconfirmedJob &job)
{
    return { field(job.printer), field(QString::fromUtf8(job.printerUri)), field(job.jobId),
        QByteArray::number(job.bytes) };
}

UnconfirmedJob jobOf(const Message &message)
{
    return { message.text(0), message.text(1).toUtf8(), message.integer(2),
        decoded(message.fields.value(3)).toLongLong() };
}

QByteArray passwordQuestionLine(const PasswordQuestion &question)
{
    return line("password",
        { field(question.server), field(question.port), field(question.printer),
            field(question.user), field(question.attempt) });
}

PasswordQuestion passwordQuestionOf(const Message &message)
{
    return { message.text(0), message.integer(1), message.text(2), message.text(3),
        message.integer(4) };
}

QByteArray passwordAnswerLine(const std::optional<PasswordAnswer> &answer)
{
    if (!answer)
        return line("no-password");
    return line("password", { field(answer->user), field(answer->password) });
}

PasswordAnswer passwordAnswerOf(const Message &message)
{
    return { message.text(0), message.text(1) };
}

QByteArray linesOf(const Sheet &sheet)
{
    QByteArray lines = line("document",
        { field(sheet.width), field(sheet.height), field(sheet.fontPoints), field(sheet.advance),
            field(sheet.ascent), field(sheet.pages) });
    for (const PlacedRun &run : sheet.texts)
        lines += line(
            "text", { field(run.page), field(run.x), field(run.baseline), field(run.text) });
    return lines + line("end");
}

} // namespace pelmora::protocol
