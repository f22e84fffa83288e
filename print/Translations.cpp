/*
 * Loads the toolkit's and the program's catalogs for the system locale and installs each one
 * found, until the destructor removes them.
 */
#include "Translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>

namespace pelmora {

namespace {

void installFound(QTranslator &translator, const QString &name, const QString &folder)
{
    if (translator.load(QLocale::system(), name, QStringLiteral("_"), folder))
        QCoreApplication::installTranslator(&translator);
}

} // namespace

QString Translations::folder(QLatin1String toInstallTree)
{
    const QByteArray chosen = qgetenv("PELMORA_TRANSLATIONS");
    if (!chosen.isEmpty())
        return QFile::decodeName(chosen);
    const QDir here(QCoreApplication::applicationDirPath());
    // With the program in /opt/p/bin and ".." passed in, cleanPath folds the result to
    // /opt/p/share/pelmora/translations.
    return QDir::cleanPath(
        here.filePath(QString(toInstallTree) + QLatin1String("/share/pelmora/translations")));
}

Translations::Translations(QLatin1String toInstallTree)
{
    installFound(
        m_toolkit, QStringLiteral("qtbase"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    // Installed second because Qt searches the newest translator first: the program's wording wins
    // where both catalogs have a text.
    installFound(m_program, QStringLiteral("pelmora"), folder(toInstallTree));
}

Translations::~Translations()
{
    // Does nothing for a translator whose catalog was not found.
    QCoreApplication::removeTranslator(&m_program);
    QCoreApplication::removeTranslator(&m_toolkit);
}

} // namespace pelmora
