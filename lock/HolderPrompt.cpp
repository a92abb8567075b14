/*
 * Turns key and keyboard events into edits of a password field and paints the result with core
 * Xlib calls on the window it was given. A key press runs from OnGrabEvent through OnKey to the
 * field, together with the current keymap, and repaints only when the field reports an edit. Other
 * events go to the keyboard state, and repaint only when its notes differ from those drawn last.
 * Draw rebuilds the whole picture from the field and the keyboard, so it can be called at any
 * time.
 */
#include "lock/HolderPrompt.h"

#include <X11/extensions/Xrandr.h>

#include <algorithm>

namespace {

// The password window's own words.
const char kPromptText[] = "Please enter a password to unlock this workstation:";
// A whole circle in X's arc angles, 64ths of a degree.
constexpr int kFullCircle = 360 * 64;

// A readable size where the server can scale its fixed font, the small
// fixed font everywhere else.
XFontStruct* LoadPromptFont(Display* display) {
    for (const char* name : {"-misc-fixed-medium-r-semicondensed--26-*-*-*-c-*-iso8859-1",
                             "-*-*-medium-r-normal--24-*-*-*-*-*-iso8859-1", "fixed"}) {
        if (XFontStruct* font = XLoadQueryFont(display, name)) return font;
    }
    // With no font the GC keeps its default one, and the drawing code reckons with 6 pixels a
    // character and 13 a line.
    return nullptr;
}

// The prompt's fonts are Latin-1: a layout's name in UTF-8 is drawn with
// its Latin-1 characters, and a question mark for each other one.
std::string ToLatin1(const std::string& text) {
    std::string latin1;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            latin1 += static_cast<char>(byte);
        } else if ((byte == 0xc2 || byte == 0xc3) && i + 1 < text.size()) {
            // The lead bytes c2 and c3 cover U+0080 to U+00FF: for c3 a9, 03 shifted by six gives
            // c0, and adding 29 gives e9. The increment skips the second byte.
            latin1 += static_cast<char>(((byte & 0x03) << 6) | (text[++i] & 0x3f));
        } else if ((byte & 0xc0) != 0x80) {
            // Continuation bytes add nothing, so a longer sequence gives a single mark: e2 82 ac
            // becomes one "?".
            latin1 += '?';
        }
    }
    return latin1;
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

void HolderPrompt::UseConnection(xcb_connection_t* connection) {
    keyboard_.Attach(connection);
    if (KeyboardNotes() != shownNotes_) Draw();
}

PromptKeyResult HolderPrompt::OnGrabEvent(const xcb_generic_event_t* event) {
    // The top bit only marks an event sent with SendEvent, so it is masked off before the type is
    // compared.
    if ((event->response_type & 0x7f) == XCB_KEY_PRESS) {
        return OnKey(reinterpret_cast<const xcb_key_press_event_t*>(event)->detail);
    }
    if (keyboard_.OnEvent(*event) && KeyboardNotes() != shownNotes_) Draw();
    return PromptKeyResult::Ignored;
}

PromptKeyResult HolderPrompt::OnKey(uint8_t keycode) {
    const PromptKeyResult result = field_.Press(keyboard_.Keys(), keycode);
    if (result == PromptKeyResult::Edited) Draw();
    return result;
}

void HolderPrompt::Refused() {
    field_.Refused();
    Draw();
}

std::vector<std::string> HolderPrompt::KeyboardNotes() const {
    const KeyTranslator& keys = keyboard_.Keys();
    std::vector<std::string> notes;
    if (keys.CapsLockOn()) notes.emplace_back("Caps Lock is on.");
    // With one layout there is nothing to mistake.
    if (keys.Layouts() > 1) notes.push_back("Keyboard layout: " + keys.LayoutName());
    return notes;
}

// Begins with the root window's centre, so x and y are set even when RandR lists no monitor.
// Without a primary monitor the first one listed is used. A 1920x1080 monitor at 1920,0 gives
// 2880,540.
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

void HolderPrompt::DrawCentred(const std::string& text, int x, int y) {
    const std::string latin1 = ToLatin1(text);
    const int length = static_cast<int>(latin1.size());
    const int width = font_ ? XTextWidth(font_, latin1.data(), length) : length * 6;
    XDrawString(display_, window_, gc_, x - width / 2, y, latin1.data(), length);
}

void HolderPrompt::Draw() {
    int x = 0, y = 0;
    PrimaryCentre(x, y);
    // Drawing only adds pixels: without the clearing, dots and notes from the last picture would
    // stay.
    XClearWindow(display_, window_);
    const int length = static_cast<int>(sizeof kPromptText - 1);
    const int width = font_ ? XTextWidth(font_, kPromptText, length) : length * 6;
    const int lineHeight = font_ ? font_->ascent + font_->descent : 13;
    DrawCentred(kPromptText, x, y - lineHeight / 2);
    // One dot per typed character, as many as fit the text's width.
    const int dot = std::max(6, lineHeight / 2);
    const int step = dot + dot / 2;
    // At least one dot fits, so typing shows however narrow the text is; past the limit, further
    // characters no longer change the row.
    const int fit = std::max(1, width / step);
    const int dots = std::min(static_cast<int>(field_.Characters()), fit);
    // No gap follows the last dot, so half a dot comes off the row's width. With dots of 13 and a
    // step of 19, three dots span 51 pixels and start 25 left of the centre.
    const int left = x - (dots * step - dot / 2) / 2;
    for (int i = 0; i < dots; ++i) {
        XFillArc(display_, window_, gc_, left + i * step, y + lineHeight,
                 static_cast<unsigned>(dot), static_cast<unsigned>(dot), 0, kFullCircle);
    }
    // Kept for UseConnection and OnGrabEvent, which compare against it to decide whether to
    // repaint.
    shownNotes_ = KeyboardNotes();
    // With a line height of 26 and dots of 13, the dots fill y+26 to y+39, the first note's
    // baseline is y+78 and the second's y+110.
    int baseline = y + 2 * lineHeight + dot + lineHeight / 2;
    for (const std::string& note : shownNotes_) {
        DrawCentred(note, x, baseline);
        baseline += lineHeight + lineHeight / 4;
    }
    // Xlib buffers requests: without the flush the picture could wait until some later call sends
    // them.
    XFlush(display_);
}
