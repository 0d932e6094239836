// Runs one fuzz target of the runner's table over every kept input of a folder, as a plain test program:
//   <runner> <target> <folder of kept inputs>
// The folder's SOURCES.txt has a line "<file>: <where it came from>" for each input.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "testsupport/FuzzRunner.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kNotes = "SOURCES.txt";

// The name is the text before the first colon: "crash-1: from a run" gives "crash-1". Lines
// without a colon, with nothing before it, or starting with # are skipped, and a repeated name
// counts once.
std::set<std::string> NotedInputs(const fs::path& folder)
{
    std::set<std::string> names;
    std::ifstream notes(folder / kNotes);
    std::string line;
    while (std::getline(notes, line)) {
        const size_t colon = line.find(':');
        if (colon != std::string::npos && colon > 0 && line[0] != '#')
            names.insert(line.substr(0, colon));
    }
    return names;
}

std::vector<uint8_t> ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // Stream buffer iterators keep whitespace bytes, which formatted reading would skip. A file
    // that cannot be opened gives an empty vector.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

const FuzzTarget* FindTarget(const std::string& name)
{
    for (const FuzzTarget& target : FuzzTargets()) {
        // name is a std::string, so this compares characters and not pointers. The result points
        // into the table itself, not at a copy.
        if (name == target.name)
            return &target;
    }
    return nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <fuzz target> <folder of kept inputs>\n", argv[0]);
        return 2;
    }
    const FuzzTarget* target = FindTarget(argv[1]);
    if (target == nullptr) {
        std::fprintf(stderr, "%s: no fuzz target %s here\n", argv[0], argv[1]);
        return 2;
    }
    // Copied before init runs, because init receives the addresses of argc and argv and is able to
    // change them.
    const fs::path folder = argv[2];
    if (target->init != nullptr)
        target->init(&argc, &argv);
    if (!fs::is_directory(folder) || !fs::exists(folder / kNotes)) {
        std::fprintf(stderr, "%s: no folder with %s\n", folder.c_str(), kNotes);
        return 1;
    }
    std::set<std::string> noted = NotedInputs(folder);
    std::vector<fs::path> inputs;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().filename() != kNotes)
            inputs.push_back(entry.path());
    }
    // The directory iterator has no defined order; sorting makes each run go through the inputs in
    // the same sequence.
    std::sort(inputs.begin(), inputs.end());
    int problems = 0;
    for (const fs::path& input : inputs) {
        const std::string name = input.filename().string();
        // Erasing ticks the name off, so whatever is left in noted after the loop has no file. An
        // input without a note counts as a problem but is still run.
        if (noted.erase(name) == 0) {
            std::fprintf(stderr, "%s: %s does not say where it came from\n", folder.c_str(), name.c_str());
            ++problems;
        }
        const std::vector<uint8_t> bytes = ReadAll(input);
        std::printf("%s (%zu bytes)\n", name.c_str(), bytes.size());
        // Flushed before the run, so that if the target brings the process down, the last name
        // printed is the input responsible.
        std::fflush(stdout);
        // The target's return value is not used; problems counts mismatches between notes and
        // files. For an empty input the pointer may be null, with size 0.
        target->run(bytes.data(), bytes.size());
    }
    for (const std::string& name : noted) {
        std::fprintf(stderr, "%s: %s names %s, which is missing\n", folder.c_str(), kNotes, name.c_str());
        ++problems;
    }
    std::printf("%zu inputs run\n", inputs.size());
    return problems == 0 ? 0 : 1;
}
