// The window's end of the print process's connection, with a scripted process in its place.
#include "PrintProcess.h"
#include "EventsUntil.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace pelmora {
namespace {

// A process that reads nothing until the file "go" appears in its folder, then copies all it
// reads to the file "read".
const QByteArray slowReader = R"(#!/bin/sh
folder=$(dirname "$0")
while [ ! -e "$folder/go" ]; do sleep 0.02; done
exec cat > "$folder/read"
)";

bool waitFor(
    const std::function<bool()> &done, std::chrono::milliseconds longest = std::chrono::seconds(20))
{
    return processEventsUntil(done, longest.count());
}

// More than the connection holds goes while the process reads nothing, then a password answer:
// the process reads every line whole and in order, the answer on a line of its own; also when the
// window lets the process go on alone before it has read any of it.
TEST(PrintProcessTest, WhatTheConnectionCannotTakeYetGoesLaterWholeAndInOrder)
{
    protocol::Sheet sheet { 595, 842, 12, 7.2, 10, 1, {} };
    for (int text = 0; text < 40000; ++text)
        sheet.texts.append(
            { 0, 72, 72, QStringLiteral("Lotto 6 aus 49: 3 11 17 28 36 42 %1").arg(text) });
    const QByteArray document = protocol::linesOf(sheet);
    ASSERT_GT(document.size(), 2 * 1024 * 1024); // well past what a local socket holds
    const protocol::PasswordGiven answer { { QStringLiteral("pat"), QStringLiteral("s3cret") } };
    const QByteArray expected = protocol::lineOf(protocol::FromWindow(protocol::Hello {}))
        + document + protocol::lineOf(protocol::FromWindow(answer));
    const QByteArray before = qgetenv("PELMORA_PRINT_PROGRAM");

    for (const bool released : { false, true }) {
        SCOPED_TRACE(released ? "released" : "kept");
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString script = folder.filePath(QStringLiteral("slow-reader"));
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(slowReader) == slowReader.size());
        file.close();
        ASSERT_TRUE(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        qputenv("PELMORA_PRINT_PROGRAM", QFile::encodeName(script));

        PrintProcess process([](const protocol::FromProcess &) {}, [](std::optional<int>) {},
            [](const protocol::Refusal &) {});
        QString whyNot;
        ASSERT_TRUE(process.start(whyNot)) << whyNot.toStdString();
        EXPECT_TRUE(process.handOver(document, std::nullopt));
        EXPECT_TRUE(process.send(answer));
        if (released)
            process.release();
        QFile go(folder.filePath(QStringLiteral("go")));
        ASSERT_TRUE(go.open(QIODevice::WriteOnly));
        go.close();

        QFile read(folder.filePath(QStringLiteral("read")));
        EXPECT_TRUE(waitFor([&] { return read.size() >= expected.size(); })) << read.size();
        ASSERT_TRUE(read.open(QIODevice::ReadOnly));
        const QByteArray got = read.readAll();
        EXPECT_EQ(got.size(), expected.size());
        EXPECT_TRUE(got == expected);
        EXPECT_TRUE(got.endsWith("\nend\npassword pat s3cret\n"));
        process.end();
    }
    qputenv("PELMORA_PRINT_PROGRAM", before);
}

// A file marked executable that the kernel cannot run is found out only as the process is started,
// beside the window: the process ends once, as one whose end is not known, leaving nothing to
// wait for.
TEST(PrintProcessTest, AFileTheKernelCannotRunEndsOnceAsAProcessThatEnded)
{
    const QByteArray before = qgetenv("PELMORA_PRINT_PROGRAM");
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile file(folder.filePath(QStringLiteral("not-a-program")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("no program\n") > 0);
    file.close();
    ASSERT_TRUE(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    qputenv("PELMORA_PRINT_PROGRAM", QFile::encodeName(file.fileName()));

    std::vector<std::optional<int>> ends;
    PrintProcess process([](const protocol::FromProcess &) {},
        [&](std::optional<int> waitStatus) { ends.push_back(waitStatus); },
        [](const protocol::Refusal &) {});
    QString whyNot;
    ASSERT_TRUE(process.start(whyNot)) << whyNot.toStdString();
    EXPECT_TRUE(waitFor([&] { return !ends.empty(); }));
    // Later turns of the event loop tell nothing more.
    EXPECT_FALSE(waitFor([&] { return ends.size() > 1; }, std::chrono::milliseconds(200)));
    ASSERT_EQ(ends.size(), 1U);
    EXPECT_EQ(ends.front(), std::nullopt);
    EXPECT_EQ(process.pid(), -1);
    EXPECT_TRUE(process.hasGone());
    qputenv("PELMORA_PRINT_PROGRAM", before);
}

// A print process or follower started by a window of another version names its own version and
// ends at once, before it asks anything of the print server.
TEST(PrintProcessTest, RefusesAWindowOfAnotherVersionBeforeItDoesAnything)
{
    for (const auto &[mode, first] :
        { std::pair { "--window", QByteArray("pelmora-print-protocol 1\n") },
            std::pair { "--window", QByteArray("document 595 842 12 7.2 10 1\n") },
            std::pair { "--follow", QByteArray("pelmora-print-protocol 2\n") },
            std::pair { "--follow", QByteArray("follow 1 Front ipp://x 4 localhost 631\n") } }) {
        SCOPED_TRACE(mode);
        QProcess process;
        process.start(QStringLiteral(PELMORA_PRINT_PROGRAM_PATH), { QLatin1String(mode) });
        ASSERT_TRUE(process.waitForStarted()) << process.errorString().toStdString();
        process.write(first);
        ASSERT_TRUE(process.waitForFinished(10000)) << first.toStdString();
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 1);
        EXPECT_EQ(process.readAllStandardOutput(), "pelmora-print-protocol 3\n");
    }
}

// A print process started ahead of a Print waits, having asked the print server nothing (its only
// line is its greeting), and ends as soon as its window goes; one that breaks the order of the
// window's lines, a document before the Print began, prints nothing.
TEST(PrintProcessTest, AProcessAheadOfAPrintWaitsAndEndsWhenItsWindowGoes)
{
    const QByteArray hello = protocol::lineOf(protocol::FromWindow(protocol::Hello {}));
    for (const auto &[said, exitCode] :
        { std::pair { hello, 0 }, std::pair { hello + "document 595 842 12 7.2 10 1\n", 1 } }) {
        SCOPED_TRACE(said.toStdString());
        QProcess process;
        process.start(QStringLiteral(PELMORA_PRINT_PROGRAM_PATH), { QStringLiteral("--window") });
        ASSERT_TRUE(process.waitForStarted()) << process.errorString().toStdString();
        process.write(said);
        ASSERT_TRUE(process.waitForBytesWritten(10000));
        if (exitCode == 0) {
            // Waiting: it has not ended by itself.
            EXPECT_FALSE(process.waitForFinished(300));
            process.closeWriteChannel();
        }
        ASSERT_TRUE(process.waitForFinished(10000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), exitCode);
        EXPECT_EQ(process.readAllStandardOutput(), "pelmora-print-protocol 3\n");
    }
}

} // namespace
} // namespace pelmora
