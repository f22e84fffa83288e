#pragma once

#include "PrintDevice.h"
#include "PrintedDocument.h"

#include <QString>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

// Readable GoogleTest messages for Qt strings and print types, and names for table cases.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace pelmora {

inline void PrintTo(const PlacedText &text, std::ostream *out)
{
    *out << "{page " << text.page << ", x " << text.xTwips << ", y " << text.yTwips << ", \""
         << text.text.toStdString() << "\"}";
}

// Names a case of a parameter table by its own name field, in test names and in messages.
template<class Case>
std::string caseName(const testing::TestParamInfo<Case> &tested)
{
    return tested.param.name;
}

template<class Case>
requires requires(const Case &tested)
{
    tested.name;
}
void PrintTo(const Case &tested, std::ostream *out)
{
    *out << tested.name;
}

inline const char *statusName(PrintOutcome::Status status)
{
    static constexpr const char *names[]
        = { "Sent", "NoDefaultPrinter", "ServerNotReachable", "NotAnswering", "Refused",
              "Incomplete", "LocalFailure", "Uncertain", "Failed", "PaperTooSmall" };
    return names[static_cast<int>(status)];
}

inline void PrintTo(PrintOutcome::Status status, std::ostream *out)
{
    *out << statusName(status);
}

inline void PrintTo(const PrintOutcome &outcome, std::ostream *out)
{
    *out << statusName(outcome.status) << " \"" << outcome.reason.toStdString() << '"';
}

} // namespace pelmora
