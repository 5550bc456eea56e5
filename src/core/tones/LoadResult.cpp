#include "core/tones/LoadResult.h"

#include <algorithm>

#include "core/text/MessageFormat.h"

namespace {
constexpr qsizetype MaxLinesShown = 20;
}

QString LoadResult::problemText(const QString& path) const {
    QStringList parts;
    if (m_status == Status::Failed) {
        QString text = formatMessage(QStringLiteral("Could not read \"%s\": %s."), {path, m_error});
        if (m_added > 0)
            text += formatMessage(QStringLiteral("\nThe %d tones read before the error were kept."),
                           {static_cast<long long>(m_added)});
        parts.append(text);
    }
    if (!m_changes.isEmpty())
        parts.append(formatMessage(QStringLiteral("\"%s\" was read with changes:"), {path}) + u'\n' +
                     m_changes.join(u'\n'));
    const qsizetype bad = m_badLines.size();
    if (bad > 0) {
        QString text = bad == 1 ? formatMessage(QStringLiteral("1 line of \"%s\" could not be read:"), {path})
                                : formatMessage(QStringLiteral("%d lines of \"%s\" could not be read:"),
                                         {static_cast<long long>(bad), path});
        const qsizetype shown = std::min(bad, MaxLinesShown);
        for (qsizetype i = 0; i < shown; ++i) text += u'\n' + m_badLines[i];
        if (bad > shown)
            text += formatMessage(QStringLiteral("\n... and %d more."), {static_cast<long long>(bad - shown)});
        parts.append(text);
    }
    return parts.join(QStringLiteral("\n\n"));
}
