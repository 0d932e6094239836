// The SDL desktop: one window shows the composed desktop; its events become window input.

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/Backends.h"
#include "platform/backend/ClipboardPicture.h"
#include "platform/backend/ServerClock.h"
#include "platform/backend/X11InputStamp.h"
#include "platform/backend/X11Selection.h"
#include "platform/user/Cursor.h"
#include "platform/user/Desktop.h"
#include "platform/user/Paint.h"

namespace backend {

namespace {

int vkFromSdl(SDL_Keycode k)
{
    if (k >= SDLK_a && k <= SDLK_z)
        return 'A' + (k - SDLK_a);
    if (k >= SDLK_0 && k <= SDLK_9)
        return '0' + (k - SDLK_0);
    if (k >= SDLK_F1 && k <= SDLK_F12)
        return VK_F1 + (k - SDLK_F1);
    switch (k) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_UP: return VK_UP;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_HOME: return VK_HOME;
    case SDLK_END: return VK_END;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT: return VK_MENU;
    case SDLK_CAPSLOCK: return VK_CAPITAL;
    case SDLK_PAUSE: return VK_PAUSE;
    case SDLK_MINUS: return VK_OEM_MINUS;
    case SDLK_EQUALS: return VK_OEM_PLUS;
    case SDLK_COMMA: return VK_OEM_COMMA;
    case SDLK_PERIOD: return VK_OEM_PERIOD;
    case SDLK_SLASH: return VK_OEM_2;
    case SDLK_SEMICOLON: return VK_OEM_1;
    case SDLK_BACKQUOTE: return VK_OEM_3;
    case SDLK_LEFTBRACKET: return VK_OEM_4;
    case SDLK_BACKSLASH: return VK_OEM_5;
    case SDLK_RIGHTBRACKET: return VK_OEM_6;
    case SDLK_QUOTE: return VK_OEM_7;
    case SDLK_KP_0: return VK_NUMPAD0;
    case SDLK_KP_MULTIPLY: return VK_MULTIPLY;
    case SDLK_KP_PLUS: return VK_ADD;
    case SDLK_KP_MINUS: return VK_SUBTRACT;
    case SDLK_KP_PERIOD: return VK_DECIMAL;
    case SDLK_KP_DIVIDE: return VK_DIVIDE;
    case SDLK_APPLICATION: return VK_APPS;
    default:
        if (k >= SDLK_KP_1 && k <= SDLK_KP_9)
            return VK_NUMPAD0 + 1 + (k - SDLK_KP_1);
        return 0;
    }
}

SDL_SystemCursor sdlCursorFor(int id)
{
    switch (id) {
    case 32513: return SDL_SYSTEM_CURSOR_IBEAM;
    case 32514: return SDL_SYSTEM_CURSOR_WAIT;
    case 32515: return SDL_SYSTEM_CURSOR_CROSSHAIR;
    case 32642: return SDL_SYSTEM_CURSOR_SIZENWSE;
    case 32643: return SDL_SYSTEM_CURSOR_SIZENESW;
    case 32644: return SDL_SYSTEM_CURSOR_SIZEWE;
    case 32645: return SDL_SYSTEM_CURSOR_SIZENS;
    case 32646: return SDL_SYSTEM_CURSOR_SIZEALL;
    case 32648: return SDL_SYSTEM_CURSOR_NO;
    case 32649: return SDL_SYSTEM_CURSOR_HAND;
    case 32650: return SDL_SYSTEM_CURSOR_WAITARROW;
    default: return SDL_SYSTEM_CURSOR_ARROW;
    }
}

// A display server that is busy (a session still starting, a loaded machine) can refuse a
// connection for a moment; a few tries a fifth of a second apart ride that out.
bool InitVideo()
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (attempt > 0)
            SDL_Delay(200);
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0)
            return true;
    }
    return false;
}

}  // namespace

struct SdlBackend::Impl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    Uint32 wakeEvent = 0;
    std::map<HCURSOR, SDL_Cursor*> cursors;
    std::mutex audioLock;
    SDL_AudioDeviceID audio = 0;
    SDL_AudioSpec audioSpec{};
    // The sound system could not start: there is no sound device to look for again.
    bool noAudio = false;
    // The desktop window's close box was used: the quit SDL sends after it is not a signal's.
    bool closeRequested = false;
    // The window's place and size while neither maximised nor minimised: what a restart restores.
    SDL_Rect normal{};
    // Pictures on the X server's clipboard: opened at the first picture copied.
    std::unique_ptr<X11Selection> selection;
    // The display server's stamp of the event SDL dispatches now: SDL hands each of the server's events
    // over before the input it makes of it.
    std::optional<std::uint32_t> stamp;
    ServerClock serverClock;

    // When the user made the input being handled, as far as the server said.
    std::optional<DWORD> inputTime()
    {
        if (!stamp)
            return std::nullopt;
        return serverClock.TickOf(*stamp, user::Now());
    }
};

std::unique_ptr<SdlBackend> SdlBackend::Create(const std::string& title, int width, int height, std::string* error)
{
    if (!InitVideo()) {
        if (error)
            *error = SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<SdlBackend> b(new SdlBackend);
    b->impl_ = std::make_unique<Impl>();
    Impl& im = *b->impl_;
    im.window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, SDL_WINDOW_RESIZABLE);
    if (!im.window) {
        if (error)
            *error = SDL_GetError();
        SDL_Quit();
        return nullptr;
    }
    // The window's surface must not be kept through a GL context of its own: that context would stay
    // current on the main thread, and the 3D views' contexts could not be made current beside it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    im.renderer = SDL_CreateRenderer(im.window, -1, SDL_RENDERER_SOFTWARE);
    if (!im.renderer) {
        if (error)
            *error = SDL_GetError();
        SDL_DestroyWindow(im.window);
        SDL_Quit();
        return nullptr;
    }
    im.width = width;
    im.height = height;
    SDL_GetWindowPosition(im.window, &im.normal.x, &im.normal.y);
    im.normal.w = width;
    im.normal.h = height;
    im.texture = SDL_CreateTexture(im.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
    im.wakeEvent = SDL_RegisterEvents(1);
    SDL_StartTextInput();
    // The server's own events carry the times the user made the input at.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    user::SetDesktopSize(width, height);
    b->onQuit = [] {
        // Closing the desktop asks each top-level window to close, as a session end would.
        EnumWindows(
            [](HWND h, LPARAM) {
                if (IsWindowVisible(h) && !GetWindow(h, GW_OWNER))
                    PostMessage(h, WM_CLOSE, 0, 0);
                return TRUE;
            },
            0);
    };
    b->onSessionEnd = [] { user::EndSession(); };
    return b;
}

SdlBackend::~SdlBackend()
{
    if (!impl_)
        return;
    for (auto& [h, c] : impl_->cursors)
        SDL_FreeCursor(c);
    if (impl_->audio)
        SDL_CloseAudioDevice(impl_->audio);
    if (impl_->texture)
        SDL_DestroyTexture(impl_->texture);
    if (impl_->renderer)
        SDL_DestroyRenderer(impl_->renderer);
    if (impl_->window)
        SDL_DestroyWindow(impl_->window);
    SDL_Quit();
}

bool SdlBackend::handleEvent(const void* p)
{
    const SDL_Event& e = *static_cast<const SDL_Event*>(p);
    switch (e.type) {
    case SDL_QUIT:
        // SDL turns SIGTERM and SIGINT into a quit of its own: the session ending, as a log-out or a
        // system shut-down asks it. The quit that follows the close box was answered already.
        if (impl_->closeRequested)
            impl_->closeRequested = false;
        else if (onSessionEnd)
            onSessionEnd();
        return true;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
            impl_->closeRequested = true;
            if (onQuit)
                onQuit();
        } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            resizeDesktop(e.window.data1, e.window.data2);
            if ((SDL_GetWindowFlags(impl_->window) & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)) == 0) {
                impl_->normal.w = impl_->width;
                impl_->normal.h = impl_->height;
            }
        } else if (e.window.event == SDL_WINDOWEVENT_MOVED) {
            if ((SDL_GetWindowFlags(impl_->window) & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)) == 0) {
                impl_->normal.x = e.window.data1;
                impl_->normal.y = e.window.data2;
            }
        } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
            RECT all{0, 0, impl_->width, impl_->height};
            Present(all);
        }
        return true;
    case SDL_SYSWMEVENT:
        impl_->stamp = X11InputStamp(e.syswm.msg);
        return true;
    case SDL_MOUSEMOTION:
        user::InjectMouseMove(e.motion.x, e.motion.y, impl_->inputTime());
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        user::MouseButton b = e.button.button == SDL_BUTTON_RIGHT    ? user::RightButton
                              : e.button.button == SDL_BUTTON_MIDDLE ? user::MiddleButton
                                                                     : user::LeftButton;
        user::InjectMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN, e.button.x, e.button.y, impl_->inputTime());
        return true;
    }
    case SDL_MOUSEWHEEL: {
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        user::InjectWheel(e.wheel.y * WHEEL_DELTA, x, y, impl_->inputTime());
        return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        int vk = vkFromSdl(e.key.keysym.sym);
        if (vk)
            user::InjectKey(vk, e.type == SDL_KEYDOWN, 1, static_cast<UINT>(e.key.keysym.scancode), false, impl_->inputTime());
        return true;
    }
    case SDL_TEXTINPUT: {
        // Keys of the US layout already become characters; only the rest comes as text.
        std::string text = e.text.text;
        bool ascii = text.size() == 1 && static_cast<unsigned char>(text[0]) < 0x80;
        if (!ascii)
            user::InjectText(text, impl_->inputTime());
        return true;
    }
    default:
        return false;
    }
}

void SdlBackend::resizeDesktop(int width, int height)
{
    Impl& im = *impl_;
    im.width = std::max(1, width);
    im.height = std::max(1, height);
    if (im.texture)
        SDL_DestroyTexture(im.texture);
    im.texture = SDL_CreateTexture(im.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, im.width, im.height);
    user::SetDesktopSize(im.width, im.height);
    RECT all{0, 0, im.width, im.height};
    Present(all);
}

bool SdlBackend::GetPlacement(RECT& normal, bool& maximized)
{
    const Impl& im = *impl_;
    normal = {im.normal.x, im.normal.y, im.normal.x + im.normal.w, im.normal.y + im.normal.h};
    maximized = (SDL_GetWindowFlags(im.window) & SDL_WINDOW_MAXIMIZED) != 0;
    return true;
}

int SdlBackend::RefreshRate()
{
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(impl_->window);
    return display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 ? mode.refresh_rate : 0;
}

bool SdlBackend::SetPlacement(const RECT& normal, bool maximized)
{
    constexpr int kMinWidth = 320;
    constexpr int kMinHeight = 240;
    const int width = normal.right - normal.left;
    const int height = normal.bottom - normal.top;
    if (width < kMinWidth || height < kMinHeight)
        return false;
    // The place must show at least a corner of the window on a screen: one saved on a screen since
    // taken away would open where nobody sees it.
    const SDL_Rect corner{normal.left, normal.top, 100, 30};
    bool seen = false;
    for (int i = 0; i < SDL_GetNumVideoDisplays() && !seen; ++i) {
        SDL_Rect bounds{};
        seen = SDL_GetDisplayBounds(i, &bounds) == 0 && SDL_HasIntersection(&bounds, &corner);
    }
    if (!seen)
        return false;
    Impl& im = *impl_;
    SDL_SetWindowPosition(im.window, normal.left, normal.top);
    SDL_SetWindowSize(im.window, width, height);
    im.normal = {normal.left, normal.top, width, height};
    // The desktop takes its new size at once: the frame placed next must fit it, not the old one.
    int shownWidth = width, shownHeight = height;
    SDL_GetWindowSize(im.window, &shownWidth, &shownHeight);
    resizeDesktop(shownWidth, shownHeight);
    if (maximized)
        SDL_MaximizeWindow(im.window);
    return true;
}

void SdlBackend::WaitForEvents(int timeoutMs)
{
    SDL_Event e;
    int got = timeoutMs < 0 ? SDL_WaitEvent(&e) : SDL_WaitEventTimeout(&e, timeoutMs);
    if (!got)
        return;
    do {
        if (e.type != impl_->wakeEvent)
            handleEvent(&e);
    } while (SDL_PollEvent(&e));
}

void SdlBackend::Wake()
{
    SDL_Event e{};
    e.type = impl_->wakeEvent;
    SDL_PushEvent(&e);
}

void SdlBackend::Present(const RECT& dirty)
{
    Impl& im = *impl_;
    int w = 0, h = 0;
    const uint32_t* px = user::DesktopPixels(&w, &h);
    if (!im.texture || !px)
        return;
    RECT r = dirty;
    RECT all{0, 0, std::min(w, im.width), std::min(h, im.height)};
    IntersectRect(&r, &r, &all);
    if (IsRectEmpty(&r))
        return;
    SDL_Rect sr{r.left, r.top, r.right - r.left, r.bottom - r.top};
    SDL_UpdateTexture(im.texture, &sr, px + static_cast<size_t>(r.top) * static_cast<size_t>(w) + static_cast<size_t>(r.left), w * 4);
    SDL_RenderCopy(im.renderer, im.texture, nullptr, nullptr);
    SDL_RenderPresent(im.renderer);
}

void SdlBackend::SetCursorShape(HCURSOR cursor)
{
    const user::CursorShape* shape = user::GetCursorShape(cursor);
    if (!shape) {
        SDL_SetCursor(SDL_GetDefaultCursor());
        return;
    }
    SDL_Cursor*& c = impl_->cursors[cursor];
    if (!c) {
        if (shape->argb.empty()) {
            c = SDL_CreateSystemCursor(sdlCursorFor(shape->standardId));
        } else {
            SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(shape->argb.data()), shape->width,
                                                                shape->height, 32, shape->width * 4, SDL_PIXELFORMAT_ARGB8888);
            if (s) {
                c = SDL_CreateColorCursor(s, shape->hotspot.x, shape->hotspot.y);
                SDL_FreeSurface(s);
            }
        }
    }
    if (c)
        SDL_SetCursor(c);
}

bool SdlBackend::SetClipboardText(const std::string& text) { return SDL_SetClipboardText(text.c_str()) == 0; }

bool SdlBackend::GetClipboardText(std::string& text)
{
    if (!SDL_HasClipboardText())
        return false;
    char* t = SDL_GetClipboardText();
    if (!t)
        return false;
    text = t;
    SDL_free(t);
    return true;
}

bool SdlBackend::SetClipboardPicture(const BYTE* dib, std::size_t size)
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::string(driver) != "x11")
        return false;
    ClipboardPicture picture;
    if (!MakeClipboardPicture(dib, size, picture))
        return false;
    Impl& im = *impl_;
    if (!im.selection)
        im.selection = X11Selection::Open();
    if (!im.selection)
        return false;
    std::vector<SelectionTarget> targets;
    targets.push_back({"image/png", std::move(picture.png)});
    targets.push_back({"image/bmp", std::move(picture.bmp)});
    return im.selection->Own(std::move(targets));
}

bool SdlBackend::PlayWave(const std::string& path, bool async)
{
    return playWave(SDL_RWFromFile(path.c_str(), "rb"), !async);
}

bool SdlBackend::PlayWaveData(const BYTE* wave, std::size_t size)
{
    if (wave == nullptr || size > static_cast<std::size_t>(INT32_MAX))
        return false;
    return playWave(SDL_RWFromConstMem(wave, static_cast<int>(size)), false);
}

void SdlBackend::StopSound()
{
    Impl& im = *impl_;
    std::lock_guard<std::mutex> guard(im.audioLock);
    if (im.audio)
        SDL_ClearQueuedAudio(im.audio);
}

// Takes the stream; sounds come from the main thread and from scripts' threads.
bool SdlBackend::playWave(SDL_RWops* stream, bool wait)
{
    if (stream == nullptr)
        return false;
    Impl& im = *impl_;
    std::unique_lock<std::mutex> guard(im.audioLock);
    if (im.noAudio || (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)) {
        im.noAudio = true;
        SDL_RWclose(stream);
        return false;
    }
    SDL_AudioSpec spec{};
    Uint8* buf = nullptr;
    Uint32 len = 0;
    if (!SDL_LoadWAV_RW(stream, 1, &spec, &buf, &len))
        return false;
    if (im.audio && (spec.freq != im.audioSpec.freq || spec.format != im.audioSpec.format || spec.channels != im.audioSpec.channels)) {
        SDL_CloseAudioDevice(im.audio);
        im.audio = 0;
    }
    if (!im.audio) {
        im.audio = SDL_OpenAudioDevice(nullptr, 0, &spec, &im.audioSpec, 0);
        if (!im.audio) {
            im.noAudio = true;
            SDL_FreeWAV(buf);
            return false;
        }
    }
    SDL_ClearQueuedAudio(im.audio);
    SDL_QueueAudio(im.audio, buf, len);
    SDL_FreeWAV(buf);
    SDL_PauseAudioDevice(im.audio, 0);
    const SDL_AudioDeviceID device = im.audio;
    guard.unlock();
    if (wait)
        while (SDL_GetQueuedAudioSize(device) > 0)
            SDL_Delay(10);
    return true;
}

bool DisplayAvailable()
{
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && *driver)
        return std::string(driver) != "dummy";
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

}  // namespace backend
