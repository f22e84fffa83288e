#pragma once

#include "PrintProtocol.h"

#include <cups/cups.h>

#include <QString>
#include <QStringList>

#include <optional>

namespace pelmora {

// A request about the job, as the user who made it.
inline ipp_t *jobRequest(ipp_op_t operation, const UnconfirmedJob &job)
{
    ipp_t *request = ippNewRequest(operation);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
        job.printerUri.constData());
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job.jobId);
    ippAddString(
        request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    return request;
}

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
    // A text, name or keyword value; empty when the answer lacks it.
    QString text(const char *name) const
    {
        ipp_attribute_t *attribute = ippFindAttribute(m_answer, name, IPP_TAG_ZERO);
        const char *value = attribute ? ippGetString(attribute, 0, nullptr) : nullptr;
        return QString::fromUtf8(value ? value : "");
    }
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
    QStringList keywordList(const char *name) const
    {
        ipp_attribute_t *attribute = ippFindAttribute(m_answer, name, IPP_TAG_KEYWORD);
        QStringList words;
        for (int index = 0; attribute && index < ippGetCount(attribute); ++index)
            words.append(QString::fromUtf8(ippGetString(attribute, index, nullptr)));
        return words;
    }
    bool contains(const char *name, const char *keyword) const
    {
        ipp_attribute_t *attribute = ippFindAttribute(m_answer, name, IPP_TAG_KEYWORD);
        return attribute && ippContainsString(attribute, keyword);
    }
    QString keywords(const char *name) const { return keywordList(name).join(QLatin1String(", ")); }

private:
    ipp_t *m_answer;
};

} // namespace pelmora
