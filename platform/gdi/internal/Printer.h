#pragma once
// The state of a PDF printer DC.

#include "platform/core/AtomicFile.h"
#include "platform/gdi/internal/Objects.h"

#include <memory>
#include <string>

typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo cairo_t;

namespace gdi {

struct CairoPage {
    std::string path;
    std::unique_ptr<qvx::AtomicFile> output; // the open document's file, replacing path when it ends
    int widthPx = 0;
    int heightPx = 0;
    int dpi = 300;
    double widthPt = 0;
    double heightPt = 0;
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    bool docOpen = false;
    bool inPage = false;
    int pages = 0;

    bool pageOpen() const { return inPage && cr; }
    void abort();
    ~CairoPage();
};

} // namespace gdi
