#pragma once
// The program-wide variables and the small helpers every window of Moravel uses.
#include <array>
#include <optional>
#include <string>

namespace moravel {

// Program-wide variables, in the order the program declares them.
struct ModuleFunction {
    int IntLanguageMode = 0;       // 0 Simplified Chinese, 1 English
    bool BlnDAConnected = false;   // the acquisition unit answered its connect
    bool BlnSpecConnected = false; // false: demo mode
    bool BlnDemoRequest = false;   // the connecting box's Demo button was pressed
    bool BlnStopScan = false;
    bool BlnReplyComplete = false;
    long LngWorkPort = 0;
    long LngWorkPort2 = 0;
    long LngCollecterPort = 0;
    int IntCollecterSet = 0;
    int IntDASerial = 0;
    bool BlnComSetOpen = false;
    bool BlnAboutOpen = false;
    bool BlnAdjustOpen = false;
    bool BlnSeriesVisOpen = false;
    bool BlnXYRangeOpen = false;
    std::array<std::string, 7> StrDAParams{};
};

ModuleFunction& Module();
// Back to the values at program start (tests start every case from there).
void ResetModule();

// The leading number of a reply or a setting, rounded to a whole number with
// halves to even, as an Integer (16 bits) or a Long (32 bits); 0 when the text
// holds no number or one that does not fit (a garbled reply).
int LeadingInteger(const std::string& text);
long LeadingLong(const std::string& text);
// The same, with nothing when the number does not fit the type (16 or 32 bits).
std::optional<long> LeadingWhole(const std::string& text, bool sixteenBit);

// True when the value may be used; otherwise shows "The data is not correct.
// Please confirm." (the same text in both languages). DataType 1 Byte,
// 2 Integer, 3 Long, 4 Single, 5 Double; any other type gives false silently.
bool CheckDataRange(const std::string& MinText, const std::string& MaxText,
                    const std::string& ValueText, int DataType);
// One key of an INI file in the program's folder.
bool WriteIni(const std::string& Section, const std::string& Key, const std::string& Value,
              const std::string& FileName);
std::string ReadIni(const std::string& Section, const std::string& Key,
                    const std::string& FileName);
// One key of the CCD program's settings file, in its subfolder Lumivex.
bool WriteCcdIni(const std::string& Section, const std::string& Key, const std::string& Value,
                 const std::string& FileName);
// The characters of Text that occur in Allowed, in their order.
std::string FilterChars(const std::string& Text, const std::string& Allowed);
// A whole text file; the empty text when it cannot be read.
std::string ReadTextFile(const std::string& Path);
// Writes Text and CR LF, appending or replacing; true when the file holds it.
// A replacement is written whole or not at all: the earlier file stays until
// the new one is complete.
bool WriteTextFile(const std::string& Text, const std::string& Path, bool Append);

} // namespace moravel
