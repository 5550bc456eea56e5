/*
 * One shared manager splits text into fields and trims blanks. GetT256Strings calls GetNextField
 * again and again from position 1, and each call leaves startID where the next scan begins.
 */
#include "core/text/StringManager.h"

namespace {
TStringManager theStringManager;

bool isSeparator(QChar c, const QString& separators) { return separators.contains(c); }
}  // namespace

TStringManager* const StringManager = &theStringManager;

// startID must be at least 1, since 0 would index before the string. In ",ab,,c" with "," from 1,
// the field is "ab" and startID ends at 4, or at 6 with the jump.
bool TStringManager::GetNextField(const QString& sMix, const QString& sDivide, int& startID,
                                  QString& sField, bool JumpToNextFieldStart) const {
    sField.clear();
    const int n = int(sMix.size());
    if (startID > n) return false;

    while (startID <= n && isSeparator(sMix[startID - 1], sDivide)) ++startID;
    int i = startID;
    while (i <= n && !isSeparator(sMix[i - 1], sDivide)) ++i;
    sField = sMix.mid(startID - 1, i - startID);
    startID = i;

    if (JumpToNextFieldStart && i < n) {
        for (int j = i; j <= n; ++j) {
            if (!isSeparator(sMix[j - 1], sDivide)) {
                startID = j;
                break;
            }
        }
    }
    return !sField.isEmpty();
}

bool TStringManager::GetT256Strings(const QString& mixStr, const QString& sDiv, int& incNum,
                                    T256Strings& aStrs, bool addDivStr) const {
    incNum = 0;
    static const QString zero = QStringLiteral("0");
    aStrs.fill(zero);

    // This tests the whole separator string as a prefix, while splitting treats it as a set of
    // single characters.
    const bool startsWithDiv = !sDiv.isEmpty() && mixStr.startsWith(sDiv);
    int pos = 1;
    QString field;
    while (GetNextField(mixStr, sDiv, pos, field, true)) {
        if (addDivStr && (incNum > 0 || startsWithDiv))
            aStrs[incNum] = sDiv + field;
        else
            aStrs[incNum] = field;
        // The 256th field fills aStrs[255] and the loop stops there, so incNum is at most 256.
        if (++incNum > 255) break;
    }
    return incNum > 0;
}

void TStringManager::TrimLeadTailBlank(QString& str) const {
    auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    qsizetype first = 0;
    while (first < str.size() && blank(str[first])) ++first;
    // An empty or all-blank string is cleared here. Past this point a non-blank character exists,
    // so the backward scan below stops before index 0.
    if (first == str.size()) {
        str.clear();
        return;
    }
    qsizetype last = str.size() - 1;
    while (blank(str[last])) --last;
    str = str.mid(first, last - first + 1);
}
