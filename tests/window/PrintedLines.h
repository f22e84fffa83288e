#pragma once

#include "PrintedDocument.h"

#include <QMap>
#include <QRegularExpression>
#include <QStringList>

#include <utility>

namespace pelmora::test {

// The document's printed lines from the top, each its texts left to right, one blank apart.
inline QStringList printedLines(const PrintedDocument &document)
{
    QMap<std::pair<int, double>, QMap<double, QString>> byLine;
    for (const PlacedText &text : document.texts)
        byLine[{ text.page, text.yTwips }][text.xTwips] = text.text;
    QStringList lines;
    for (const auto &line : std::as_const(byLine))
        lines.append(QStringList(line.values()).join(QLatin1Char(' ')).simplified());
    return lines;
}

// A board caption or printed line with its blanks folded, so both read "7 - 23 - ... S 45".
inline QString folded(const QString &text)
{
    return text.simplified();
}

// The games of a sent document, numbered as printed, each as its caption would read.
inline QStringList printedGames(const PrintedDocument &document)
{
    static const QRegularExpression gameLabel(QStringLiteral("^\\[Game (\\d+) \\] ?"));
    QStringList games;
    const QStringList lines = printedLines(document);
    for (qsizetype index = 2; index < lines.size(); ++index) {
        const QRegularExpressionMatch label = gameLabel.match(lines[index]);
        if (label.hasMatch()) {
            games.append(QStringLiteral("%1: %2").arg(
                label.captured(1), lines[index].mid(label.capturedLength())));
        } else if (!games.isEmpty()) {
            games.last() += QStringLiteral(" - ") + lines[index]; // Pick 10's second line
        }
    }
    return games;
}

} // namespace pelmora::test
