#pragma once

#include <QString>

#include "core/tones/Tone.h"

class Dialogs;
class NoteEngine;
class Playback;
class Recorder;
class Tempo;

// The Load and Save commands of the Program page: the program's file browser, the
// song-name prompt, the tone-file operations and what they tell the user.
class ToneFileCommands {
public:
    // Tone files in the MIDI format are read and written at the tempo in use.
    ToneFileCommands(Dialogs& dialogs, NoteEngine& notes, Playback& playback, Recorder& recorder,
                     const Tempo& tempo);

    // The browser opens in documentsFolder until the program ends.
    void start(const QString& documentsFolder);

    // The Load button: stops playback, then the browser; the chosen files replace the list.
    void load();
    // The Save button: nothing with an empty list; else the browser, the song name, the file.
    void save();

    // What the browsers hand over: a ";"-separated list of files to load, one after the
    // other into an emptied list; and the file to save to (".mtf" given or replaced).
    void loadPaths(const QString& pathList);
    void saveTo(const QString& filePath);

    // One file into the list (emptied first when asked); what went wrong is shown in one
    // message box. True when the list then holds tones.
    bool loadFile(const QString& path, bool clearFirst);
    // The list to path under the song name in use; a failure is shown. True when written.
    bool saveFile(const QString& path);

    // The song name written into saved files ("" until one is given).
    const QString& songName() const { return m_songName; }

private:
    Dialogs& m_dialogs;
    NoteEngine& m_notes;
    Playback& m_playback;
    Recorder& m_recorder;
    const Tempo& m_tempo;
    QString m_browserStart;  // the browser's starting path
    QString m_songName;
};
