/*
 * Builds one message from a load's status, changes and bad lines, each as a paragraph of its own,
 * joined by blank lines.
 */
#include "core/tones/LoadResult.h"

#include "core/text/MessageFormat.h"

QString LoadResult::problemText(const QString& path) const {
    QStringList parts;
    if (m_status == Status::Failed) {
        QString text = formatMessage(QStringLiteral("Could not read \"%s\": %s."), {path, m_error});
        if (m_added > 0)
            text += formatMessage(QStringLiteral("\nThe %d tones read before the error were kept."),
                           {static_cast<long long>(m_added)});
        parts.append(text);
    } else if (m_status == Status::Read && m_binary) {
        parts.append(formatMessage(QStringLiteral("\"%s\" is not a text file."), {path}));
    } else if (m_status == Status::Read && m_added == 0) {
        parts.append(formatMessage(QStringLiteral("\"%s\" holds no tones."), {path}));
    }
    if (!m_changes.isEmpty())
        parts.append(formatMessage(QStringLiteral("\"%s\" was read with changes:"), {path}) + u'\n' +
                     m_changes.join(u'\n'));
    const qint64 bad = m_badLines.count();
    if (bad > 0) {
        QString text = bad == 1 ? formatMessage(QStringLiteral("1 line of \"%s\" could not be read:"), {path})
                                : formatMessage(QStringLiteral("%d lines of \"%s\" could not be read:"),
                                         {static_cast<long long>(bad), path});
        for (const BadLine& line : m_badLines.kept())
            text += formatMessage(QStringLiteral("\nline %d: %s"), {static_cast<long long>(line.number()), line.shown()});
        // Kept lines are the first BadLines::MaxKept. With 25 bad lines, 20 are listed and then
        // "... and 5 more."
        if (m_badLines.notKept() > 0)
            text += formatMessage(QStringLiteral("\n... and %d more."), {static_cast<long long>(m_badLines.notKept())});
        parts.append(text);
    }
    return parts.join(QStringLiteral("\n\n"));
}
