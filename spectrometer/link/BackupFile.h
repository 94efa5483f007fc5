#pragma once
// The instrument parameter backup file (.bak): seven TAB-separated lines of
// what the program has read of an instrument, and the reader that takes such a
// file apart before anything of it is written into an instrument.
//
// Byte layout: lines 1 to 6 end CR LF, line 7 ends LF, and the file then ends
// CR LF (WriteTextFile adds that last pair). Line 6 carries a TAB after every
// field, the last one included. Numbers use '.' whatever the locale; the texts
// of the filter start wavelengths pass byte for byte.
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace moravel {

struct BackupGrating {
    bool present = false;
    long zeroStep = 0;
    float emendation = 0; // K in nm
    long linesPerMm = 0;
    long blazeNm = 0;
};

struct ParameterBackup {
    // Line 1: the instrument.
    long gratingDesk = 0;
    long specNo = 0;
    long gratingCounts = 0;
    long totalSteps = 0;
    long specModel = 0;
    long doubleOutType = 0;
    // Lines 2 to 4.
    std::array<BackupGrating, 3> gratings{};
    // Line 5: power-on mode (0 last position, 1 appointed), the switch steps of
    // gratings 1 to 3 and the power-on step.
    long powerOnMode = 0;
    std::array<long, 3> switchSteps{};
    long powerOnStep = 0;
    // Line 6: the filter wheel (state 0 off, 1 on, 2 none fitted), and the
    // start wavelengths of the filters in use, as typed.
    long wheelState = 2;
    long filterCount = 0;
    long firstFilterPos = 0;
    long wheelSteps = 0;
    std::vector<std::string> filterStarts; // filters in use, 1 .. n
    // Line 7: the exit mirror. No switching wavelength: the reader found that
    // field empty, and the mirror is left alone.
    long mirrorAnchor = 0;
    std::optional<double> switchWavelength;
};

// The file's text without its closing CR LF (WriteTextFile writes that).
std::string FormatParameterBackup(const ParameterBackup& b);

// The instrument's raw emendation for K: K x 100 below 150 lines/mm, else
// K x 1000, halves to even.
long RawEmendation(float K, long linesPerMm);

// The filter positions a restore writes: the wheel's turn shared evenly, filter
// i + 1 at i x steps / count, halves to even; positions past the count are 0.
std::array<long, 8> EvenFilterPositions(long count, long steps);

// Takes a whole backup file apart and checks it: every line and field there,
// every number a number that fits its type, at most 3 gratings, at most 8
// filters on the wheel and 5 in use, power-on mode 0 or 1, exit type 0, 1 or
// 2. Nothing when the file is not one the backup writes could be (the caller
// then sends nothing).
std::optional<ParameterBackup> ParseParameterBackup(const std::string& file);

} // namespace moravel
