// libFuzzer target for the tone-file reader. For every input it checks that
//  - the line parser reads the first line exactly as the splitter-based reference does,
//  - the whole-file reader, fed in two pieces cut anywhere, fed in small pieces while it
//    holds only a few bytes of a line, and through a real file, gives the tones and failed
//    lines of the reference,
//  - every tone read is in the file range (KeyId 0..89, Duration 1..32),
//  - writing the tones and reading them back gives the same list without failed lines,
//  - a line of half a megabyte made of the input reads as the line parser reads it, while
//    the reader's memory stays bounded by the tones it read, not the line's length.
#include <sanitizer/allocator_interface.h>
#include <sys/mman.h>
#include <unistd.h>

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "core/tones/ToneFile.h"
#include "core/tones/ToneReader.h"
#include "core/tones/ToneWriter.h"
#include "support/ReferenceToneReader.h"

namespace {

void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "tonefile_fuzz: %s\n", what);
    std::abort();
}

// One line of about half a megabyte: the input without its line ends, repeated, after
// prefix. Read as a file of that one line, in pieces as a file is read, it must give what
// the line parser gives for the whole line, holding no more than the tones and a fixed
// amount besides.
void checkLongLine(const QByteArray& input, const QByteArray& prefix) {
    QByteArray unit = input;
    unit.replace('\n', ' ');
    if (unit.isEmpty()) unit = "0";
    QByteArray line = prefix;
    while (line.size() < 512 * 1024) line += unit;

    ToneList expected;
    const bool ok = ToneReader::parseLine(std::string_view(line.constData(), std::size_t(line.size())), expected);

    ToneList tones;
    const std::size_t before = __sanitizer_get_current_allocated_bytes();
    std::size_t peak = 0;
    {
        ToneReader reader(tones);
        constexpr qsizetype Piece = 256 * 1024;
        for (qsizetype at = 0; at < line.size(); at += Piece) {
            reader.feed(line.constData() + at, std::size_t(std::min(Piece, line.size() - at)));
            peak = std::max(peak, __sanitizer_get_current_allocated_bytes());
        }
        reader.finish();
        peak = std::max(peak, __sanitizer_get_current_allocated_bytes());
        check(tones == expected, "a long line reads differently from the line parser");
        check(reader.badLines().isEmpty() == ok, "a long line's result differs from the line parser");
        if (!ok) {
            const BadLine& bad = reader.badLines().kept().front();
            check(bad.number() == 1 && bad.cut() && bad.start() == QString::fromLatin1(line.left(BadLine::MaxChars)),
                  "a long bad line is not reported by its number and start");
        }
    }
    const std::size_t tonesBytes = tones.capacity() * sizeof(Tone);
    check(peak - before <= tonesBytes + 4 * ToneReader::DefaultHeldBytes + 64 * 1024,
          "reading a long line holds memory beyond its tones");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const char* bytes = reinterpret_cast<const char*>(data);
    const QByteArray input(bytes, qsizetype(size));

    // One line: everything before the first LF.
    const qsizetype lf = input.indexOf('\n');
    const QByteArray line = lf < 0 ? input : input.left(lf);
    ToneList fast, slow;
    const bool fastOk = ToneReader::parseLine(std::string_view(line.constData(), std::size_t(line.size())), fast);
    const bool slowOk = Reference::parseLine(QString::fromLatin1(line), slow);
    check(fastOk == slowOk, "line result differs from the reference");
    check(fast == slow, "line tones differ from the reference");

    // The whole input as a file, in two pieces.
    ToneList expected;
    const BadLines expectedBad = Reference::readBadLines(input, expected);
    const std::size_t cut = size ? std::size_t(data[0]) * 7919u % (size + 1) : 0;
    ToneList tones;
    ToneReader reader(tones);
    reader.feed(bytes, cut);
    reader.feed(bytes + cut, size - cut);
    reader.finish();
    check(tones == expected, "file tones differ from the reference");
    check(reader.badLines() == expectedBad, "failed lines differ from the reference");
    check(reader.sawBinary() == input.contains('\0'), "a NUL byte was not noticed");
    for (const Tone& t : tones)
        check(t.keyId() <= 89 && t.duration() >= 1 && t.duration() <= 32, "tone out of the file range");

    // Holding only a few bytes of a line, fed in small pieces: long items are shortened
    // as they arrive, and must still read as the reference reads them.
    ToneList held;
    ToneReader small(held, 16 + (size ? data[size - 1] % 48 : 0));
    const std::size_t piece = 1 + (size ? data[size / 2] % 13 : 0);
    for (std::size_t at = 0; at < size; at += piece) small.feed(bytes + at, std::min(piece, size - at));
    small.finish();
    check(held == expected, "tones differ when the reader holds few bytes");
    check(small.badLines() == expectedBad, "failed lines differ when the reader holds few bytes");

    // The same bytes through a real (memory) file.
    const int fd = memfd_create("tonefile_fuzz", MFD_CLOEXEC);
    if (fd >= 0) {
        if (::write(fd, bytes, size) == ssize_t(size)) {
            ToneList loaded;
            const LoadResult r = ToneFile::load(QStringLiteral("/proc/self/fd/%1").arg(fd), loaded);
            check(r.status() == LoadResult::Status::Read, "file could not be loaded");
            check(loaded == expected && r.badLines() == expectedBad && r.added() == loaded.size(),
                  "loaded file differs from the reference");
        }
        ::close(fd);
    }

    // Round trip.
    ToneList back;
    ToneReader again(back);
    const QByteArray written = ToneWriter::fileText(tones, QString::fromLatin1(line.left(40)));
    again.feed(written.constData(), std::size_t(written.size()));
    again.finish();
    check(back == tones, "written tones read back differently");
    check(again.badLines().isEmpty(), "written file has a failed line");

    // Very long lines: as a data line and as whatever the input begins with.
    checkLongLine(input, "MT,");
    checkLongLine(input, "");
    return 0;
}
