// piano-tones convert: a tone file of one kind into another, by the names' extensions.
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <string>

#include "Command.h"
#include "ToneFiles.h"
#include "core/text/FileNames.h"
#include "core/tones/ToneFiles.h"

const char* const ConvertHelp =
    "Usage: piano-tones convert IN OUT [--tempo S|N|F]\n"
    "\n"
    "Loads the tone file IN as the piano's Load command does and saves its tones to OUT as\n"
    "the piano's Save command does, replacing OUT whole or not at all. A name ending in .mid\n"
    "or .midi is a Standard MIDI File, any other name a Music Tone file (its extension becomes\n"
    ".mtf), so .mtf to .mid, .mid to .mtf, .mtf to .mtf and .mid to .mid all work. The song\n"
    "name written is IN's name without its extension.\n"
    "\n"
    "--tempo S|N|F  the tempo a MIDI file is read and written at (default N): a count lasts\n"
    "               125, 62.5 or 25 ms.\n"
    "\n"
    "What reading changed (chords reduced, notes out of range, lengths clamped) and lines that\n"
    "failed to convert (\"bad line <n> of <file>: <its first 80 characters>\") are printed to\n"
    "standard error; one line\n"
    "\"<count> tones written to <file>\" to standard output.\n"
    "\n"
    "Exit status: 0 when the file was written, 1 when IN is missing, cannot be read or holds\n"
    "no tones, or OUT could not be written, 2 for a usage error.\n";

int runConvert(const std::vector<std::string>& args) {
    if (wantsHelp(args)) {
        std::fputs(ConvertHelp, stdout);
        return 0;
    }
    std::vector<std::string> files;
    // 25 is the factor tempoFactorOf gives for "N", so leaving out --tempo reads and writes at
    // tempo N, the same as loadToneFiles' default.
    int tempoFactor = 25;
    bool onlyFiles = false;
    // After "--" every argument is taken as a file, even one starting with '-'. A lone "-" is
    // always a file, because an option needs more than one character.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (!onlyFiles && a == "--") {
            onlyFiles = true;
        } else if (!onlyFiles && (a == "--tempo" || a.rfind("--tempo=", 0) == 0)) {
            std::string letter;
            if (a == "--tempo") {
                if (i + 1 >= args.size()) return usageError("convert", "--tempo needs S, N or F");
                letter = args[++i];
            } else {
                // substr(8) drops the eight characters of "--tempo=", so "--tempo=S" gives "S". A
                // bare "--tempo=" gives "", which tempoFactorOf turns into 0 and so into a usage
                // error.
                letter = a.substr(8);
            }
            // A later --tempo overrides an earlier one.
            tempoFactor = tempoFactorOf(letter);
            if (!tempoFactor) return usageError("convert", "--tempo takes S, N or F, not " + letter);
        } else if (!onlyFiles && a.size() > 1 && a[0] == '-') {
            return usageError("convert", "unknown option " + a);
        } else {
            files.push_back(a);
        }
    }
    // The count is checked only after all options are parsed, so options may stand before, between
    // or after IN and OUT.
    if (files.size() != 2) return usageError("convert", "convert takes two files, IN and OUT");

    // Only IN is loaded. loadToneFiles already prints bad lines and changes. A read error stops
    // here even when some tones were kept, so OUT is never written from a partial read.
    const LoadedTones loaded = loadToneFiles({files[0]}, tempoFactor);
    if (loaded.readError) return 1;
    if (loaded.tones.empty()) {
        std::fprintf(stderr, "piano-tones: no tones to convert in %s\n", files[0].c_str());
        return 1;
    }

    const QString in = FileNames::decode(QByteArray::fromStdString(files[0]));
    const QString out = FileNames::decode(QByteArray::fromStdString(files[1]));
    // completeBaseName drops only the last extension: "song.live.mid" gives the song name
    // "song.live".
    const SaveResult saved = ToneFiles::save(out, loaded.tones, QFileInfo(in).completeBaseName(), tempoFactor);
    // The message names the path save reports rather than OUT as typed, since save may write OUT
    // under another extension.
    const QByteArray written = FileNames::encode(saved.path());
    if (saved.status() != SaveResult::Status::Saved) {
        std::fprintf(stderr, "piano-tones: cannot write %s: %s\n", written.constData(),
                     saved.error().toLocal8Bit().constData());
        return 1;
    }
    std::printf("%zu tones written to %s\n", loaded.tones.size(), written.constData());
    return 0;
}
