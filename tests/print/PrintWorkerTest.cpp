// The print worker and one Print's talk: steps run off the window's thread and reply on it; a
// password the server asks for is asked on the window's thread while the worker waits, and an
// aborted Print answers the worker's question itself; an owner goes although a step never ends.
#include "PrintWorker.h"
#include "GTestQtPrinters.h"
#include "PrintTalk.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <future>

namespace pelmora {
namespace {

bool processEventsUntil(const std::atomic<bool> &done, qint64 boundMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done && clock.elapsed() < boundMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done;
}

struct QuestionCase {
    std::string name;
    std::optional<QString> typed; // what the user answers in the window
    bool abortedBefore = false; // the Print ended before the server asked
    bool abortedWhileAsked = false; // the Print ended while the window asked
    int asked = 1; // how often the window asked
    std::optional<QString> answer; // what the worker gets
};

class PasswordQuestionTest : public testing::TestWithParam<QuestionCase> { };

TEST_P(PasswordQuestionTest, IsAskedOnTheWindowsThreadWhileTheWorkerWaits)
{
    const QuestionCase &row = GetParam();
    PrintWorker worker;
    int asked = 0;
    QThread *askedOn = nullptr;
    QStringList question;
    PrintTalk *self = nullptr;
    const auto talk = std::make_shared<PrintTalk>(
        worker.reply(), [&](const QString &server, const QString &user, int attempt) {
            ++asked;
            askedOn = QThread::currentThread();
            question = { server, user, QString::number(attempt) };
            if (row.abortedWhileAsked)
                self->abort();
            return row.typed;
        });
    self = talk.get();
    if (row.abortedBefore)
        talk->abort();

    std::atomic<bool> answered = false;
    std::optional<QString> answer;
    QThread *waitedOn = nullptr;
    worker.run([&] {
        waitedOn = QThread::currentThread();
        answer = talk->askForPassword(
            QStringLiteral("print.example.org:631"), QStringLiteral("pat"), 2);
        answered = true;
    });
    ASSERT_TRUE(processEventsUntil(answered, 5000));

    EXPECT_EQ(asked, row.asked);
    EXPECT_EQ(answer, row.answer);
    EXPECT_NE(waitedOn, QThread::currentThread());
    if (asked) {
        EXPECT_EQ(askedOn, QThread::currentThread());
        EXPECT_EQ(question, QStringList({ "print.example.org:631", "pat", "2" }));
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, PasswordQuestionTest,
    testing::Values(QuestionCase { "Typed", QStringLiteral("s3cret"), false, false, 1,
                        QStringLiteral("s3cret") },
        QuestionCase { "Cancelled", std::nullopt, false, false, 1, std::nullopt },
        QuestionCase {
            "PrintEndedBeforeTheQuestion", QStringLiteral("s3cret"), true, false, 0, std::nullopt },
        QuestionCase {
            "PrintEndedWhileAsked", QStringLiteral("s3cret"), false, true, 1, std::nullopt }),
    caseName<QuestionCase>);

// A name look-up of the print server cannot be interrupted: the program ends all the same.
TEST(PrintWorkerTest, AStepThatNeverEndsDoesNotKeepItsOwnerFromGoing)
{
    QElapsedTimer clock;
    std::atomic<bool> started = false;
    {
        PrintWorker worker;
        worker.run([&started] {
            started = true;
            std::promise<void> never;
            never.get_future().wait();
        });
        while (!started)
            QThread::msleep(1);
        clock.start();
    }
    EXPECT_LT(clock.elapsed(), PrintWorker::endBound.count() + 2000);
}

} // namespace
} // namespace pelmora
