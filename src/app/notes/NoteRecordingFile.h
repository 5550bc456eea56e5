#pragma once

#include <QString>

class Resources;

// Writes the embedded note recording into the Documents folder, rewriting it at every
// start, and answers the file's path; empty when it could not be written (every note is
// then silent, but keys still light and recording works).
QString writeNoteRecording(Resources& resources);
