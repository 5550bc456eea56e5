#pragma once

#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

// Reads the program's side of the serial line as the device sees it: lines ended by the
// four bytes 0D 0A 0A 0D, each a start line ("e" 00), a tone line ("f", the count n of
// 1..5, n pairs of key byte and duration, 00), an end line ("g" 00) or anything else,
// which is a command line typed on the Connection page. Used by the device emulator and by
// tests that read a transfer back (both link the line_decoder library).
class LineDecoder {
public:
    struct Event {
        enum class Kind { Start, Tones, End, Command };
        Kind kind = Kind::Command;
        QByteArray line;  // the bytes before the line end
        std::vector<std::pair<int, int>> tones;  // (key byte, duration) of a tone line

        // One line of text: "start", "tones 3: 26/16 28/16 30/16", "end",
        // "command \"AT\"" (bytes outside printable ASCII as \xNN, \" and \\ escaped).
        QString describe() const;
    };

    static constexpr char LineEnd[] = "\r\n\n\r";

    // Takes bytes as they arrive; returns the lines they complete.
    std::vector<Event> feed(const QByteArray& bytes);
    // Bytes of a line not yet ended.
    const QByteArray& pending() const { return m_pending; }

    static Event decode(const QByteArray& line);
    // Printable ASCII as itself, \" and \\ escaped, every other byte as \xNN.
    static QString quote(const QByteArray& bytes);

private:
    QByteArray m_pending;
};
