#pragma once
// Splitting text lines into fields: delimiter-separated fields (CsvLine) fed line by
// line from a file (TextFile), blank-separated tokens with quoting (TokenLine), and
// small formatters for reports.

#include <cstdio>
#include <string>
#include <vector>

class CsvLine {
public:
    static constexpr int kMaxFields = 32;

    CsvLine() { Init(); }
    void Init();
    void Clear();
    // 0, or 5004 when a quoted field is not closed.
    int Split(const char* line);

    int GetStatus() const { return mStatus; }
    int GetCount() const { return mCount; }
    const char* GetField(int i) const { return i >= 0 && i < kMaxFields ? mFields[i] : nullptr; }
    char GetDelimiter() const { return mDelimiter; }
    void SetDelimiter(char d) { mDelimiter = d; }

private:
    int mStatus = 0;
    short mCount = 0;
    char mDelimiter = ',';
    std::vector<char> mCopy;
    const char* mFields[kMaxFields] = {};
};

class TextFile {
public:
    static constexpr int kLineSize = 2048;

    TextFile() { Init(); }
    ~TextFile() { Close(); }
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

    void Init();
    // The caller opens the file; the reader takes it over.
    void Attach(std::FILE* f) { mFile = f; }
    // 0, 5004 for an unclosed quote, or 5049 at the end of the file.
    int ReadLine();
    void Close();
    const CsvLine& Line() const { return mLine; }
    void SetDelimiter(char d)
    {
        mDelimiter = d;
        mLine.SetDelimiter(d);
    }

private:
    std::FILE* mFile = nullptr;
    CsvLine mLine;
    char mDelimiter = ',';
    char mBuffer[kLineSize] = {};
};

class TokenLine {
public:
    static constexpr int kMaxTokens = 100;

    // 0, 5019 when out of memory, 5020 when 100 tokens were taken.
    int Split(const char* line);
    const char* GetField(int i) const;
    int GetCount() const { return mCount; }
    void Free();

private:
    int mCount = 0;
    const char* mTokens[kMaxTokens] = {};
    std::vector<char> mWork;
};

// x with one decimal in a field: thousands and hundreds (or blanks with pad), tens (or a blank),
// units, '.', tenths. Writes at out and returns the end of the text.
char* FormatMs(char* out, double x, bool pad);
std::string FormatMs(double x, bool pad);
// Pads the text with blanks to the width, the odd blank on the right; longer texts stay.
void CentreInField(std::string& text, int width);

// The value text of switch i; 5003 (and an empty text) without a value or with one that begins with "/".
int CopySwitchValue(const std::vector<std::string>& switchValues, std::string& out, int index);

// A place on the earth as a sphere: degrees east and north, and the sphere's radius in metres.
struct GeoPosition {
    static constexpr double kEarthRadius = 6378100.0;
    double longitude = 0.0;
    double latitude = 0.0;
    double radius = kEarthRadius;
};

// "N47 30.5 E8 15.25" style positions: 0, 5001 (not four tokens) or 5007 (bad hemisphere or number).
// The position is filled only on success.
int ParseGpsPosition(GeoPosition& position, const char* text);
