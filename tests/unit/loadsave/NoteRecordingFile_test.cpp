// The note recording written at start-up replaces what stands at its path, a link
// included, and never writes into a file a link names; a folder or a pipe there is left
// alone and the recording is not written.
#include <gtest/gtest.h>

#include "support/QtPrint.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <functional>

#include "app/notes/NoteRecordingFile.h"
#include "support/FakeResources.h"
#include "support/TempDir.h"

namespace {

// Returns an empty array when the file cannot be opened, so a missing file reads the same as an
// empty one; each expected content checked below is non-empty, so a missing file still fails the
// check.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Each case sets up the recording's path in a different way before writeNoteRecording runs, then
// checks what stands at that path afterwards.
TEST(NoteRecordingFile, ReplacesWhatStandsThereWithoutWritingThroughALink) {
    struct Case {
        const char* what;
        std::function<void(const TempDir&, const QString& path)> prepare;
        bool written;
    };
    const Case cases[] = {
        {"nothing", [](const TempDir&, const QString&) {}, true},
        {"an older file", [](const TempDir& d, const QString&) { d.write("Documents/48_Notes.mp3", "old"); }, true},
        {"a link to another file",
         [](const TempDir& d, const QString& path) { QFile::link(d.write("precious", "keep me"), path); }, true},
        {"a link to nothing", [](const TempDir& d, const QString& path) { QFile::link(d.file("gone"), path); }, true},
        {"a folder", [](const TempDir&, const QString& path) { QDir().mkdir(path); }, false},
        {"a pipe", [](const TempDir&, const QString& path) { ::mkfifo(QFile::encodeName(path).constData(), 0600); }, false},
    };
    // A fresh TempDir and FakeResources for each case, so a pipe, folder or link left by one case
    // never meets the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        FakeResources resources;
        resources.documents = dir.mkdir("Documents");
        // These bytes are what a written recording must contain, and the path below is where it
        // must appear.
        resources.resources[QStringLiteral("48_NOTES")] = "ID3 the notes";
        const QString path = resources.documents + "/48_Notes.mp3";
        c.prepare(dir, path);

        const QString written = writeNoteRecording(resources);
        struct stat st {};
        // lstat, not stat: for the link cases it describes the entry at the path itself, so
        // S_ISREG proves the link was replaced by a regular file rather than followed.
        ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0);
        if (c.written) {
            EXPECT_EQ(written, path);
            EXPECT_TRUE(S_ISREG(st.st_mode));
            EXPECT_EQ(readAll(path), "ID3 the notes");
        } else {
            // When nothing is written the function returns an empty string instead of the path.
            EXPECT_EQ(written, "");
            EXPECT_FALSE(S_ISREG(st.st_mode));
        }
        // Only the link-to-another-file case creates "precious"; its contents must be unchanged,
        // which shows nothing was written through the link.
        if (QFile::exists(dir.file("precious"))) {
            EXPECT_EQ(readAll(dir.file("precious")), "keep me");
        }
        // Writing through the dangling link would create its target, so the target must still be
        // absent in every case.
        EXPECT_FALSE(QFile::exists(dir.file("gone")));
        // Whether or not the recording was written, no file whose name contains ".piano-save" may
        // remain in Documents, hidden files included.
        EXPECT_EQ(QDir(resources.documents).entryList(QDir::Hidden | QDir::Files).filter(".piano-save"), QStringList{});
    }
}

}  // namespace
