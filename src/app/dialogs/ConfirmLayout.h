#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// Width and height of one line of text as the confirmation dialog's memo draws it.
struct TextSize {
    double width = 0;
    double height = 0;
};
using MeasureText = std::function<TextSize(const QString& line)>;

// What the confirmation dialog shows for a question: the memo's lines and, when there is
// at least one line, the panel height and window width to set.
struct ConfirmLayout {
    QStringList lines;
    // False when the text has no line: the dialog keeps its design sizes.
    bool resize = false;
    double panelHeight = 0;
    int windowWidth = 0;
};

// Turns every pair of carriage returns into CR, space, CR (left to right), so an empty
// line between two lines survives the splitting, which drops empty fields.
QString protectEmptyLines(const QString& text);

// The question's lines: protected, then split at carriage returns (at most 256 lines).
// A line feed is not a separator and stays part of its line.
QStringList splitMessageLines(const QString& text);

// Index of the line with the most characters (the first of equal ones); -1 for none.
int longestLine(const QStringList& lines);

// Sizes the dialog for text. fixedHeight is the title label plus the button bar;
// windowWidth and windowHeight are the window's design size in whole pixels; measure
// gives the size of the longest line in the memo's font.
//   panel height = fixed + th * (lines + 2), at most the window height, at least fixed + th
//   window width = tw + 30, at most the window width, at least 200, rounded half to even
ConfirmLayout layoutConfirm(const QString& text, double fixedHeight, int windowWidth,
                            int windowHeight, const MeasureText& measure);
