// Part-library files: reading a generated file of 5,000 sections (about 40,000 lines, 200
// definitions, a quarter of the sections left and right turnouts to pair) into a new library, and
// evaluating a field expression with 100 and with 2,000 definitions.

#include "document/QvxDoc.h"
#include "partlib/BdfExpression.h"
#include "partlib/BdfReader.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

// Definition names spread over the first letters, so substitution meets long lists at many positions.
std::string DefinitionName(int i)
{
    // The first letter cycles through the alphabet and the number keeps names distinct: 0 gives
    // a0q, 27 gives b27q.
    return std::string(1, static_cast<char>('a' + i % 26)) + std::to_string(i) + "q";
}

// Builds the library text in memory: a header, 199 numbered definitions plus L, then 5,000
// sections whose kind follows from i % 8. Nothing is random, so each run reads the same text.
std::string GeneratedFile()
{
    std::string text = "Header\nName=Generated\nScale H0\nCurrency EU\nEndHeader\n";
    for (int i = 0; i < 199; ++i)
        text += "Define " + DefinitionName(i) + " = " + std::to_string(i % 50 + 1) + "\n";
    text += "Define L = 100\n";
    for (int i = 0; i < 5000; ++i) {
        const std::string article = std::to_string(10000 + i);
        switch (i % 8) {
        // Remainders 0 and 1 share the quotient i / 8, which makes them a pair: i = 8 and i = 9
        // become the left and right hand of design 1, with articles 10008 and 10009.
        case 0:
        case 1: {
            // A left and a right hand of one design: a quarter of the sections.
            const int design = i / 8;
            text += std::string(i % 8 == 0 ? "Turnout_Left " : "Turnout_Right ") + article + " \"Design " +
                    std::to_string(design) + (i % 8 == 0 ? " Left" : " Right") + "\"\n";
            // The length depends on the design, so both hands of a pair match while designs
            // differ: with L = 100, design 1 is 201 long.
            text += "StraightTrack 0 0 2*L+" + std::to_string(design) + " 0\nCurvedTrack 0 0 500 15\nPrice 12\n";
            text += "EndTurnout\n";
            break;
        }
        case 2:
            text += "Straight " + article + " \"Gerade\" L+" + std::to_string(i % 300) +
                    "\nLine 0 -5 100 -5\nLine 0 5 100 5\nPrice 3.5\nRectangle 0 -10 100 10 grau\nEndStraight\n";
            break;
        case 3:
            text += "Curve " + article + " \"Bogen\" 500 30\nLine 0 0 10 10\nLine 0 0 10 10\nPrice 4\n"
                    "Center 0 0 0\nEndCurve\n";
            break;
        case 4:
            text += "Crossing_Left " + article + " X 50 15 L 80\nLine 0 0 1 1\nLine 0 0 1 1\nPrice 30\n"
                    "Center 0 0 0\nEndCrossing\n";
            break;
        case 5:
            // The last coordinate is a definition name and not a number, so reading it needs a
            // substitution. For i = 5 it is f5q, defined above as 6. The remainder by 199 keeps to
            // names that exist.
            text += "3DQuads " + article + " q\n0 0 0\n10 0 0\n10 10 0\n0 10 0\n0 0 " +
                    DefinitionName(i % 199) + "\nEnd\n";
            break;
        // Remainders 6 and 7 both end here, so a quarter of the sections are structures.
        default:
            text += "Structure " + article + " \"Haus " + std::to_string(i) + "\"\nRectangle 0 0 L 50\n"
                    "Line 0 0 L 0\nLine 0 50 L 50\nPrice 2*L\nEndStructure\n";
            break;
        }
    }
    return text;
}

void BM_ReadGeneratedLibrary(benchmark::State& state)
{
    const std::string text = GeneratedFile();
    // Declared outside the loop, so it outlives each library that is given its address.
    NullProgramServices services;
    int parts = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Each pass reads into a new library, as parts from an earlier pass would change the work.
        // Creating and destroying it happens with the clock stopped, so only the reading is timed.
        auto library = std::make_unique<CQvxDoc>();
        library->mAsLibrary = true;
        library->mDocInfo.SetServices(&services);
        library->OnNewDocument();
        qvx::partlib::BdfRun warnings;
        state.ResumeTiming();
        // The count from the last pass is kept and reported as a counter beside the text size.
        parts = qvx::partlib::ReadBdfText(text, library->mDocInfo, warnings).partsPlaced;
        state.PauseTiming();
        library.reset();
        state.ResumeTiming();
    }
    state.counters["parts"] = parts;
    state.counters["bytes"] = static_cast<double>(text.size());
}

// Evaluates one expression against a list of the requested length; comparing the two registered
// sizes shows how the cost grows with the number of definitions.
void BM_EvaluateWithDefinitions(benchmark::State& state)
{
    qvx::partlib::DefineList defines;
    // Stops one short of the requested count, because L is added afterwards: an argument of 100
    // gives 99 generated names and L.
    for (int i = 0; i + 1 < state.range(0); ++i)
        defines.Define(DefinitionName(i), std::to_string(i));
    defines.Define("L", "100");
    qvx::partlib::BdfMessages messages;
    qvx::partlib::ExpressionEvaluator evaluator(defines, messages);
    double sum = 0.0;
    // With L = 100 the part before the sine is 2 * 101 / 3, about 67.33. Adding up the results
    // keeps the calls from being optimised away.
    for (auto _ : state)
        sum += evaluator.Evaluate("2*(L+1)/3+sin(30)");
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
}

} // namespace

// Fixed at three passes, so the library does not pick the number itself.
BENCHMARK(BM_ReadGeneratedLibrary)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_EvaluateWithDefinitions)->Arg(100)->Arg(2000)->Unit(benchmark::kNanosecond);
