// PNG output of bitmaps and memory DCs, written to a temporary file and renamed.

#include "platform/gdi/Gdi.h"
#include "platform/gdi/Surface.h"
#include "platform/gdi/internal/Objects.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <string>
#include <vector>

namespace {

bool writePng(const gdi::Surface& s, const std::string& path)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    std::vector<png_byte> row(static_cast<size_t>(s.width) * 3);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(s.width), static_cast<png_uint_32>(s.height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < s.height; ++y) {
        for (int x = 0; x < s.width; ++x) {
            const uint32_t p = s.get(x, y);
            row[x * 3] = static_cast<png_byte>(p >> 16);
            row[x * 3 + 1] = static_cast<png_byte>(p >> 8);
            row[x * 3 + 2] = static_cast<png_byte>(p);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0;
}

BOOL saveSurface(const gdi::Surface* s, LPCSTR path)
{
    if (!s || !path || !*path || s->width <= 0 || s->height <= 0)
        return FALSE;
    const std::string temp = std::string(path) + ".part";
    if (!writePng(*s, temp) || std::rename(temp.c_str(), path) != 0) {
        std::remove(temp.c_str());
        return FALSE;
    }
    return TRUE;
}

} // namespace

BOOL GdiSaveBitmapPng(HBITMAP bitmap, LPCSTR path)
{
    auto* b = gdi::lookupAs<HBITMAP__>(bitmap, OBJ_BITMAP);
    return b ? saveSurface(b->surface.get(), path) : FALSE;
}

BOOL GdiSaveDCPng(HDC dc, LPCSTR path)
{
    if (!gdi::validDC(dc))
        return FALSE;
    return saveSurface(dc->surface(), path);
}
