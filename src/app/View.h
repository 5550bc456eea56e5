#pragma once

#include <QString>
#include <QStringList>

#include "core/keyboard/Arrangement.h"
#include "core/keyboard/Types.h"

// What the controller asks of the window. The Qt main window implements it; tests use
// FakeView, which records what was set. Controls are named as the window names them
// (their objectName), e.g. "sbRecord", "mmDebug". The Connection page is the device
// link's (ConnectionView).
class View {
public:
    virtual ~View() = default;

    // --- pages and controls -----------------------------------------------------------
    // 0 "Connection", 1 "Program".
    virtual void selectPage(int index) = 0;
    virtual int activePage() const = 0;
    virtual void setControlVisible(const QString& name, bool visible) = 0;
    // Icon of a toolbar button by its index in the image list.
    virtual void setButtonIcon(const QString& name, int imageIndex) = 0;

    // --- keyboard -----------------------------------------------------------------------
    virtual void setKeyColor(int keyId, TAlphaColor color) = 0;
    virtual void setKeyBounds(int keyId, float x, float y, float width, float height) = 0;
    // The octave label of row 0..3: position inside its row and its scale (both axes).
    virtual void setLabelPlacement(int row, float x, float y, float scale) = 0;
    // Places the pages' containers, toolbars and key rows after a resize (Arrangement.h
    // says whose coordinates each rectangle is in).
    virtual void applyArrangement(const TArrangement& arrangement) = 0;

    // --- program page -------------------------------------------------------------------
    // Progress bar value, 0..100.
    virtual void setProgress(double value) = 0;
};
