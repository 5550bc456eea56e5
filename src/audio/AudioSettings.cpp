/*
 * Reads the sound output's setup from the environment: a validated buffer distance in frames, and
 * whether any output is wanted.
 */
#include "audio/AudioSettings.h"

#include <QDebug>
#include <QString>
#include <QtGlobal>

int audioBufferFrames() {
    const QByteArray text = qgetenv(kAudioBufferVariable);
    if (text.isEmpty()) return kDefaultAudioBufferFrames;
    bool ok = false;
    const int frames = text.toInt(&ok);
    // frames & (frames - 1) clears the lowest set bit, so it is zero only for powers of two: 256 &
    // 255 is 0, while 384 & 383 is 256.
    if (ok && frames >= 32 && frames <= 8192 && (frames & (frames - 1)) == 0) return frames;
    qWarning().noquote() << QStringLiteral("audio: %1=%2 is not a power of two from 32 to 8192; using %3 frames")
                                .arg(QString::fromLatin1(kAudioBufferVariable),
                                     QString::fromLocal8Bit(text))
                                .arg(kDefaultAudioBufferFrames);
    return kDefaultAudioBufferFrames;
}

bool audioOutputWanted() { return qgetenv(kAudioOutputVariable) != "none"; }
