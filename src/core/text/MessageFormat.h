#pragma once

#include <QString>
#include <initializer_list>
#include <variant>

// One argument of formatMessage: a string for "%s" or an integer for "%d".
using MessageArg = std::variant<QString, long long>;

// printf-style composition of the program's messages: "%s" takes the next string
// argument, "%d" the next integer in decimal, "%%" is a percent sign. A missing or
// mismatched argument leaves its directive in the text unchanged, so a wrong call shows up
// in the message rather than reading past the arguments.
QString formatMessage(const QString& format, std::initializer_list<MessageArg> args);
