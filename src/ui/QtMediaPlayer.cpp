// The piano's media player: the decoded recording played through an SDL audio device.
#include "ui/QtPlatform.h"
#include "audio/NotePlayer.h"

std::unique_ptr<MediaPlayer> QtPlatform::createMediaPlayer() { return std::make_unique<NotePlayer>(); }
