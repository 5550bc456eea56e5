#include "app/dialogs/MessageDlgLayout.h"

#include <cmath>

#include "core/text/Fields.h"

namespace {
const QChar CR(u'\r');
}  // namespace

QString ProtectEmptyLines(const QString& text) {
    QString out = text;
    // QString::replace scans left to right and resumes after each replacement, so three
    // CRs give one protected line and four give two.
    out.replace(QStringLiteral("\r\r"), QStringLiteral("\r \r"));
    return out;
}

QStringList SplitMessageLines(const QString& text) {
    return Fields::split(ProtectEmptyLines(text), QString(CR));
}

int LongestLine(const QStringList& lines) {
    int best = -1;
    for (int i = 0; i < lines.size(); ++i)
        if (best < 0 || lines[i].size() > lines[best].size()) best = i;
    return best;
}

TMessageDlgLayout LayoutMessageDlg(const QString& text, double fixedHeight, int windowWidth,
                                   int windowHeight, const TMeasureText& measure) {
    TMessageDlgLayout layout;
    layout.Lines = SplitMessageLines(text);
    const int longest = LongestLine(layout.Lines);
    if (longest < 0) return layout;

    const TTextSize size = measure ? measure(layout.Lines[longest]) : TTextSize{};
    const double th = size.Height;
    const double tw = size.Width;

    double h = fixedHeight + th * double(layout.Lines.size() + 2);
    if (h > windowHeight) h = windowHeight;
    if (h < fixedHeight + th) h = fixedHeight + th;

    double w = tw + 30;
    if (w > windowWidth) w = windowWidth;
    if (w < 200) w = 200;

    layout.Resize = true;
    layout.PanelHeight = h;
    // nearbyint in the default rounding mode: a half goes to the even neighbour.
    layout.WindowWidth = int(std::nearbyint(w));
    return layout;
}
