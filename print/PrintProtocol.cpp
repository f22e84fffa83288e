#include "PrintProtocol.h"

#include <array>
#include <utility>

namespace pelmora::protocol {

namespace {

using Status = PrintOutcome::Status;

constexpr std::array statusWords {
    std::pair { Status::Sent, "sent" },
    std::pair { Status::NoDefaultPrinter, "no-default-printer" },
    std::pair { Status::ServerNotReachable, "server-not-reachable" },
    std::pair { Status::NotAnswering, "not-answering" },
    std::pair { Status::Refused, "refused" },
    std::pair { Status::Incomplete, "incomplete" },
    std::pair { Status::LocalFailure, "local-failure" },
    std::pair { Status::Uncertain, "uncertain" },
    std::pair { Status::Failed, "failed" },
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

QByteArray statusWord(Status status)
{
    for (const auto &[each, word] : statusWords)
        if (each == status)
            return word;
    return "failed";
}

Status statusNamed(const QByteArray &word)
{
    for (const auto &[each, named] : statusWords)
        if (word == named)
            return each;
    return Status::Failed;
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
        { field(question.server), field(question.printer), field(question.user),
            field(question.attempt) });
}

PasswordQuestion passwordQuestionOf(const Message &message)
{
    return { message.text(0), message.text(1), message.text(2), message.integer(3) };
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
