// No audio output yet: the controller treats a missing player as silence. To be replaced
// by the real player.
#include "platform/QtPlatform.h"

std::unique_ptr<MediaPlayer> QtPlatform::createMediaPlayer() { return nullptr; }
