/*
 * Drives the headless and SDL backends through the window API and checks what comes out: presented
 * frames, saved pictures, message box answers, clipboard contents, sounds and window messages. The
 * fixture resets the window system and registers a window class whose procedure paints one known
 * colour and logs chosen messages in a global list. A test then installs its backend before
 * creating windows, and pumps messages so that painting and input reach that procedure.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "platform/backend/Backends.h"
#include "platform/user/Clipboard.h"
#include "platform/user/Desktop.h"
#include "platform/user/Paint.h"
#include "platform/user/Sound.h"
#include "testsupport/TempFolder.h"

namespace {

std::vector<UINT> seen;

// Logs only input and WM_APP, so that paints and other traffic cannot upset a comparison of the
// whole list. Logged messages still go on to DefWindowProc. BeginPaint and EndPaint mark the
// window as painted; otherwise WM_PAINT would keep coming.
LRESULT recordProc(HWND h, UINT m, WPARAM wp, LPARAM lp)
{
    if (m == WM_LBUTTONDOWN || m == WM_KEYDOWN || m == WM_CHAR || m == WM_APP)
        seen.push_back(m);
    if (m == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        RECT r;
        GetClientRect(h, &r);
        HBRUSH b = CreateSolidBrush(RGB(10, 200, 30));
        FillRect(dc, &r, b);
        DeleteObject(b);
        EndPaint(h, &ps);
        return 0;
    }
    return DefWindowProc(h, m, wp, lp);
}

class BackendTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        user::ResetWindowSystem();
        // The list is global and would otherwise carry over messages from the test before.
        seen.clear();
        WNDCLASS wc{};
        wc.lpfnWndProc = recordProc;
        wc.lpszClassName = "BackendProbe";
        RegisterClass(&wc);
    }
    void TearDown() override
    {
        user::ResetWindowSystem();
        user::SetBackend(nullptr);
    }
    qvx::test::TempFolder temp{"qvx-backend-"};
    // Refers into temp, so it must stay declared after it: members are initialised in order of
    // declaration.
    const std::filesystem::path& dir = temp.Path();
};

}  // namespace

TEST_F(BackendTest, HeadlessSavesPicturesAnswersBoxesAndKeepsTheClipboard)
{
    backend::HeadlessBackend headless;
    user::SetBackend(&headless);
    HWND w = CreateWindowEx(0, "BackendProbe", "Probe", WS_POPUP | WS_VISIBLE, 10, 10, 64, 48, nullptr, nullptr, nullptr, nullptr);
    user::PumpPending();
    EXPECT_GT(headless.PresentCount(), 0);
    auto png = (dir / "probe.png").string();
    ASSERT_TRUE(backend::SaveWindowPng(w, png));
    std::ifstream f(png, std::ios::binary);
    char sig[8] = {};
    f.read(sig, 8);
    // A PNG file begins with the byte 0x89 and then these three letters, hence the offset of 1.
    EXPECT_EQ(std::string(sig + 1, 3), "PNG");
    ASSERT_TRUE(backend::SaveDesktopPng((dir / "desk.png").string()));
    int width = 0, height = 0;
    const uint32_t* px = user::DesktopPixels(&width, &height);
    // The window covers x 10 to 73 and y 10 to 57, so (20, 20) lies inside it. RGB(10, 200, 30) is
    // 0A, C8, 1E in hex, and desktop pixels hold red in the highest of the three bytes; the mask
    // drops the fourth.
    EXPECT_EQ(px[static_cast<size_t>(20) * static_cast<size_t>(width) + 20] & 0xFFFFFF, 0x0AC81Eu);

    headless.AnswerMessageBoxes([](const qvx::MessageBoxRequest&) { return IDNO; });
    EXPECT_EQ(AfxMessageBox("Keep?", MB_YESNO), IDNO);
    ASSERT_EQ(headless.MessageBoxes().size(), 1u);
    EXPECT_EQ(headless.MessageBoxes()[0].text, "Keep?");

    ASSERT_TRUE(OpenClipboard(w));
    EmptyClipboard();
    // Six bytes hold the five letters and the closing zero, which the text read back must not
    // contain. The clipboard owns the block after SetClipboardData, so the test does not free it.
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, 6);
    std::memcpy(GlobalLock(mem), "hello", 6);
    SetClipboardData(CF_TEXT, mem);
    UINT own = RegisterClipboardFormat("qvx Object v8");
    HGLOBAL priv = GlobalAlloc(GMEM_MOVEABLE, 3);
    std::memcpy(GlobalLock(priv), "\x01\x02\x03", 3);
    SetClipboardData(own, priv);
    CloseClipboard();
    std::string text;
    ASSERT_TRUE(headless.GetClipboardText(text));
    EXPECT_EQ(text, "hello");
    ASSERT_TRUE(OpenClipboard(w));
    EXPECT_TRUE(IsClipboardFormatAvailable(own));
    // The exact size matters for a private format, which has no terminator to show where its data
    // ends.
    EXPECT_EQ(GlobalSize(GetClipboardData(own)), 3u);
    CloseClipboard();

    EXPECT_TRUE(PlaySound("/sounds/done.wav", nullptr, SND_FILENAME | SND_ASYNC));
    EXPECT_EQ(headless.LastSound(), "/sounds/done.wav");
}

TEST_F(BackendTest, AProgramThatNeverEmptiesItsQueueStillShowsItsScreen)
{
    backend::HeadlessBackend headless;
    user::SetBackend(&headless);
    user::UseVirtualClock(true);
    HWND w = CreateWindowEx(0, "BackendProbe", "Probe", WS_POPUP | WS_VISIBLE, 10, 10, 64, 48, nullptr, nullptr, nullptr, nullptr);
    user::PumpPending();
    // Taken after the first paint has been pumped, so a higher count later can only come from the
    // pixel drawn below.
    const int shown = headless.PresentCount();
    HDC dc = GetDC(w);
    SetPixel(dc, 3, 3, RGB(200, 0, 0));
    ReleaseDC(w, dc);
    // Each message brings the next and takes 30 ms, as a slow program's timer would.
    PostMessage(w, WM_APP, 0, 0);
    MSG m;
    // Ten turns advance the virtual clock by 300 ms while a message is always waiting, so a
    // backend that presented only on an empty queue would fail here.
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
        user::AdvanceClock(30);
        PostMessage(w, WM_APP, 0, 0);
    }
    EXPECT_GT(headless.PresentCount(), shown);
    // Nor does a program that spins in idle work between looks at an empty queue.
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
    // Emptying the queue may itself have presented, so the count is taken afresh before the second
    // pixel is drawn.
    const int busy = headless.PresentCount();
    dc = GetDC(w);
    SetPixel(dc, 4, 4, RGB(0, 0, 200));
    ReleaseDC(w, dc);
    // PM_NOREMOVE only looks. The loop ends after ten looks or as soon as a message turns up.
    for (int i = 0; i < 10 && PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE) == FALSE; ++i)
        user::AdvanceClock(30);
    EXPECT_GT(headless.PresentCount(), busy);
    user::UseVirtualClock(false);
}

TEST_F(BackendTest, HeadlessWakesFromAnotherThread)
{
    backend::HeadlessBackend headless;
    user::SetBackend(&headless);
    HWND w = CreateWindowEx(0, "BackendProbe", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // The window is not visible and so has no paint waiting; the message GetMessage returns has to
    // be the one from this thread, whether it is posted before or during the wait.
    std::thread t([w] { PostMessage(w, WM_APP, 0, 0); });
    MSG m;
    ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_APP));
    t.join();
}

TEST_F(BackendTest, SdlTurnsItsEventsIntoWindowMessages)
{
    // Has to be set before Create, since SDL reads it when video starts; the dummy driver needs no
    // display.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::string error;
    auto sdl = backend::SdlBackend::Create("Quorvantis", 640, 480, &error);
    ASSERT_TRUE(sdl) << error;
    user::SetBackend(sdl.get());
    EXPECT_EQ(user::GetDesktopRect().right, 640);
    HWND w = CreateWindowEx(0, "BackendProbe", "", WS_POPUP | WS_VISIBLE, 100, 100, 200, 100, nullptr, nullptr, nullptr, nullptr);
    user::PumpPending();

    // The click at (150, 150) falls inside the window, which spans x 100 to 299 and y 100 to 199.
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 150;
    e.button.y = 150;
    SDL_PushEvent(&e);
    SDL_Event k{};
    k.type = SDL_KEYDOWN;
    k.key.keysym.sym = SDLK_a;
    SDL_PushEvent(&k);
    SDL_Event r{};
    r.type = SDL_WINDOWEVENT;
    r.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    r.window.data1 = 800;
    r.window.data2 = 600;
    SDL_PushEvent(&r);
    // Keys go to the window with the focus, so it is set before the queued events are turned into
    // messages.
    SetFocus(w);
    sdl->WaitForEvents(0);
    user::PumpPending();
    // One key press yields two entries, WM_KEYDOWN and then WM_CHAR.
    EXPECT_EQ(seen, (std::vector<UINT>{WM_LBUTTONDOWN, WM_KEYDOWN, WM_CHAR}));
    EXPECT_EQ(user::GetDesktopRect().right, 800);

    // Sounds: a WAV file plays on the (dummy) audio device; a broken file is refused.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto wav = (dir / "beep.wav").string();
    {
        std::ofstream out(wav, std::ios::binary);
        auto put32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
        auto put16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
        const uint32_t samples = 800;
        out.write("RIFF", 4);
        // The RIFF size leaves out the first 8 bytes: 36 bytes of remaining header plus 1600 of
        // samples make 1636.
        put32(36 + samples * 2);
        out.write("WAVEfmt ", 8);
        // The format block is 16 bytes long: PCM, one channel, 8000 samples and 16000 bytes a
        // second, 2 bytes a frame, 16 bits a sample.
        put32(16);
        put16(1);
        put16(1);
        put32(8000);
        put32(16000);
        put16(2);
        put16(16);
        out.write("data", 4);
        put32(samples * 2);
        // Ten samples up and ten down make a 400 Hz square wave; 800 samples last a tenth of a
        // second.
        for (uint32_t i = 0; i < samples; ++i)
            put16(static_cast<uint16_t>((i % 20) < 10 ? 3000 : -3000));
    }
    EXPECT_TRUE(PlaySound(wav.c_str(), nullptr, SND_FILENAME | SND_ASYNC));
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // PlaySound opens the file.
    std::ofstream((dir / "broken.wav").string()) << "RIFF nonsense";
    EXPECT_FALSE(PlaySound((dir / "broken.wav").string().c_str(), nullptr, SND_FILENAME | SND_ASYNC));
    // The backend is a local that goes away before TearDown runs, so the window system has to let
    // go of it here.
    user::ResetWindowSystem();
    user::SetBackend(nullptr);
}

// Fontconfig and the SDL drivers keep caches for the life of the process; they are not ours to free.
extern "C" const char* __lsan_default_suppressions()
{
    // The leak checker finds this function by its name, hence the C linkage. Each line drops leaks
    // whose stack has a matching function, source file or module.
    return "leak:libfontconfig\nleak:libSDL2\nleak:libX11\nleak:libdbus\n";
}
