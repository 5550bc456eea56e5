#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// Width and height of one line of text as the message memo draws it.
struct TTextSize {
    double Width = 0;
    double Height = 0;
};
using TMeasureText = std::function<TTextSize(const QString& line)>;

// What the confirmation dialog shows for a question: the memo's lines and, when there is
// at least one line, the panel height and window width to set.
struct TMessageDlgLayout {
    QStringList Lines;
    // False when the text has no line: the dialog keeps its design sizes.
    bool Resize = false;
    double PanelHeight = 0;
    int WindowWidth = 0;
};

// Turns every pair of carriage returns into CR, space, CR (left to right), so an empty
// line between two lines survives the splitting, which drops empty fields.
QString ProtectEmptyLines(const QString& text);

// The question's lines: protected, then split at carriage returns (at most 256 lines).
// A line feed is not a separator and stays part of its line.
QStringList SplitMessageLines(const QString& text);

// Index of the line with the most characters (the first of equal ones); -1 for none.
int LongestLine(const QStringList& lines);

// Sizes the dialog for text. fixedHeight is the title label plus the button bar;
// windowWidth and windowHeight are the window's design size in whole pixels; measure
// gives the size of the longest line in the memo's font.
//   panel height = fixed + th * (lines + 2), at most the window height, at least fixed + th
//   window width = tw + 30, at most the window width, at least 200, rounded half to even
TMessageDlgLayout LayoutMessageDlg(const QString& text, double fixedHeight, int windowWidth,
                                   int windowHeight, const TMeasureText& measure);
