#pragma once

#include <string>
#include <vector>

#include "core/tones/Tone.h"

// The files named on the command line loaded one after another into one tone list, the
// way the piano's Load command loads the paths the file browser hands it: a missing file
// adds nothing, a file that cannot be read keeps the tones read before the error. Missing
// and unreadable files, what reading a MIDI file had to change and the lines that failed to
// convert ("bad line <n> of <file>: <first 80 characters>", the first 20 of each file and
// how many more) are reported on standard error as they come.
// tempoFactor (50, 25, 10 for S, N, F) sets how long a count of a MIDI file lasts.
struct LoadedTones {
    ToneList tones;
    bool readError = false;
};

LoadedTones loadToneFiles(const std::vector<std::string>& paths, int tempoFactor = 25);

// The tempo factor for --tempo S, N or F; 0 for anything else.
int tempoFactorOf(const std::string& letter);
