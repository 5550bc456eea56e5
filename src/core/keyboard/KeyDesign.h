#pragma once

#include <array>

// The key controls as the window is designed: their names by key id (the mixed "S"/"s"
// suffixes are the controls' real names), which semitones of an octave are white and
// which black, where a black key sits, and the octave labels. The parts and the Qt
// window both build from this one table.
namespace KeyDesign {

inline constexpr int KeyCount = 48;
inline constexpr int RowCount = 4;
inline constexpr int KeysPerRow = 12;
inline constexpr int WhitePerRow = 7;
inline constexpr int BlackPerRow = 5;

inline constexpr std::array<const char*, KeyCount> KeyNames = {
    "btnDo2", "btnDo2S", "btnRe2", "btnRe2S", "btnMi2", "btnFa2",
    "btnFa2S", "btnSo2", "btnSo2S", "btnLa2", "btnLa2S", "btnSi2",
    "btnDo3", "btnDo3s", "btnRe3", "btnRe3s", "btnMi3", "btnFa3",
    "btnFa3s", "btnSo3", "btnSo3S", "btnLa3", "btnLa3S", "btnSi3",
    "btnDo4", "btnDo4S", "btnRe4", "btnRe4S", "btnMi4", "btnFa4",
    "btnFa4S", "btnSo4", "btnSo4s", "btnLa4", "btnLa4S", "btnSi4",
    "btnDo5", "btnDo5s", "btnRe5", "btnRe5s", "btnMi5", "btnFa5",
    "btnFa5s", "btnSo5", "btnSo5s", "btnLa5", "btnLa5s", "btnSi5"};

// Semitones of the white keys Do Re Mi Fa So La Si and of the black keys Do# Re# Fa# So#
// La#, in array order.
inline constexpr std::array<int, WhitePerRow> WhiteSemitones = {0, 2, 4, 5, 7, 9, 11};
inline constexpr std::array<int, BlackPerRow> BlackSemitones = {1, 3, 6, 8, 10};
// A black key is centred on the border after this many white keys.
inline constexpr std::array<int, BlackPerRow> BlackFactors = {1, 2, 4, 5, 6};

inline constexpr bool IsKeyId(int keyId) { return keyId >= 0 && keyId < KeyCount; }

inline constexpr bool IsBlack(int keyId) {
    const int s = keyId % KeysPerRow;
    return s == 1 || s == 3 || s == 6 || s == 8 || s == 10;
}

// Row containers by row (row 0 holds key ids 0..11), and their pairs.
inline constexpr std::array<const char*, RowCount> RowNames = {"loPiano1", "loPiano2", "loPiano3",
                                                               "loPiano4"};
inline constexpr std::array<const char*, RowCount> LabelNames = {"lblDo2", "lblDo3", "lblDo4",
                                                                 "lblDo5"};
inline constexpr std::array<const char*, RowCount> LabelTexts = {".1", "1", "1*", "1**"};
// Design size and place of a label inside its row.
inline constexpr float LabelWidth = 33, LabelHeight = 25, LabelX = 6, LabelY = 7;

}  // namespace KeyDesign
