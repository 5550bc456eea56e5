#pragma once

#include <QString>
#include <array>

// Fixed block of 256 fields filled by GetT256Strings; entries past the last field hold "0".
using T256Strings = std::array<QString, 256>;

class TAbstractStringManager {
public:
    virtual ~TAbstractStringManager() = default;
};

// Splits lines into fields. A field is a maximal run of characters none of which is in the
// separator set; runs of separators collapse, so no field is ever empty. Positions are
// 1-based, a character is one UTF-16 code unit.
class TStringManager : public TAbstractStringManager {
public:
    TStringManager() = default;

    const QString& UnitFileName() const { return FUnitFileName; }

    // Fills aStrs with at most 256 fields of mixStr; incNum receives their number.
    // With addDivStr the whole separator string is put before every field but a first one
    // that did not follow a leading separator string. True when a field was found.
    bool GetT256Strings(const QString& mixStr, const QString& sDiv, int& incNum,
                        T256Strings& aStrs, bool addDivStr) const;

    // Scans one field from startID (1-based). True when sField is not empty.
    bool GetNextField(const QString& sMix, const QString& sDivide, int& startID, QString& sField,
                      bool JumpToNextFieldStart) const;

    // Removes spaces and tabs (only those) at both ends, in place.
    void TrimLeadTailBlank(QString& str) const;

private:
    QString FUnitFileName = QStringLiteral("TStringManager");
};

// The one string manager of the program.
extern TStringManager* const StringManager;
