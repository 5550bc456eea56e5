#pragma once

#include <QRectF>
#include "core/keyboard/Colors.h"

// The "Program" page as the parts see it: the 48 keys' colours, the record button and
// the progress bar. Where the keys lie is the page's own business (core/keyboard has
// the geometry).
class ProgramView {
public:
    virtual ~ProgramView() = default;

    virtual void setKeyColor(int keyId, Argb color) = 0;
    // The record button shows whether recording is on.
    virtual void setRecording(bool on) = 0;
    // Progress bar value, 0..100.
    virtual void setProgress(double value) = 0;
    // While a melody plays, the play button shows that pressing it stops.
    virtual void setPlaying(bool playing) = 0;
};
