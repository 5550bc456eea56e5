#include "app/dialogs/ConfirmLayout.h"

#include <cmath>

#include "core/text/Fields.h"

namespace {
const QChar CR(u'\r');
}  // namespace

QString protectEmptyLines(const QString& text) {
    QString out = text;
    // QString::replace scans left to right and resumes after each replacement, so three
    // CRs give one protected line and four give two.
    out.replace(QStringLiteral("\r\r"), QStringLiteral("\r \r"));
    return out;
}

QStringList splitMessageLines(const QString& text) {
    return Fields::split(protectEmptyLines(text), QString(CR));
}

int longestLine(const QStringList& lines) {
    int best = -1;
    for (int i = 0; i < lines.size(); ++i)
        if (best < 0 || lines[i].size() > lines[best].size()) best = i;
    return best;
}

ConfirmLayout layoutConfirm(const QString& text, double fixedHeight, int windowWidth,
                            int windowHeight, const MeasureText& measure) {
    ConfirmLayout layout;
    layout.lines = splitMessageLines(text);
    const int longest = longestLine(layout.lines);
    if (longest < 0) return layout;

    const TextSize size = measure ? measure(layout.lines[longest]) : TextSize{};
    const double th = size.height;
    const double tw = size.width;

    double h = fixedHeight + th * double(layout.lines.size() + 2);
    if (h > windowHeight) h = windowHeight;
    if (h < fixedHeight + th) h = fixedHeight + th;

    double w = tw + 30;
    if (w > windowWidth) w = windowWidth;
    if (w < 200) w = 200;

    layout.resize = true;
    layout.panelHeight = h;
    // nearbyint in the default rounding mode: a half goes to the even neighbour.
    layout.windowWidth = int(std::nearbyint(w));
    return layout;
}
