// piano-tones dump: prints what the piano's Load command would load.
#include <cstdio>
#include <string>

#include "Command.h"
#include "ToneFiles.h"

const char* const DumpHelp =
    "Usage: piano-tones dump FILE...\n"
    "\n"
    "Loads the Music Tone files one after another into one tone list, exactly as the\n"
    "piano's Load command does, and prints one line KeyId:Duration per tone to standard\n"
    "output. A file named .mid or .midi is read as a Standard MIDI File at tempo N; what\n"
    "reading it changed (chords reduced, notes out of range, lengths clamped) is printed to\n"
    "standard error, and so is every line that failed to convert, as\n"
    "\"bad line <n> of <file>: <its first 80 characters>\" (the first 20 of each file, then\n"
    "\"bad lines: <count> more in <file>\"). A missing file adds nothing; a file that cannot\n"
    "be read keeps the tones read before the error; both are reported on standard error.\n"
    "\n"
    "Exit status: 0 when the list holds tones, 1 when it is empty, 2 for a usage error.\n";

int runDump(const std::vector<std::string>& args) {
    if (wantsHelp(args)) {
        std::fputs(DumpHelp, stdout);
        return 0;
    }
    std::vector<std::string> options, files;
    // dump takes no options, so anything sorted into options is a usage error. "--" lets a file
    // name start with '-'.
    splitArguments(args, options, files);
    if (!options.empty()) return usageError("dump", "unknown option " + options.front());
    if (files.empty()) return usageError("dump", "no file given");

    // No tempo is passed, so MIDI files are read at the default factor 25 (N).
    const LoadedTones loaded = loadToneFiles(files);

    std::string out;
    // Output is gathered in a buffer and written once it passes 60 KiB, which stays within the 64
    // KiB reserved. This gives one fwrite per block instead of one per tone.
    out.reserve(64 * 1024);
    for (const Tone& t : loaded.tones) {
        out += std::to_string(t.keyId());
        out += ':';
        out += std::to_string(t.duration());
        out += '\n';
        if (out.size() > 60 * 1024) {
            std::fwrite(out.data(), 1, out.size(), stdout);
            out.clear();
        }
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);

    // Only emptiness decides the status. readError is not consulted, so a file that failed after
    // some tones still exits 0.
    return loaded.tones.empty() ? 1 : 0;
}
