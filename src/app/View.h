#pragma once

#include <QString>
#include <QStringList>

#include "core/keyboard/Arrangement.h"
#include "core/keyboard/Types.h"

// What the controller asks of the window. The Qt main window implements it; tests use
// FakeView, which records what was set. Controls are named as the window names them
// (their objectName), e.g. "sbRecord", "mmDebug".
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

    // --- connection page ----------------------------------------------------------------
    // Replaces the device list; tooltips is parallel to entries (may be shorter).
    virtual void setDeviceList(const QStringList& entries, const QStringList& tooltips) = 0;
    virtual int deviceCount() const = 0;
    virtual QString deviceText(int index) const = 0;
    // -1 selects nothing.
    virtual void setDeviceIndex(int index) = 0;
    virtual int deviceIndex() const = 0;
    virtual QString commandText() const = 0;
    virtual bool receiveChecked() const = 0;
    // The receive log (mmLog): one entry per call; and the hidden debug memo (mmDebug).
    virtual void appendLog(const QString& text) = 0;
    // Removes the oldest count entries of the receive log (each appendLog is one entry,
    // whatever line breaks it holds).
    virtual void removeOldestLog(int count) = 0;
    virtual void clearLog() = 0;
    virtual void clearDebug() = 0;
};
