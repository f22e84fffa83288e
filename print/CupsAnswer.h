/*
 * Wraps the reply to a print request: it owns the reply, deletes it at the end of its own life,
 * and reads values out of it by attribute name. A missing attribute comes back as nullopt, false
 * or an empty text. The CupsLibrary is held by reference and must outlive the object.
 */
#pragma once

#include "CupsLibrary.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace pelmora {

// A request's answer, freed with it.
class Answer {
public:
    Answer(const CupsLibrary &cups, ipp_t *answer)
        : m_cups(cups)
        , m_answer(answer)
    {
    }
    ~Answer()
    {
        if (m_answer)
            m_cups.ippDelete(m_answer);
    }
    // Two copies would delete the same reply twice.
    Answer(const Answer &) = delete;
    Answer &operator=(const Answer &) = delete;

    ipp_t *get() const { return m_answer; }
    // An integer or enum value; nullopt when the answer lacks it or carries another type.
    std::optional<int> integer(const char *name) const
    {
        ipp_attribute_t *attribute = m_cups.ippFindAttribute(m_answer, name, IPP_TAG_ZERO);
        if (!attribute)
            return std::nullopt;
        // The lookup accepted an attribute of any type, so the value's own tag decides whether it
        // can be read as a number.
        const ipp_tag_t tag = m_cups.ippGetValueTag(attribute);
        if (tag != IPP_TAG_INTEGER && tag != IPP_TAG_ENUM)
            return std::nullopt;
        return m_cups.ippGetInteger(attribute, 0);
    }
    bool contains(const char *name, const char *keyword) const
    {
        ipp_attribute_t *attribute = m_cups.ippFindAttribute(m_answer, name, IPP_TAG_KEYWORD);
        return attribute && m_cups.ippContainsString(attribute, keyword);
    }
    QString keywords(const char *name) const
    {
        ipp_attribute_t *attribute = m_cups.ippFindAttribute(m_answer, name, IPP_TAG_KEYWORD);
        QStringList words;
        // A missing attribute ends the loop before its first round, which leaves the text empty.
        for (int index = 0; attribute && index < m_cups.ippGetCount(attribute); ++index)
            words.append(QString::fromUtf8(m_cups.ippGetString(attribute, index, nullptr)));
        return words.join(QLatin1String(", "));
    }

private:
    const CupsLibrary &m_cups;
    ipp_t *m_answer;
};

} // namespace pelmora
