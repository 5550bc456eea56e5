#pragma once

#include <QString>
#include <QStringList>

#include "core/tones/Tone.h"

class Dialogs;
class NoteEngine;
class Playback;
class Recorder;
class Tempo;

// The Load and Save commands of the Program page: the program's file browser, the
// song-name prompt, the tone-file operations and what they tell the user. Tones changed
// since they were last saved or loaded are never dropped without a question.
class ToneFileCommands {
public:
    // Tone files in the MIDI format are read and written at the tempo in use.
    ToneFileCommands(Dialogs& dialogs, NoteEngine& notes, Playback& playback, Recorder& recorder,
                     const Tempo& tempo);

    // The browser opens in documentsFolder until the program ends.
    void start(const QString& documentsFolder);

    // The Load button: stops playback, then the browser; the chosen files replace the list.
    void load();
    // The Save button: a toast with an empty list; else the browser, the song name, the
    // file. True when the file was written.
    bool save();

    // What the browsers hand over: the files to load, one after the other into an emptied
    // list (nothing happens without one; unsaved tones are asked about first); and the
    // file to save to (".mid" kept, anything else made ".mtf"; an existing file is asked
    // about first). Paths are used as they are, never against the working directory.
    void loadPaths(const QStringList& paths);
    bool saveTo(const QString& filePath, bool toastWhenSaved = true);

    // The list to path under the song name in use; a failure is shown. True when written.
    bool saveFile(const QString& path);

    // The window is about to close: unsaved tones are asked about (Save, Discard, Cancel).
    // True when closing may go on: nothing to lose, discarded, or saved.
    bool mayClose();

    // The song name written into saved files ("" until one is given).
    const QString& songName() const { return m_songName; }

private:
    bool saveWithBrowser(bool toastWhenSaved);
    // One file appended to the list; what the user must hear about it, or empty.
    QString appendFile(const QString& path);

    Dialogs& m_dialogs;
    NoteEngine& m_notes;
    Playback& m_playback;
    Recorder& m_recorder;
    const Tempo& m_tempo;
    QString m_browserStart;  // the browser's starting path
    QString m_songName;
};
