#pragma once

#include <cups/cups.h>

#include <QString>
#include <QStringList>

#include <optional>

namespace pelmora {

// A request's answer, freed with it.
class Answer {
public:
    explicit Answer(ipp_t *answer)
        : m_answer(answer)
    {
    }
    ~Answer()
    {
        if (m_answer)
            ippDelete(m_answer);
    }
    Answer(const Answer &) = delete;
    Answer &operator=(const Answer &) = delete;

    ipp_t *get() const { return m_answer; }
    // An integer or enum value; nullopt when the answer lacks it or carries another type.
    std::optional<int> integer(const char *name) const
    {
        ipp_attribute_t *attribute = ippFindAttribute(m_answer, name, IPP_TAG_ZERO);
        if (!attribute)
            return std::nullopt;
        const ipp_tag_t tag = ippGetValueTag(attribute);
        if (tag != IPP_TAG_INTEGER && tag != IPP_TAG_ENUM)
            return std::nullopt;
        return ippGetInteger(attribute, 0);
    }
    bool contains(const char *name, const char *keyword) const
    {
        ipp_attribute_t *attribute = ippFindAttribute(m_answer, name, IPP_TAG_KEYWORD);
        return attribute && ippContainsString(attribute, keyword);
    }
    QString keywords(const char *name) const
    {
        ipp_attribute_t *attribute = ippFindAttribute(m_answer, name, IPP_TAG_KEYWORD);
        QStringList words;
        for (int index = 0; attribute && index < ippGetCount(attribute); ++index)
            words.append(QString::fromUtf8(ippGetString(attribute, index, nullptr)));
        return words.join(QLatin1String(", "));
    }

private:
    ipp_t *m_answer;
};

} // namespace pelmora
