#pragma once

#include <QString>
#include <QTranslator>

namespace pelmora {

// The program's words in the user's language, for as long as the object lives: the program's own
// catalog (pelmora_<language>.qm) and the toolkit's, chosen by the languages the user's locale
// lists (LANGUAGE, LC_ALL, LC_MESSAGES, LANG). The program's catalogs are in the folder that
// PELMORA_TRANSLATIONS names, or else in share/pelmora/translations of the tree the program is
// installed in. A language without a catalog keeps the English texts. Made once the application
// object exists, and dropped before it goes.
class Translations {
public:
    // `toInstallTree`: the way from the program's own folder to the top of its installed tree.
    explicit Translations(QLatin1String toInstallTree);
    ~Translations();
    Translations(const Translations &) = delete;
    Translations &operator=(const Translations &) = delete;

    // The folder the program's catalogs are looked for in.
    static QString folder(QLatin1String toInstallTree);

private:
    QTranslator m_program;
    QTranslator m_toolkit;
};

} // namespace pelmora
