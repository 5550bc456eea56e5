// Standard MIDI Files on disk.
#include "core/tones/MidiFile.h"

#include "core/tones/FileAccess.h"

namespace {
// Far more than any melody needs; a larger file is refused before it is read.
constexpr qint64 MaxFileBytes = 8 * 1024 * 1024;
}  // namespace

namespace MidiFile {

LoadResult load(const QString& path, ToneList& tones, int tempoFactor) {
    InputFile file(path);
    if (file.state() == InputFile::State::Missing) return {};
    if (file.state() == InputFile::State::Failed) return {LoadResult::Status::Failed, file.error(), {}, 0};
    if (file.size() > MaxFileBytes)
        return {LoadResult::Status::Failed, QStringLiteral("the file is larger than 8 MiB, too large for a MIDI file"), {}, 0};

    QByteArray bytes(qsizetype(file.size()), Qt::Uninitialized);
    qsizetype filled = 0;
    for (;;) {
        // One byte more than the size found at opening tells that the file has grown.
        if (filled == bytes.size()) {
            if (bytes.size() > MaxFileBytes)
                return {LoadResult::Status::Failed, QStringLiteral("the file is larger than 8 MiB, too large for a MIDI file"), {}, 0};
            bytes.resize(bytes.size() + 64 * 1024);
        }
        const qint64 n = file.read(bytes.data() + filled, std::size_t(bytes.size() - filled));
        if (n < 0) return {LoadResult::Status::Failed, file.error(), {}, 0};
        if (n == 0) break;
        filled += qsizetype(n);
    }
    bytes.truncate(filled);

    const MidiMelody melody = read(bytes, tempoFactor);
    if (!melody.ok()) return {LoadResult::Status::Failed, melody.error(), {}, 0};
    tones.insert(tones.end(), melody.tones().begin(), melody.tones().end());
    return {LoadResult::Status::Read, {}, {}, melody.tones().size(), melody.changes()};
}

SaveResult save(const QString& path, const ToneList& tones, const QString& songName, int tempoFactor) {
    if (tones.empty()) return {SaveResult::Status::NothingToSave, path};
    const QString error = replaceFile(path, write(tones, songName, tempoFactor));
    return {error.isEmpty() ? SaveResult::Status::Saved : SaveResult::Status::Failed, path, error};
}

}  // namespace MidiFile
