/*
 * A headless window that keeps every value the controller sets in public fields: the latest state
 * per control name, per key and per label row, plus ordered logs of colour and progress changes.
 */
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <array>
#include <vector>

#include "app/View.h"

// A window that remembers what the controller set, for tests to read back.
class FakeView : public View {
public:
    void selectPage(int index) override { page = index; }
    int activePage() const override { return page; }
    // A later call for the same name overwrites the earlier value.
    void setControlVisible(const QString& name, bool visible) override { visibility[name] = visible; }
    void setButtonIcon(const QString& name, int imageIndex) override { icons[name] = imageIndex; }

    // Key ids index 48-slot arrays through at(), so an id outside 0 to 47 throws
    // std::out_of_range; label rows outside 0 to 3 throw the same way.
    void setKeyColor(int keyId, TAlphaColor color) override {
        keyColors.at(std::size_t(keyId)) = color;
        colorLog.push_back({keyId, color});
    }
    void setKeyBounds(int keyId, float x, float y, float width, float height) override {
        keyBounds.at(std::size_t(keyId)) = {x, y, width, height};
    }
    void setLabelPlacement(int row, float x, float y, float scale) override {
        labels.at(std::size_t(row)) = {x, y, scale};
    }

    // Only the latest arrangement is kept; arrangements counts how many were applied.
    void applyArrangement(const TArrangement& a) override {
        arrangement = a;
        ++arrangements;
    }

    void setProgress(double value) override { progress.push_back(value); }

    struct Bounds {
        float x = 0, y = 0, w = 0, h = 0;
    };
    struct Label {
        float x = 0, y = 0, scale = 0;
    };
    struct ColorChange {
        int keyId;
        TAlphaColor color;
    };

    int page = -1;
    QMap<QString, bool> visibility;
    QMap<QString, int> icons;
    std::array<TAlphaColor, 48> keyColors{};
    std::vector<ColorChange> colorLog;
    std::array<Bounds, 48> keyBounds{};
    std::array<Label, 4> labels{};
    TArrangement arrangement;  // the latest
    int arrangements = 0;
    std::vector<double> progress;
};
