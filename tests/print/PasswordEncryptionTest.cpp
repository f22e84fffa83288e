// Whether the password question says that the password would cross a network unencrypted, asked
// through the real print process of a stand-in IPP server (ipp-standin.py) under another host's
// address (127.0.0.2: loopback on Linux, yet not this computer by its name), over plain HTTP or
// TLS, and on this computer.
#include "NeededTool.h"
#include "PrintFaultWords.h"
#include "PrintProcess.h"
#include "PrintProcessChildren.h"

#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <ostream>

namespace pelmora {
namespace {

using namespace std::chrono_literals;

// The stand-in's password, which lets the job through.
const QString standinPassword = QStringLiteral("secret");

// A self-signed certificate and its key, made for the test.
struct Certificate {
    QString certificate;
    QString key;
};

std::optional<Certificate> makeCertificate(const QTemporaryDir &folder)
{
    const Certificate made { folder.filePath(QStringLiteral("cert.pem")),
        folder.filePath(QStringLiteral("key.pem")) };
    QProcess openssl;
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"),
        { QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
            QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-days"),
            QStringLiteral("1"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.2"),
            QStringLiteral("-keyout"), made.key, QStringLiteral("-out"), made.certificate });
    if (!openssl.waitForFinished(30000) || openssl.exitStatus() != QProcess::NormalExit
        || openssl.exitCode() != 0) {
        ADD_FAILURE() << "openssl made no certificate: " << openssl.readAll().toStdString();
        return std::nullopt;
    }
    return made;
}

// The stand-in listening on `address`, plainly or with TLS from the first byte, in `mode`.
class Standin {
public:
    Standin(const QString &mode, const QString &address, const std::optional<Certificate> &tls)
    {
        QFile modeFile(m_folder.filePath(QStringLiteral("mode")));
        if (!m_folder.isValid() || !modeFile.open(QIODevice::WriteOnly)
            || modeFile.write(mode.toUtf8()) < 0)
            return;
        modeFile.close();
        QStringList arguments { QStringLiteral(PELMORA_IPP_STANDIN_SCRIPT), m_folder.path(),
            QStringLiteral("--listen"), address };
        if (tls)
            arguments << QStringLiteral("--tls") << tls->certificate << tls->key;
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral("/usr/bin/python3"), arguments);
        if (m_process.waitForReadyRead(10000))
            m_server = address.toUtf8() + ':' + m_process.readLine().trimmed();
    }
    ~Standin()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    Standin(const Standin &) = delete;
    Standin &operator=(const Standin &) = delete;

    // host:port, empty when it did not start.
    const QByteArray &server() const { return m_server; }

private:
    QTemporaryDir m_folder;
    QProcess m_process;
    QByteArray m_server;
};

struct AskedPrint {
    QList<PasswordQuestion> questions;
    QByteArray outcome; // the fault's word, "none" when it printed
};

// One Print through the print process, each password question answered with the stand-in's
// password.
AskedPrint printAnsweringPasswords()
{
    AskedPrint asked;
    QEventLoop loop;
    std::unique_ptr<PrintProcess> process;
    const protocol::Sheet sheet { 595, 842, 12, 7.2, 10, 1,
        { { 0, 72, 72, QStringLiteral("05 12 19 23 38 41") } } };
    process = std::make_unique<PrintProcess>(
        [&](const protocol::FromProcess &message) {
            std::visit(protocol::Overloaded {
                           [&](const protocol::Printer &) {
                               process->handOver(protocol::linesOf(sheet), std::nullopt);
                           },
                           [&](const protocol::PasswordAsked &question) {
                               asked.questions.append(question);
                               process->send(
                                   protocol::PasswordGiven { { question.user, standinPassword } });
                           },
                           [&](const protocol::Outcome &told) {
                               asked.outcome = protocol::faultWord(told.fault.kind);
                               loop.quit();
                           },
                           [](const auto &) {},
                       },
                message);
        },
        [&](std::optional<int>) { loop.quit(); },
        [&](const protocol::Refusal &refusal) {
            asked.outcome = protocol::faultWord(refusal.fault.kind);
            loop.quit();
        });
    QString whyNot;
    if (!process->start(whyNot) || !process->begin(10s)) {
        ADD_FAILURE() << whyNot.toStdString();
        return asked;
    }
    QTimer::singleShot(30s, &loop, [&] {
        ADD_FAILURE() << "no outcome within 30 s";
        loop.quit();
    });
    loop.exec();
    return asked;
}

struct EncryptionCase {
    std::string name;
    QString mode; // the stand-in's: the server asks, or the job is held for the printer's password
    QString address;
    bool tls = false;
    bool unencrypted = false; // what every question says
};

void PrintTo(const EncryptionCase &row, std::ostream *out)
{
    *out << row.name;
}

class PasswordEncryptionTest : public testing::TestWithParam<EncryptionCase> {
protected:
    void SetUp() override
    {
        PELMORA_NEED_TOOL(QFile::exists(QStringLiteral("/usr/bin/python3")),
            "/usr/bin/python3 is not installed (Debian package python3); the stand-in IPP server "
            "cannot run");
        PELMORA_NEED_TOOL(QFile::exists(QStringLiteral("/usr/bin/openssl")),
            "/usr/bin/openssl is not installed (Debian package openssl); no certificate for TLS");
        ASSERT_TRUE(home.isValid());
        qputenv("HOME", QFile::encodeName(home.path()));
        qunsetenv("PRINTER");
        qunsetenv("LPDEST");
    }
    void TearDown() override
    {
        endPrintProcesses();
        qunsetenv("CUPS_SERVER");
        qunsetenv("CUPS_ENCRYPTION");
    }

    QTemporaryDir home;
};

TEST_P(PasswordEncryptionTest, QuestionSaysWhetherThePasswordCrossesANetworkUnencrypted)
{
    const EncryptionCase &row = GetParam();
    std::optional<Certificate> certificate;
    if (row.tls) {
        certificate = makeCertificate(home);
        ASSERT_TRUE(certificate);
    }
    const Standin standin(row.mode, row.address, certificate);
    ASSERT_FALSE(standin.server().isEmpty()) << "the stand-in server did not start";
    qputenv("CUPS_SERVER", standin.server());
    // TLS from the first byte, as for an ipps address; a plain connection to the stand-in then
    // could not print at all.
    qputenv("CUPS_ENCRYPTION", row.tls ? "Always" : "Never");

    const AskedPrint asked = printAnsweringPasswords();

    ASSERT_FALSE(asked.questions.isEmpty()) << "the password was never asked";
    for (const PasswordQuestion &question : asked.questions)
        EXPECT_EQ(question.unencrypted, row.unencrypted)
            << "attempt " << question.attempt << " on " << question.server.toStdString();
    EXPECT_EQ(asked.outcome, "none") << "the password given did not print the job";
}

INSTANTIATE_TEST_SUITE_P(Connections, PasswordEncryptionTest,
    testing::Values(EncryptionCase { "ServerAsksOverPlainHttpOnAnotherHost",
                        QStringLiteral("password"), QStringLiteral("127.0.0.2"), false, true },
        EncryptionCase { "PrinterAsksOverPlainHttpOnAnotherHost", QStringLiteral("held-auth"),
            QStringLiteral("127.0.0.2"), false, true },
        EncryptionCase { "ServerAsksOverTlsOnAnotherHost", QStringLiteral("password"),
            QStringLiteral("127.0.0.2"), true, false },
        EncryptionCase { "PrinterAsksOverTlsOnAnotherHost", QStringLiteral("held-auth"),
            QStringLiteral("127.0.0.2"), true, false },
        EncryptionCase { "ServerAsksOverPlainHttpOnThisComputer", QStringLiteral("password"),
            QStringLiteral("127.0.0.1"), false, false }),
    [](const testing::TestParamInfo<EncryptionCase> &row) { return row.param.name; });

// pelmora-print run by hand asks on the terminal: the warning comes first, on a line of its own,
// only when the password would cross a network unencrypted.
TEST(PasswordOnTheTerminal, WarnsFirstOfAnUnencryptedConnection)
{
    const QString warning = QStringLiteral("not encrypted");
    for (const bool unencrypted : { false, true }) {
        const QString asked = faultWords::passwordQuestion({ QStringLiteral("print.example.org"),
            631, QStringLiteral("Front"), QStringLiteral("pat"), 1, unencrypted });
        const QStringList lines = asked.split(QLatin1Char('\n'));
        EXPECT_EQ(lines.size(), unencrypted ? 2 : 1) << asked.toStdString();
        EXPECT_EQ(lines.front().contains(warning), unencrypted) << asked.toStdString();
        EXPECT_TRUE(lines.back().startsWith(QStringLiteral("Password for pat")))
            << asked.toStdString();
    }
}

} // namespace
} // namespace pelmora
