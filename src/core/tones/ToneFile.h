#pragma once

#include <QString>

#include "core/tones/LoadResult.h"
#include "core/tones/SaveResult.h"
#include "core/tones/Tone.h"

// Music Tone files (".mtf") on disk: the text is ToneReader's and ToneWriter's; here it is
// read from and written to a path.
namespace ToneFile {

// Appends the tones of the file at path to tones. Only a regular file is read; tones read
// before an error stay.
LoadResult load(const QString& path, ToneList& tones);

// fileName with the extension of its last path component replaced by ".mtf" (appended
// when that component has no dot).
QString mtfFileName(const QString& fileName);

// Writes tones to mtfFileName(fileName). The text goes to a temporary file beside the
// target, which then replaces the target in one rename: an existing file is never left
// half written. An empty list writes nothing.
SaveResult save(const QString& fileName, const ToneList& tones, const QString& songName);

}  // namespace ToneFile
