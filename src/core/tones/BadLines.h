#pragma once

#include <QList>
#include <QString>

// One line of a tone file that failed to convert: its number (the first line is 1) and
// how it begins, as read. Only the start is kept, so a line of any length costs the same.
class BadLine {
public:
    // How many characters of a bad line are kept and shown.
    static constexpr qsizetype MaxChars = 80;

    BadLine() = default;
    BadLine(qint64 number, QString start, bool cut)
        : m_number(number), m_start(std::move(start)), m_cut(cut) {}

    qint64 number() const { return m_number; }
    // At most MaxChars characters of the line, without its line end.
    const QString& start() const { return m_start; }
    // True when the line goes on past start().
    bool cut() const { return m_cut; }
    // The start as it is shown: "..." follows a line that was cut.
    QString shown() const { return m_cut ? m_start + QStringLiteral("...") : m_start; }

    bool operator==(const BadLine&) const = default;

private:
    qint64 m_number = 0;
    QString m_start;
    bool m_cut = false;
};

// The bad lines of a load: the first MaxKept of them and how many there were in all, so
// millions of bad lines cost no more than twenty.
class BadLines {
public:
    static constexpr qsizetype MaxKept = 20;

    void add(BadLine line) {
        ++m_count;
        if (m_kept.size() < MaxKept) m_kept.append(std::move(line));
    }
    void add(const BadLines& more) {
        for (const BadLine& line : more.m_kept) add(line);
        m_count += more.m_count - more.m_kept.size();
    }

    bool isEmpty() const { return m_count == 0; }
    qint64 count() const { return m_count; }
    const QList<BadLine>& kept() const { return m_kept; }
    // How many bad lines were not kept.
    qint64 notKept() const { return m_count - m_kept.size(); }

    bool operator==(const BadLines&) const = default;

private:
    QList<BadLine> m_kept;
    qint64 m_count = 0;
};
