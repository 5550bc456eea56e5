#include "core/tones/LoadResult.h"

#include <algorithm>

#include "core/text/Format.h"

namespace {
constexpr qsizetype MaxLinesShown = 20;
}

QString LoadResult::problemText(const QString& path) const {
    QStringList parts;
    if (m_status == Status::Failed) {
        QString text = Format(QStringLiteral("Could not read \"%s\": %s."), {path, m_error});
        if (m_added > 0)
            text += Format(QStringLiteral("\nThe %d tones read before the error were kept."),
                           {static_cast<long long>(m_added)});
        parts.append(text);
    }
    if (!m_changes.isEmpty())
        parts.append(Format(QStringLiteral("\"%s\" was read with changes:"), {path}) + u'\n' +
                     m_changes.join(u'\n'));
    const qsizetype bad = m_badLines.size();
    if (bad > 0) {
        QString text = bad == 1 ? Format(QStringLiteral("1 line of \"%s\" could not be read:"), {path})
                                : Format(QStringLiteral("%d lines of \"%s\" could not be read:"),
                                         {static_cast<long long>(bad), path});
        const qsizetype shown = std::min(bad, MaxLinesShown);
        for (qsizetype i = 0; i < shown; ++i) text += u'\n' + m_badLines[i];
        if (bad > shown)
            text += Format(QStringLiteral("\n... and %d more."), {static_cast<long long>(bad - shown)});
        parts.append(text);
    }
    return parts.join(QStringLiteral("\n\n"));
}
