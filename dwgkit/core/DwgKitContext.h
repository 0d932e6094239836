// The toolkit's one global context: start-up and shut-down, the init data, error numbers and hooks.
#pragma once

#include "dwgkit/core/DwgKitFonts.h"
#include "dwgkit/core/DwgKitTypes.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

struct DwgKitDrawing;
struct DwgKitEntityRecord;
struct DwgKitEntityData;
struct DwgKitReaderOps;

using DwgKitMissingFontHook = void (*)(const char* fontFile, long userValue);
using DwgKitFindFileHook = int (*)(const char* name, char* pathOut, long userValue);
using DwgKitWarningHook = void (*)(int error, long value);
// The fatal handler: reason 2 exhausted memory, 3 and 4 a failed write, 5 an oversized string or
// record, 6 a bad DXF line or an unknown dimension style. Its answer matters for reason 3 only
// (2 give up, 0 abandon the output, anything else retry). It may return: the operation then fails.
using DwgKitFatalHandler = int (*)(int reason);
using DwgKitPercentHook = void (*)(int percent);
using DwgKitEntityLoadHook = void (*)(DwgKitEntityRecord* common, DwgKitEntityData* data);
using DwgKitInitOpenFn = void* (*)();
using DwgKitInitGetcFn = int (*)(void* source);
using DwgKitInitReadFn = int (*)(void* dest, int count, void* source);
using DwgKitInitCloseFn = int (*)(void* source);

constexpr int kDwgKitCodePageMax = 50;
constexpr size_t kDwgKitObjectBufferSize = 65520;
constexpr size_t kDwgKitXdataBufferSize = 16384;

struct DwgKitCodePage {
    uint16_t id = 0;
    uint16_t extraCount = 0;
    uint16_t table[256] = {};
    std::vector<uint16_t> keys;
    std::vector<uint16_t> values;
};

struct DwgKitContext {
    uint8_t optionA = 0;
    int16_t dxfOutputVariant = 0;
    bool continueLoad = true;
    uint32_t error = 0;
    DwgKitHandle lastDuplicate;
    uint8_t optionB = 1;
    bool betaFlag = false;

    DwgKitMissingFontHook missingFontHook = nullptr;
    DwgKitFindFileHook findFileHook = nullptr;
    DwgKitWarningHook warningHook = nullptr;
    DwgKitFatalHandler fatalHandler = nullptr;
    DwgKitPercentHook dxfProgressHook = nullptr;
    DwgKitPercentHook loadProgressHook = nullptr;
    DwgKitPercentHook saveProgressHook = nullptr;
    DwgKitEntityLoadHook entityLoadHook = nullptr;
    DwgKitInitOpenFn initOpen = nullptr;
    DwgKitInitGetcFn initGetc = nullptr;
    DwgKitInitReadFn initRead = nullptr;
    DwgKitInitCloseFn initClose = nullptr;

    char defaultNameA[5] = "dosa";
    char defaultNameB[5] = "TEXT";

    bool initLoaded = false;
    std::vector<uint8_t> shapeIndexA, shapeIndexB, shapeDataA, shapeDataB;
    std::vector<DwgKitCodePage> codePages;
    // The built-in fonts, made from the init data's shape tables.
    std::unique_ptr<DwgKitFont> simplexFont, gdtFont;

    DwgKitHandle nullHandle;
    DwgKitHandle writerHandle;
    DwgKitHandle newDrawingStartHandle;

    std::vector<uint8_t> objectBuffer;
    std::vector<uint8_t> outputBuffer;
    std::vector<uint8_t> xdataReadBuffer;
    std::vector<uint8_t> xdataWriteBuffer;
    uint16_t outputBlockSize = 4096;

    // DXF number formatting.
    int16_t negativeZero = 0;
    double zeroTolerance = 5e-7;
    double angleTolerance = 8.726646259971667e-9;
    int16_t precision = 6;
    double precisionScale = 1000000.0;
    int16_t zAlways = 1;
    int16_t dxfContentMode = 0;

    DwgKitReaderOps* dwgOps = nullptr;
    DwgKitReaderOps* dxfOps = nullptr;

    // How often each warning was given since the last load or save began, for callers without a hook.
    std::map<int, uint32_t> warnings;
    // The reason of the last fatal error since the last load or save began; 0 for none.
    int fatalReason = 0;
};

// The started context, or null while the toolkit is stopped.
DwgKitContext* DwgKitCtx();

int DwgKitInit(const char* path, int memoryFlag, int16_t* errorOut);
int DwgKitTerm();
int DwgKitLoadInitFile(const char* path, int memoryFlag);
void DwgKitFreeInitData();

int16_t DwgKitLastError();
int DwgKitClearError();
void DwgKitSetError(uint32_t error);
// Sets the error number and returns 0, the failure result of the reader operations.
int DwgKitFail(uint32_t error);
void DwgKitLastDuplicateHandle(DwgKitHandle* out);

// Warning numbers of this toolkit beyond the error table's own: entities a load could not place
// (the value is their count) and entities a save left out because the output version lacks their kind.
constexpr int kDwgKitWarnEntitiesDropped = 305;
constexpr int kDwgKitWarnEntitiesNotInVersion = 306;
// Saves: a text style reference without its style, written as the drawing's first style; a shape
// whose shape file is not at hand, named by its number in a DXF file.
constexpr int kDwgKitWarnTextStyleReplaced = 307;
constexpr int kDwgKitWarnShapeStandIn = 308;
// Handles in use beyond what DWG readers hold (kDwgKitHandleLimit): the save cannot bring them down.
constexpr int kDwgKitErrorHandlesTooLarge = 309;

// Gives a warning to the hook, when installed, and counts it for the running load or save.
void DwgKitWarn(int error, long value, uint32_t count = 1);
// How many of a warning the last load or save gave; the count starts again with each.
uint32_t DwgKitWarningCount(int error);
void DwgKitClearWarnings();
const char* DwgKitErrorText(int16_t n);

// Calls the fatal handler when one is installed and returns its answer; -1 without one. The reason
// is kept for DwgKitFatalReason either way.
int DwgKitCallFatal(int reason);
// The reason of the last fatal error since the last load or save began; 0 when there was none.
int DwgKitFatalReason();

void DwgKitSetMissingFontHook(DwgKitMissingFontHook fn);
void DwgKitSetFindFileHook(DwgKitFindFileHook fn);
void DwgKitSetWarningHook(DwgKitWarningHook fn);
void DwgKitSetOptionA(uint8_t b);
void DwgKitSetFatalHandler(DwgKitFatalHandler fn);
void DwgKitSetDxfProgressHook(DwgKitPercentHook fn);
void DwgKitSetLoadProgressHook(DwgKitPercentHook fn);
void DwgKitSetProgressHook(DwgKitPercentHook fn);
void DwgKitSetEntityLoadHook(DwgKitEntityLoadHook fn);
void DwgKitSetInitOpen(DwgKitInitOpenFn fn);
void DwgKitSetInitGetc(DwgKitInitGetcFn fn);
void DwgKitSetInitReadBytes(DwgKitInitReadFn fn);
void DwgKitSetInitClose(DwgKitInitCloseFn fn);
void DwgKitSetOptionB(uint8_t b);
void DwgKitSetDxfOutputVariant(int16_t v);
void DwgKitSetDefaultNames(const char* a, const char* b);
void DwgKitSetDrawingUserValue(DwgKitDrawing* drawing, long v);
void DwgKitAbortLoad();
