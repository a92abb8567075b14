#pragma once
// The least a present of the saver's picture can cost on this X server: a
// bare client that fills a 32-bit shared-memory picture of the area the
// saver shows (the mode's picture scaled to the screen) and puts it in a
// window with XShmPutImage, once a refresh, waiting for the server each
// time. No conversion, no scaling and no toolkit: memory writes on the
// client's side and one copy on the server's. The processor seconds per wall
// second of this process plus the X server are what any present of that
// many pixels a frame pays, before the frame step draws anything.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <thread>

#include "bench/ProcessFigures.h"

class BarePresent {
public:
    // Opens the display of DISPLAY with a window of the screen's size and a
    // shared picture of `width` x `height`. Ready() tells whether it could.
    BarePresent(int width, int height) : width_(width), height_(height) {
        display_ = XOpenDisplay(nullptr);
        if (!display_ || !XShmQueryExtension(display_)) return;
        const int screen = DefaultScreen(display_);
        window_ = XCreateSimpleWindow(display_, RootWindow(display_, screen), 0, 0,
                                      DisplayWidth(display_, screen),
                                      DisplayHeight(display_, screen), 0, 0, 0);
        XMapWindow(display_, window_);
        image_ = XShmCreateImage(display_, DefaultVisual(display_, screen),
                                 DefaultDepth(display_, screen), ZPixmap, nullptr, &segment_, width,
                                 height);
        if (!image_ || image_->bits_per_pixel != 32) return;
        segment_.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(image_->bytes_per_line) * height,
                                IPC_CREAT | 0600);
        if (segment_.shmid < 0) return;
        segment_.shmaddr = image_->data = static_cast<char*>(shmat(segment_.shmid, nullptr, 0));
        shmctl(segment_.shmid, IPC_RMID, nullptr);  // freed once both sides let go
        if (segment_.shmaddr == reinterpret_cast<char*>(-1)) return;
        segment_.readOnly = False;
        attached_ = XShmAttach(display_, &segment_);
        gc_ = XCreateGC(display_, window_, 0, nullptr);
        XSync(display_, False);
    }
    ~BarePresent() {
        if (!display_) return;
        if (attached_) XShmDetach(display_, &segment_);
        if (image_) {
            image_->data = nullptr;  // the segment is not XDestroyImage's to free
            XDestroyImage(image_);
        }
        if (segment_.shmaddr && segment_.shmaddr != reinterpret_cast<char*>(-1)) {
            shmdt(segment_.shmaddr);
        }
        XCloseDisplay(display_);
    }
    BarePresent(const BarePresent&) = delete;
    BarePresent& operator=(const BarePresent&) = delete;

    bool Ready() const { return attached_; }

    // Presents `framesPerSecond` frames a second for `seconds` and returns
    // the processor seconds per wall second of this process and `server`.
    double Load(pid_t server, double seconds, double framesPerSecond) {
        using Clock = std::chrono::steady_clock;
        const auto period = std::chrono::duration<double>(1 / framesPerSecond);
        const auto start = Clock::now();
        const double before = ProcessorSeconds(getpid()) + ProcessorSeconds(server);
        auto due = start;
        for (uint32_t frame = 0; Clock::now() - start < std::chrono::duration<double>(seconds);
             ++frame) {
            Fill(0xff000000u | (frame * 0x010203u & 0xffffffu));
            XShmPutImage(display_, window_, gc_, image_, 0, 0, 0, 0, width_, height_, False);
            XSync(display_, False);
            due += std::chrono::duration_cast<Clock::duration>(period);
            std::this_thread::sleep_until(due);
        }
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        return (ProcessorSeconds(getpid()) + ProcessorSeconds(server) - before) / wall;
    }

private:
    // Every pixel written each frame, as a present of a moving picture must.
    void Fill(uint32_t colour) {
        for (int y = 0; y < height_; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(image_->data + y * image_->bytes_per_line);
            for (int x = 0; x < width_; ++x) row[x] = colour ^ static_cast<uint32_t>(y);
        }
    }

    int width_, height_;
    Display* display_ = nullptr;
    Window window_ = 0;
    GC gc_ = nullptr;
    XImage* image_ = nullptr;
    XShmSegmentInfo segment_{};
    bool attached_ = false;
};
