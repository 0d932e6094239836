/*
 * Makes pictures with known pixels and brings pictures of any class into one plain form, top-down
 * RGB bytes, so that tests can compare them. MakePattern computes a colour table and rows, and
 * Build wraps them in a BMP file image, reads that with SECDib and hands the buffers to the
 * target. ToRgb leads back from the stored rows, and MaxDifference compares two results.
 * ReadWithImageMagick gives the same form for a file as an outside program sees it, running that
 * program through RunProgram and collecting its output from files beside the picture.
 */
#include "ImageTestSupport.h"

#include "uikit/images/SECDib.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves the declaration of this variable to the program; passing it on gives the child our
// environment.
extern char** environ;

// Gives the exit status of the program, or -1 when it could not be started or was ended by a
// signal. The first argument must be a full path, because posix_spawn does not search PATH.
int RunProgram(const std::vector<std::string>& argv, const std::string& stdoutPath)
{
    // The array points into the caller's strings, which stay alive until the child has ended; the
    // cast is there because the interface asks for char pointers.
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    // The argument array must end with a null pointer, as the child finds its end that way.
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, stdoutPath.empty() ? "/dev/null" : stdoutPath.c_str(),
        O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Error output is dropped, so a failing program shows itself through its status alone.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return -1;
    int status = 0;
    // Waiting also removes the ended child from the process table.
    if (::waitpid(pid, &status, 0) < 0 || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

bool HaveImageMagick()
{
    return ::access("/usr/bin/convert", X_OK) == 0 && ::access("/usr/bin/identify", X_OK) == 0;
}

// A file that cannot be opened gives an empty vector, the same as an empty file.
std::vector<BYTE> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::vector<BYTE>& data)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

bool ReadWithImageMagick(const std::string& path, RgbPicture& out)
{
    const std::string sizeFile = path + ".size.txt";
    const std::string rawFile = path + ".raw";
    // The suffix [0] picks the first picture of a file that holds several, which would otherwise
    // give several sizes.
    if (RunProgram({"/usr/bin/identify", "-format", "%w %h\n", path + "[0]"}, sizeFile) != 0)
        return false;
    std::ifstream size(sizeFile);
    if (!(size >> out.width >> out.height))
        return false;
    if (RunProgram({"/usr/bin/convert", path + "[0]", "-auto-orient", "-depth", "8", "rgb:" + rawFile}) != 0)
        return false;
    out.rgb = ReadBytes(rawFile);
    // Three bytes per pixel must match the size read before; a false result may leave `out` partly
    // filled.
    return out.rgb.size() == static_cast<std::size_t>(out.width) * out.height * 3;
}

RgbPicture ToRgb(const SECImage& image)
{
    RgbPicture out;
    out.width = image.mWidth;
    out.height = static_cast<int>(image.mHeight);
    std::vector<BYTE> bgr(3 * static_cast<std::size_t>(image.mWidth));
    for (unsigned y = 0; y < image.mHeight; ++y) {
        // Rows are stored from the bottom up, so output row y is stored row height - 1 - y: in a
        // picture 7 high, the top row is stored row 6.
        image.RowToBgr(image.Row(image.mHeight - 1 - y), bgr.data());
        for (int x = 0; x < image.mWidth; ++x) {
            out.rgb.push_back(bgr[3 * x + 2]);
            out.rgb.push_back(bgr[3 * x + 1]);
            out.rgb.push_back(bgr[3 * x]);
        }
    }
    return out;
}

int MaxDifference(const RgbPicture& a, const RgbPicture& b)
{
    // Two bytes differ by 255 at most, so 256 cannot be mistaken for a difference between pixels.
    if (a.width != b.width || a.height != b.height || a.rgb.size() != b.rgb.size())
        return 256;
    int worst = 0;
    for (std::size_t i = 0; i < a.rgb.size(); ++i)
        worst = std::max(worst, std::abs(a.rgb[i] - b.rgb[i]));
    return worst;
}

namespace {

// Builds a picture through the BMP reader, so that tests start from what a file gives.
void Build(SECImage& image, int width, int height, int bitCount, const std::vector<BYTE>& table,
    const std::vector<BYTE>& bits)
{
    std::vector<BYTE> file(54, 0);
    file[0] = 'B';
    file[1] = 'M';
    // The table lies between the headers and the pixels, so the pixel offset moves with its size;
    // the fields left at zero are ones the reader does without.
    dib::PutU32(file.data() + 10, static_cast<DWORD>(54 + table.size()));
    dib::PutU32(file.data() + 14, 40);
    dib::PutU32(file.data() + 18, static_cast<DWORD>(width));
    dib::PutU32(file.data() + 22, static_cast<DWORD>(height));
    dib::PutU16(file.data() + 26, 1);
    dib::PutU16(file.data() + 28, static_cast<unsigned>(bitCount));
    file.insert(file.end(), table.begin(), table.end());
    file.insert(file.end(), bits.begin(), bits.end());
    // The file image is always a BMP, whatever class the target has, so SECDib reads it. If it
    // refuses, the target stays as it was and the checks of the calling test show it.
    SECDib dib;
    if (dib.LoadFromMemory(file.data(), file.size()))
        image.TakeBuffers(dib);
}

} // namespace

std::vector<BYTE> SaveAs(SECImage& image)
{
    std::vector<BYTE> out;
    EXPECT_TRUE(image.SaveToMemory(out)) << image.GetLastErrorText();
    return out;
}

void MakePattern(SECImage& image, int width, int height, int bitCount)
{
    const int colours = dib::ColoursForBitCount(bitCount);
    std::vector<BYTE> table;
    for (int i = 0; i < colours; ++i) {
        // Entries are blue, green, red, zero, and the cast wraps around at 256: entry 1 is 37,
        // 244, 8.
        table.push_back(static_cast<BYTE>(i * 37));
        table.push_back(static_cast<BYTE>(255 - i * 11));
        table.push_back(static_cast<BYTE>(i * 5 + 3));
        table.push_back(0);
    }
    if (bitCount == 1) {
        table = {0, 0, 0, 0, 255, 255, 255, 0};
    }
    // Rows are padded to the BMP length and start as zeros, so the padding is known to be zero as
    // well.
    const std::size_t rowBytes = dib::PaddedRowBytes(width, bitCount);
    std::vector<BYTE> bits(rowBytes * height, 0);
    for (int y = 0; y < height; ++y) {
        BYTE* row = bits.data() + rowBytes * y;
        for (int x = 0; x < width; ++x) {
            // The value mixes column and row, so that flipped, turned or shifted pictures differ.
            // For x = 3 and y = 2 it is 21 + 26 + 1 = 48: index 48 at 8 bits, 48 % 16 = 0 at 4
            // bits, and the bytes 48, 136, 224 at 24 bits.
            const unsigned v = static_cast<unsigned>((x * 7 + y * 13 + (x * y) % 5) % 251);
            if (bitCount <= 8) {
                dib::SetIndexAt(row, x, bitCount, v % colours);
            } else {
                const int n = bitCount / 8;
                for (int c = 0; c < n; ++c)
                    row[x * n + c] = static_cast<BYTE>(v * (c + 1) + c * 40);
            }
        }
    }
    Build(image, width, height, bitCount, table, bits);
}
