/*
 * Takes a masked image list through drawing, storing, loading damaged data and dragging, and
 * judges the drawing by pixels read back from the window and the desktop. A two-image strip is
 * added with magenta as the transparent colour, and that same list serves the later steps. Scopes
 * carry much of the order: device contexts and archives must end before their output is read.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/CArchive.h"
#include "platform/core/CMemFile.h"
#include "platform/mfc/DC.h"
#include "platform/mfc/ImageList.h"
#include "platform/user/Desktop.h"

namespace {

// A strip of two 4x4 images: the first red, the second blue, each with a magenta corner pixel.
HBITMAP strip()
{
    BITMAPINFO bmi{};
    // The negative height makes the bitmap top-down, so row 0 in memory is the top row. Eight
    // 32-bit pixels fill a row without padding, which lets y * 8 + x index it.
    bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), 8, -4, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bm = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    auto* px = static_cast<uint32_t*>(bits);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            px[y * 8 + x] = (x % 4 == 0 && y == 0) ? 0xFF00FFu : (x < 4 ? 0xFF0000u : 0x0000FFu);
    return bm;
}

}  // namespace

TEST(ImageList, MaskedImagesDrawStoreAndDrag)
{
    user::ResetWindowSystem();
    {
        // The inner block destroys the window and the image lists before the window system is
        // reset below.
        CWnd w;
        LPCTSTR cls = AfxRegisterWndClass(0, nullptr, reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1)));
        ASSERT_TRUE(w.CreateEx(0, cls, "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr));
        user::PumpPending();

        CImageList images;
        ASSERT_TRUE(images.Create(4, 4, ILC_COLOR32 | ILC_MASK, 2, 2));
        CBitmap bm;
        bm.Attach(strip());
        // Add returns the index of the first new image. The strip is 8 pixels wide, so it splits
        // into 8 / 4 = 2 images.
        EXPECT_EQ(images.Add(&bm, RGB(255, 0, 255)), 0);
        EXPECT_EQ(images.GetImageCount(), 2);

        {
            CClientDC dc(&w);
            images.Draw(&dc, 1, CPoint(10, 10), ILD_TRANSPARENT);
        }
        EXPECT_EQ(user::GetWindowPixel(w.m_hWnd, 10, 10), RGB(255, 255, 255));  // the transparent corner
        EXPECT_EQ(user::GetWindowPixel(w.m_hWnd, 11, 10), RGB(0, 0, 255));

        // Stored and read back; damaged data is refused with an archive error.
        CMemFile file;
        {
            // The archive buffers its output, and leaving this scope flushes it to the file before
            // the rewind.
            CArchive out(&file, CArchive::store);
            ASSERT_TRUE(images.Write(&out));
        }
        file.SeekToBegin();
        CImageList copy;
        {
            CArchive in(&file, CArchive::load);
            ASSERT_TRUE(copy.Read(&in));
        }
        EXPECT_EQ(copy.GetImageCount(), 2);
        // The length is taken before Detach, which empties the file object and hands its buffer to
        // the caller. The shortened file reads from that same memory, so free waits until the load
        // has failed.
        ULONGLONG size = file.GetLength();
        BYTE* raw = file.Detach();
        CMemFile cut(raw, static_cast<UINT>(size / 2));
        CImageList broken;
        bool refused = false;
        try {
            CArchive in(&cut, CArchive::load);
            broken.Read(&in);
        } catch (CException* e) {
            refused = true;
            e->Delete();
        }
        free(raw);
        EXPECT_TRUE(refused);
        EXPECT_EQ(broken.GetSafeHandle(), nullptr);

        // Dragging draws over the desktop and leaves nothing behind.
        int dw = 0, dh = 0;
        const uint32_t* px = user::DesktopPixels(&dw, &dh);
        // A copy, because the desktop's pixels change while dragging. The later comparisons need
        // the state from before BeginDrag.
        std::vector<uint32_t> before(px, px + static_cast<size_t>(dw) * static_cast<size_t>(dh));
        ASSERT_TRUE(images.BeginDrag(0, CPoint(1, 1)));
        CImageList::DragEnter(&w, CPoint(20, 20));
        CImageList::DragMove(CPoint(40, 30));
        px = user::DesktopPixels(&dw, &dh);
        EXPECT_NE(std::vector<uint32_t>(px, px + static_cast<size_t>(dw) * static_cast<size_t>(dh)), before);
        CImageList::DragLeave(&w);
        CImageList::EndDrag();
        px = user::DesktopPixels(&dw, &dh);
        EXPECT_EQ(std::vector<uint32_t>(px, px + static_cast<size_t>(dw) * static_cast<size_t>(dh)), before);
    }
    user::ResetWindowSystem();
    CWnd::DeleteTempMap();
}
