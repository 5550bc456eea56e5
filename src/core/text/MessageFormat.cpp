/*
 * Walks the format once, copying each character and replacing a recognised directive by the next
 * argument. An argument is used up only when its type matches, and a mismatch uses up nothing, so
 * formatMessage("%d %s", {"a"}) gives "%d a".
 */
#include "core/text/MessageFormat.h"

#include <vector>

QString formatMessage(const QString& format, std::initializer_list<MessageArg> args) {
    const std::vector<MessageArg> argv(args);
    std::size_t next = 0;
    QString out;
    out.reserve(format.size() + 16);
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c != u'%' || i + 1 >= format.size()) {
            out += c;
            continue;
        }
        const QChar d = format[i + 1];
        if (d == u'%') {
            out += u'%';
            ++i;
        } else if (d == u's' && next < argv.size() && std::holds_alternative<QString>(argv[next])) {
            out += std::get<QString>(argv[next++]);
            ++i;
        } else if (d == u'd' && next < argv.size() &&
                   std::holds_alternative<long long>(argv[next])) {
            out += QString::number(std::get<long long>(argv[next++]));
            ++i;
        } else {
            // Only the '%' is copied here; the letter after it follows on the next pass.
            out += c;
        }
    }
    return out;
}
