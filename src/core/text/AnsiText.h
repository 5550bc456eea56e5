#pragma once

#include <QByteArray>
#include <QString>

// The program's 8-bit ("ANSI") text is Latin-1: every byte is the code point of the same
// value, so tone files and serial bytes pass unchanged. A character above U+00FF has no
// byte and becomes "?".
QByteArray toAnsi(const QString& text);
QString fromAnsi(const QByteArray& bytes);
