// libFuzzer target for the tone-file reader. For every input it checks that
//  - the line parser reads the first line exactly as the splitter-based reference does,
//  - the whole-file reader, fed in two pieces cut anywhere and through a real file, gives
//    the tones and failed lines of the reference,
//  - every tone read is in the file range (KeyId 0..89, Duration 1..32),
//  - writing the tones and reading them back gives the same list without failed lines.
#include <sys/mman.h>
#include <unistd.h>

#include <QByteArray>
#include <QString>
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
    const QStringList expectedBad = Reference::readText(input, expected);
    const std::size_t cut = size ? std::size_t(data[0]) * 7919u % (size + 1) : 0;
    ToneList tones;
    ToneReader reader(tones);
    reader.feed(bytes, cut);
    reader.feed(bytes + cut, size - cut);
    reader.finish();
    check(tones == expected, "file tones differ from the reference");
    check(reader.badLines() == expectedBad, "failed lines differ from the reference");
    for (const Tone& t : tones)
        check(t.keyId() <= 89 && t.duration() >= 1 && t.duration() <= 32, "tone out of the file range");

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
    return 0;
}
