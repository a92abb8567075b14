#include "lock/HolderPrompt.h"

#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>


namespace {

// The password window's own words.
const char kPromptText[] = "Please enter a password to unlock this workstation:";

// A readable size where the server can scale its fixed font, the small
// fixed font everywhere else.
XFontStruct* LoadPromptFont(Display* display) {
    for (const char* name : {"-misc-fixed-medium-r-semicondensed--26-*-*-*-c-*-iso8859-1",
                             "-*-*-medium-r-normal--24-*-*-*-*-*-iso8859-1", "fixed"}) {
        if (XFontStruct* font = XLoadQueryFont(display, name)) return font;
    }
    return nullptr;
}

}  // namespace

HolderPrompt::HolderPrompt(Display* display, Window window) : display_(display), window_(window) {
    gc_ = XCreateGC(display_, window_, 0, nullptr);
    XSetForeground(display_, gc_, WhitePixel(display_, DefaultScreen(display_)));
    font_ = LoadPromptFont(display_);
    if (font_) XSetFont(display_, gc_, font_->fid);
}

HolderPrompt::~HolderPrompt() {
    if (font_) XFreeFont(display_, font_);
    XFreeGC(display_, gc_);
}

void HolderPrompt::PrimaryCentre(int& x, int& y) {
    XWindowAttributes root{};
    XGetWindowAttributes(display_, DefaultRootWindow(display_), &root);
    x = root.width / 2;
    y = root.height / 2;
    int count = 0;
    XRRMonitorInfo* monitors = XRRGetMonitors(display_, DefaultRootWindow(display_), True, &count);
    if (!monitors) return;
    const XRRMonitorInfo* chosen = count > 0 ? &monitors[0] : nullptr;
    for (int i = 0; i < count; ++i) {
        if (monitors[i].primary) chosen = &monitors[i];
    }
    if (chosen) {
        x = chosen->x + chosen->width / 2;
        y = chosen->y + chosen->height / 2;
    }
    XRRFreeMonitors(monitors);
}

void HolderPrompt::Draw() {
    int x = 0, y = 0;
    PrimaryCentre(x, y);
    XClearWindow(display_, window_);
    const int length = static_cast<int>(std::strlen(kPromptText));
    const int width = font_ ? XTextWidth(font_, kPromptText, length) : length * 6;
    const int lineHeight = font_ ? font_->ascent + font_->descent : 13;
    XDrawString(display_, window_, gc_, x - width / 2, y - lineHeight / 2, kPromptText, length);
    // One dot per typed character, as many as fit the text's width.
    const int dot = std::max(6, lineHeight / 2);
    const int step = dot + dot / 2;
    const int fit = std::max(1, width / step);
    const int dots = std::min(static_cast<int>(typed_.Characters()), fit);
    const int left = x - (dots * step - dot / 2) / 2;
    for (int i = 0; i < dots; ++i) {
        XFillArc(display_, window_, gc_, left + i * step, y + lineHeight, static_cast<unsigned>(dot),
                 static_cast<unsigned>(dot), 0, 360 * 64);
    }
    XFlush(display_);
}

PromptKeyResult HolderPrompt::OnKeyPress(XKeyEvent& event) {
    KeySym keysym = NoSymbol;
    char text[8];
    XLookupString(&event, text, sizeof text, &keysym, nullptr);
    explicit_bzero(text, sizeof text);
    const PromptKeyResult result = ApplyPromptKey(typed_, keysym);
    if (result == PromptKeyResult::Edited) Draw();
    return result;
}

void HolderPrompt::Refused() {
    typed_.Wipe();
    Draw();
}
