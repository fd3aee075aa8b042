/*
 * Paints the sprite images for the controls: buttons, menus, lamps, icons, slider handles and the
 * knob. Most sprites stack their states as equal frames from top to bottom, so a loop over f
 * offsets all drawing by the frame height; the menu and the band buttons use columns as well.
 * Faces come from the canvas helpers, the lamp and the slider cap start from SkinRenderer
 * surfaces, and the knob computes its own pixels and alpha. Functions that draw text need setFonts
 * to have been called.
 */
#include "tools/art/ArtControls.h"

#include "gui/SkinRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace art {
// ---------------------------------------------------------------------------------------------
// Controls

// Top-bar button: frame 0 off (or released), frame 1 on (or pressed).
Image topButton(int w, const char* text, Rgb onColour, bool kick) {
    // Two frames of 25 rows each.
    Image im(w, 50);
    for (int f = 0; f < 2; ++f) {
        const int y = 25 * f;
        vgradient(im, 0, y, w, 25, {46, 51, 60}, {28, 31, 37});
        fill(im, 0, y, w, 1, {255, 255, 255}, 0.10);
        fill(im, 0, y + 24, w, 1, kEdgeDark);
        const bool on = f == 1;
        if (kick && on) {
            box(im, 1, y + 4, w - 2, 18, 3, {26, 29, 35}, {34, 38, 45}, scale(kCyan, 0.6));
            // The extra pixel moves the label down with the pressed face.
            label(im, w / 2, y + 13 + 1, w - 6, text, kCyan);
        } else if (on) {
            box(im, 1, y + 4, w - 2, 18, 3, mix({60, 66, 76}, onColour, 0.45),
                mix({40, 45, 53}, onColour, 0.30), scale(onColour, 0.35));
            // Mixing the lit colour with white keeps the text readable on a face tinted with the
            // same colour.
            label(im, w / 2, y + 13, w - 6, text, mix(onColour, {255, 255, 255}, 0.55));
        } else {
            box(im, 1, y + 4, w - 2, 18, 3, {62, 68, 79}, {42, 47, 55});
            label(im, w / 2, y + 13, w - 6, text, kText, 0.85);
        }
    }
    return im;
}
// The clip light: a lens in the bar, dark or red.
Image clipLight() {
    Image im(11, 50);
    for (int f = 0; f < 2; ++f) {
        const int y = 25 * f;
        vgradient(im, 0, y, 11, 25, {46, 51, 60}, {28, 31, 37});
        fill(im, 0, y + 24, 11, 1, kEdgeDark);
        box(im, 1, y + 4, 9, 17, 2, f ? Rgb{255, 96, 80} : Rgb{70, 22, 22},
            f ? Rgb{200, 30, 26} : Rgb{44, 14, 14});
        // A pale strip near the top of the lit lens reads as a reflection.
        if (f) fill(im, 3, y + 6, 5, 2, {255, 255, 255}, 0.35);
    }
    return im;
}
static void downArrow(Image& im, double cx, double cy, Rgb c) {
    // Rows of 5, 3 and 1 pixels, each starting one pixel further right, form the triangle.
    for (int k = 0; k < 3; ++k)
        fill(im, static_cast<int>(cx) - 2 + k, static_cast<int>(cy) + k, 5 - 2 * k, 1, c);
}
// Option menu sprite: one 25-px row per entry; the second column shows the open menu.
Image menuSprite(int w, const std::vector<const char*>& entries) {
    // The widest entry decides for the whole menu, so that either every row has an arrow or none
    // has.
    int widest = 0;
    for (const char* e : entries) widest = std::max(widest, kitWidth(e));
    Image im(2 * w, 25 * static_cast<int>(entries.size()));
    for (int col = 0; col < 2; ++col)
        for (std::size_t e = 0; e < entries.size(); ++e) {
            const int x = col * w, y = 25 * static_cast<int>(e);
            vgradient(im, x, y, w, 25, {46, 51, 60}, {28, 31, 37});
            fill(im, x, y + 24, w, 1, kEdgeDark);
            const bool open = col == 1;
            box(im, x + 1, y + 4, w - 2, 18, 3, open ? Rgb{30, 34, 40} : Rgb{22, 25, 30},
                open ? Rgb{36, 40, 47} : Rgb{30, 34, 40}, open ? scale(kCyan, 0.6) : kEdgeDark);
            // With w = 60, a widest entry of 42 px still gets the arrow and a label room of 46; at
            // 43 px the arrow goes and the room grows to 54.
            const bool arrow = w >= widest + 18;
            const int room = w - (arrow ? 14 : 6);
            // An entry "-" is a separator: its text becomes empty, and the branch below draws a
            // rule in its place.
            const char* t = std::strcmp(entries[e], "-") == 0 ? "" : entries[e];
            if (*t)
                label(im, x + 3 + room / 2, y + 13, room, t, open ? kCyan : kText);
            else
                fill(im, x + 6, y + 12, w - 12, 1, open ? kCyan : kTextDim, 0.7);
            if (arrow) downArrow(im, x + w - 8, y + 12, open ? kCyan : kTextDim);
        }
    return im;
}
Image copyToMenu(int w) {
    Image im(w, 50);
    for (int f = 0; f < 2; ++f) {
        const int y = 25 * f;
        vgradient(im, 0, y, w, 25, {46, 51, 60}, {28, 31, 37});
        fill(im, 0, y + 24, w, 1, kEdgeDark);
        box(im, 1, y + 4, w - 2, 18, 3, f ? Rgb{30, 34, 40} : Rgb{62, 68, 79},
            f ? Rgb{36, 40, 47} : Rgb{42, 47, 55}, f ? scale(kCyan, 0.6) : kEdgeDark);
        // The label sits 4 px left of centre and gives up 14 px of width to leave space for the
        // arrow.
        label(im, w / 2 - 4, y + 13, w - 14, "Copy to", f ? kCyan : kText);
        downArrow(im, w - 8, y + 12, f ? kCyan : kTextDim);
    }
    return im;
}
// Little pictures of the three pages: the full page, the graph page, the knob page.
static void pageIcon(Image& im, double x, double y, int page, Rgb c) {
    // Page 0 has both curve and knobs, page 1 the curve alone and page 2 the knobs alone. A
    // picture that stands alone is drawn larger or nearer the middle.
    if (page != 2) {
        const double h = page == 0 ? 3.0 : 6.0;
        for (int k = 0; k < 8; ++k) {
            // Eight short lines trace half a sine wave over 14 px. Since y grows downwards, the
            // height is subtracted: the ends lie at y + h and the peak at y.
            const double t0 = k / 8.0, t1 = (k + 1) / 8.0;
            const double y0 = y + h - h * std::sin(t0 * 3.1415927),
                         y1 = y + h - h * std::sin(t1 * 3.1415927);
            line(im, x + t0 * 14, y0 + 0.5, x + t1 * 14, y1 + 0.5, 1.1, c);
        }
    }
    if (page != 1) {
        const double dy = page == 0 ? 6.0 : 3.5;
        for (int k = 0; k < 3; ++k) disc(im, x + 2.5 + 4.5 * k, y + dy, 1.6, c);
    }
}
// Page indicator: each frame shows the pages its two zones lead to (top half, bottom half).
Image pageIndicator() {
    Image im(26, 75);
    // Each row gives the top and then the bottom picture, numbered as in pageIcon. The frame
    // number is not itself a page number: frame 1 shows pages 0 and 1.
    const int zones[3][2] = {{2, 1}, {0, 1}, {2, 0}};
    for (int f = 0; f < 3; ++f) {
        const int y = 25 * f;
        vgradient(im, 0, y, 26, 25, {46, 51, 60}, {28, 31, 37});
        fill(im, 0, y + 24, 26, 1, kEdgeDark);
        for (int half = 0; half < 2; ++half) {
            // The two boxes cover rows 1 to 11 and 13 to 23 of the frame, which leaves row 24 to
            // the dark edge line.
            box(im, 0, y + 1 + 12 * half, 26, 11, 2, {62, 68, 79}, {42, 47, 55});
            pageIcon(im, 6, y + 3 + 12 * half, zones[f][half], kText);
        }
    }
    return im;
}
// The bypass button: a power sign, amber while bypassed.
Image bypassButton() {
    Image im(31, 50);
    for (int f = 0; f < 2; ++f) {
        const int y = 25 * f;
        vgradient(im, 0, y, 31, 25, {46, 51, 60}, {28, 31, 37});
        fill(im, 0, y, 31, 1, {255, 255, 255}, 0.10);
        fill(im, 0, y + 24, 31, 1, kEdgeDark);
        // The sign turns paler than the amber face behind it, or it would not stand out.
        const Rgb c = f ? mix(kAmber, {255, 255, 255}, 0.3) : kText;
        if (f)
            box(im, 1, y + 4, 29, 18, 3, mix({60, 66, 76}, kAmber, 0.45),
                mix({40, 45, 53}, kAmber, 0.30), scale(kAmber, 0.35));
        else
            box(im, 1, y + 4, 29, 18, 3, {62, 68, 79}, {42, 47, 55});
        const double cx = 15.5, cy = y + 13.5, r = 5.0;
        for (int k = 0; k < 24; ++k) {
            const double a0 = -1.0 + 5.28 * k / 24.0, a1 = -1.0 + 5.28 * (k + 1) / 24.0;
            line(im, cx + r * std::sin(a0 + 0.2), cy - r * std::cos(a0 + 0.2),
                 cx + r * std::sin(a1 + 0.2), cy - r * std::cos(a1 + 0.2), 1.5, c);
        }
        line(im, cx, cy - 7.0, cx, cy - 1.0, 1.6, c);
    }
    return im;
}

// Small toggle with a lamp (pre/post, auto-listen): frame 0 off, frame 1 on.
Image lampToggle() {
    Image im(21, 44);
    for (int f = 0; f < 2; ++f) {
        const int y = 22 * f;
        fill(im, 0, y, 21, 22, kPanel);
        box(im, 0, y, 21, 22, 3, {62, 68, 79}, {40, 45, 53});
        CDIB led(13, 13);
        // The lamp is rendered against a backdrop, so this one is filled with a flat colour close
        // to the button's face, written as blue, green, red.
        CDIB bg(13, 13);
        for (int j = 0; j < 13; ++j)
            for (int i = 0; i < 13; ++i) {
                std::uint8_t* p = bg.pixels + j * bg.stride + 4 * i;
                p[0] = 50, p[1] = 45, p[2] = 40;
            }
        SkinRenderer::renderLED(&led, f, &bg, 0, 0, word(kAmber));
        // A 13-px lamp placed at 4 has its centre at 10.5 in both directions, which is where the
        // discs below are drawn.
        paste(im, led, 4, y + 4);
        if (f) {
            // A wide, faint disc makes the glow and a small, nearly opaque one the bright core.
            disc(im, 10.5, y + 10.5, 8.0, kAmber, 0.10);
            disc(im, 10.5, y + 10.5, 3.2, mix(kAmber, {255, 255, 255}, 0.4), 0.9);
        } else {
            disc(im, 10.5, y + 10.5, 3.2, {70, 46, 16}, 0.9);
        }
    }
    return im;
}

// Band buttons: nine 58-px columns; rows: bypassed, active, and the same with the alternate type.
static void filterIcon(Image& im, double x, double y, int shape, Rgb c) {
    // shape: 0 high-pass, 1 low-pass, 2 low shelf, 3 bell, 4 notch, 5 high shelf
    auto f = [shape](double t) -> double {
        // y grows downwards: 0.3 is the pass band, 1 the stop band
        switch (shape) {
        case 0:
            // The slope reaches 1.3 at t = 0; the clamp in the drawing loop cuts it at 1, so the
            // curve runs flat until t = 0.15 and then climbs to the pass band at 0.5.
            return t < 0.5 ? 0.3 + (0.5 - t) * 2.0 : 0.3;
        case 1:
            return t > 0.5 ? 0.3 + (t - 0.5) * 2.0 : 0.3;
        case 2:
            // A ramp between t = 0.3 and 0.7 joins the two levels, passing 0.55 at the middle. The
            // smaller value is higher on screen, so the low end is the raised one.
            return t < 0.3 ? 0.3 : (t > 0.7 ? 0.8 : 0.3 + (t - 0.3) / 0.4 * 0.5);
        case 3:
            // The peak reaches 0.25 at t = 0.5 and falls back to about 0.8 at both ends.
            return 0.8 - 0.55 * std::exp(-(t - 0.5) * (t - 0.5) * 40.0);
        case 4:
            // The factor 200, against 40 for the bell, makes the dip much narrower; it touches 1.0
            // at the centre.
            return 0.3 + 0.7 * std::exp(-(t - 0.5) * (t - 0.5) * 200.0);
        default:
            return t < 0.3 ? 0.8 : (t > 0.7 ? 0.3 : 0.8 - (t - 0.3) / 0.4 * 0.5);
        }
    };
    const double w = 14, h = 9;
    // Sixteen straight pieces approximate the curve in a 14 by 9 px field.
    for (int k = 0; k < 16; ++k) {
        const double t0 = k / 16.0, t1 = (k + 1) / 16.0;
        const double y0 = std::clamp(f(t0), 0.0, 1.0), y1 = std::clamp(f(t1), 0.0, 1.0);
        line(im, x + t0 * w, y + y0 * h, x + t1 * w, y + y1 * h, 1.3, c);
    }
}
Image bandButtons() {
    // Nine columns of 58 px and four rows of 30 px.
    Image im(522, 120);
    // rows 0 and 1 show type 0, rows 2 and 3 type 1: shelf/bell, bell/notch, high shelf/bell
    const int shapes[9][2] = {{0, 0}, {0, 0}, {2, 3}, {3, 4}, {3, 4},
                              {3, 4}, {3, 4}, {5, 3}, {1, 1}};
    for (int n = 0; n < 9; ++n) {
        // Names and shapes go by column, colours by band: column 0 is band 8 and column 1 is band
        // 0.
        const int band = kColumnBand[n];
        const Rgb c = bandColour(band);
        for (int row = 0; row < 4; ++row) {
            const int x = 58 * n, y = 30 * row;
            // Odd rows are active, and row / 2 picks the type: row 3 is the active button with
            // type 1.
            const bool active = (row % 2) == 1;
            const int shape = shapes[n][row / 2];
            fill(im, x, y, 58, 30, {14, 16, 19});
            if (active)
                box(im, x + 2, y + 2, 54, 26, 4, mix({58, 64, 74}, c, 0.22),
                    mix({38, 42, 50}, c, 0.12));
            else
                box(im, x + 2, y + 2, 54, 26, 4, {36, 40, 47}, {28, 31, 37});
            // lamp
            disc(im, x + 8.5, y + 15.0, 3.5, kEdgeDark);
            // The coloured lens is smaller than the dark disc beneath it, which leaves a rim of
            // about one pixel. A bypassed band keeps its hue at 22 % brightness.
            disc(im, x + 8.5, y + 15.0, 2.6, active ? c : scale(c, 0.22));
            if (active) disc(im, x + 8.5, y + 15.0, 6.0, c, 0.12);
            const Rgb tc = active ? kText : kTextDim;
            kitText(im, x + 15, y + 19, kColumnName[n], tc);
            filterIcon(im, x + 40, y + 10, shape, active ? c : scale(c, 0.45));
        }
    }
    return im;
}

// Kick button with an icon: frame 0 released, frame 1 pressed.
Image iconButton(int w, int h, const IconPainter& icon) {
    Image im(w, 2 * h);
    for (int f = 0; f < 2; ++f) {
        const int y = h * f;
        fill(im, 0, y, w, h, kPanel);
        if (f)
            box(im, 0, y, w, h, 3, {26, 29, 35}, {34, 38, 45});
        else
            box(im, 0, y, w, h, 3, {64, 70, 81}, {42, 47, 55});
        // Adding f lowers the icon by one pixel in the pressed frame.
        icon(im, w / 2.0, y + h / 2.0 + f, f ? kCyan : kText);
    }
    return im;
}
static void arrowHead(Image& im, double x, double y, double dx, double dy, Rgb c) {
    // a filled triangle pointing along (dx, dy) with its tip at (x, y)
    const double px = -dy, py = dx;
    // The triangle reaches at most about 5.1 px from its tip, so 8 px on each side is enough for
    // any direction.
    for (int j = -8; j <= 8; ++j)
        for (int i = -8; i <= 8; ++i) {
            int in = 0;
            for (int s = 0; s < 16; ++s) {
                // Sixteen sample points per pixel, at offsets from -0.375 to 0.375 around its
                // centre.
                const double qx = i + (s % 4 + 0.5) / 4 - 0.5, qy = j + (s / 4 + 0.5) / 4 - 0.5;
                // along is the distance back from the tip and across the distance from the axis.
                // The head is 4 px long and 3.2 px to each side at its base, which holds only
                // while (dx, dy) has length 1.
                const double along = -(qx * dx + qy * dy), across = std::fabs(qx * px + qy * py);
                if (along >= 0 && along <= 4.0 && across <= along * 0.8) ++in;
            }
            // The tip snaps to a whole pixel, because its position is truncated here.
            blend(im, static_cast<int>(x) + i, static_cast<int>(y) + j, c, in / 16.0);
        }
}
void iconSave(Image& im, double cx, double cy, Rgb c) {
    line(im, cx, cy - 7, cx, cy + 1, 1.6, c);
    // The added 0.5 turns arrowHead's truncation into rounding: 10.5 lands on 11 and 10 stays at
    // 10. The head's base lies about 2 px above the end of the stem, so no gap shows.
    arrowHead(im, cx + 0.5, cy + 3, 0, 1, c);
    line(im, cx - 6, cy + 6, cx + 6, cy + 6, 1.4, c);
}
void iconLoad(Image& im, double cx, double cy, Rgb c) {
    line(im, cx, cy + 4, cx, cy - 3, 1.6, c);
    arrowHead(im, cx + 0.5, cy - 6, 0, -1, c);
    line(im, cx - 6, cy + 6, cx + 6, cy + 6, 1.4, c);
}
void iconTurn(Image& im, double cx, double cy, Rgb c, bool clockwise) {
    const double r = 5.5;
    // With y pointing down, a growing angle turns clockwise on screen. The first arc runs from 3.6
    // to 6.8 over the top; the other takes pi minus these angles, its mirror image.
    const double a0 = clockwise ? 3.6 : -0.46, a1 = clockwise ? 6.8 : -3.66;
    const int steps = 20;
    for (int k = 0; k < steps; ++k) {
        const double t0 = a0 + (a1 - a0) * k / steps, t1 = a0 + (a1 - a0) * (k + 1) / steps;
        line(im, cx + r * std::cos(t0), cy + 1 + r * std::sin(t0), cx + r * std::cos(t1),
             cy + 1 + r * std::sin(t1), 1.6, c);
    }
    const double ex = cx + r * std::cos(a1), ey = cy + 1 + r * std::sin(a1);
    // The direction of travel at the end of the arc, which is its tangent; the signs flip when the
    // angle decreases.
    const double dx = clockwise ? -std::sin(a1) : std::sin(a1),
                 dy = clockwise ? std::cos(a1) : -std::cos(a1);
    // The tip goes 3 px beyond the arc while the head is 4 px long, so the two overlap by about a
    // pixel.
    arrowHead(im, ex + dx * 3.0, ey + dy * 3.0, dx, dy, c);
}
void iconStep(Image& im, double cx, double cy, Rgb c, int dir) {
    // dir is the x part of the direction and must be 1 or -1, since arrowHead relies on unit
    // length. Moving the tip 2.5 px that way roughly centres the head.
    arrowHead(im, cx + 0.5 + 2.5 * dir, cy + 0.5, static_cast<double>(dir), 0, c);
}

Image presetBox() {
    Image im(114, 16);
    fill(im, 0, 0, 114, 16, {6, 7, 9});
    vgradient(im, 1, 1, 112, 14, {14, 16, 20}, {20, 23, 28});
    return im;
}

// Slider handles: a plinth cap with a bright index line.
Image handle(int w, int h, bool vertical) {
    Image im(w, h);
    CDIB cap(w, h);
    SkinRenderer::renderPlinth(&cap, 0, 3.0f, 0.4f, 0.0f, 0.9f);
    // The dark fill stays visible as a one-pixel border, since the loop below copies only the
    // inside of the cap.
    fill(im, 0, 0, w, h, kEdgeDark);
    for (int j = 1; j < h - 1; ++j)
        for (int i = 1; i < w - 1; ++i) {
            const std::uint8_t* s = cap.pixels + j * cap.stride + 4 * i;
            blend(im, i, j, scale({double(s[2]), double(s[1]), double(s[0])}, 0.8), 1.0);
        }
    if (vertical) {
        // The index line takes the two middle rows, and the dark grooves at h / 2 - 4 and h / 2 +
        // 3 each leave two rows free beside it.
        fill(im, 2, h / 2 - 1, w - 4, 2, kCyan);
        fill(im, 2, h / 2 - 4, w - 4, 1, {0, 0, 0}, 0.35);
        fill(im, 2, h / 2 + 3, w - 4, 1, {0, 0, 0}, 0.35);
    } else {
        fill(im, w / 2 - 1, 2, 2, h - 4, kCyan);
        fill(im, w / 2 - 4, 4, 1, h - 8, {0, 0, 0}, 0.35);
        fill(im, w / 2 + 3, 4, 1, h - 8, {0, 0, 0}, 0.35);
    }
    // corners let the track show through
    for (int cx : {0, w - 1})
        for (int cy : {0, h - 1}) im.alpha[static_cast<std::size_t>(cy * w + cx)] = 0.0f;
    return im;
}

// The knob strip: 360 frames, frame a turned a degrees clockwise from the top.
Image knobStrip() {
    Image im(30, 30 * 360);
    std::fill(im.alpha.begin(), im.alpha.end(), 0.0);
    const double pi = 3.14159265358979323846;
    for (int a = 0; a < 360; ++a) {
        const int oy = 30 * a;
        // Frame 200 becomes -160, so that the left half is negative like the angles from atan2.
        const double ang = a <= 180 ? a : a - 360; // -179 .. 180
        // The ring covers 270 degrees. Beyond that the pointer still turns but the ring stays at
        // its limit: frame 170 shows it fully lit, and frame 190 practically unlit.
        const double lit = std::clamp(ang, -135.0, 135.0);
        for (int j = 0; j < 30; ++j)
            for (int i = 0; i < 30; ++i) {
                double r = 0, g = 0, b = 0, cover = 0;
                for (int s = 0; s < 16; ++s) {
                    // Sample positions are measured from the knob's centre at (15, 15).
                    const double x = i + (s % 4 + 0.5) / 4 - 15.0, y = j + (s / 4 + 0.5) / 4 - 15.0;
                    const double d = std::sqrt(x * x + y * y);
                    // Swapping the arguments and negating y puts 0 at the top and makes angles
                    // grow clockwise, matching ang.
                    const double deg = std::atan2(x, -y) * 180.0 / pi; // 0 up, clockwise
                    double sr = 0, sg = 0, sb = 0, sa = 0;
                    auto over = [&](double cr, double cg, double cb, double ca) {
                        // Paints one layer over those before it, with the sums already multiplied
                        // by opacity. An opacity of 1 replaces what was there, so the order runs
                        // from ring and shadow to body, cap and pointer.
                        sr = cr * ca + sr * (1 - ca);
                        sg = cg * ca + sg * (1 - ca);
                        sb = cb * ca + sb * (1 - ca);
                        sa = ca + sa * (1 - ca);
                    };
                    // value ring: the track over the travel and the lit part from the start
                    if (d >= 12.0 && d <= 14.5 && deg >= -135.0 && deg <= 135.0) {
                        if (deg <= lit)
                            over(kCyan.r, kCyan.g, kCyan.b, 1.0);
                        else
                            over(48, 54, 64, 1.0);
                    }
                    // shadow and body
                    if (d <= 11.0) over(0, 0, 0, 0.9);
                    if (d <= 10.0) {
                        // shade goes from 1 at the top of the body to 0 at the bottom, so v falls
                        // from 84 to 44.
                        const double shade = 0.5 + 0.5 * (-y / 10.0);
                        const double v = 44 + 40 * shade;
                        // The outermost part of the body is darkened to form an edge.
                        const double rim = d > 8.6 ? 0.55 : 1.0;
                        over(v * rim + 4, v * rim + 6, v * rim + 10, 1.0);
                        if (d <= 8.0) {
                            // The cap is brightest towards the top and slightly to the left, and
                            // stays at its base level of 38 on the lower side.
                            const double cap = 38 + 22 * std::max(0.0, -(x * 0.3 + y) / 8.0);
                            over(cap, cap + 3, cap + 7, 1.0);
                        }
                    }
                    // pointer
                    const double th = ang * pi / 180.0;
                    const double ux = std::sin(th), uy = -std::cos(th);
                    // The dot product gives the distance along the pointer, the cross product the
                    // distance from its axis. The bar runs from 2.5 to 9 px out and is 2.2 px
                    // wide.
                    const double along = x * ux + y * uy, across = std::fabs(x * uy - y * ux);
                    if (along >= 2.5 && along <= 9.0 && across <= 1.1) over(240, 244, 248, 1.0);
                    r += sr, g += sg, b += sb, cover += sa;
                }
                const std::size_t k = static_cast<std::size_t>((oy + j) * 30 + i);
                im.alpha[k] = static_cast<float>(cover / 16.0);
                std::uint8_t* p = im.px(i, oy + j);
                // Dividing by the summed opacity instead of 16 restores the true colour at soft
                // edges. With 8 of 16 samples at 240, the sum 1920 over 8 gives 240 again, and the
                // half coverage goes into alpha alone. An empty pixel stays black with alpha 0.
                const double inv = cover > 0 ? 1.0 / cover : 0.0;
                // Written straight to the pixel in blue, green, red order rather than through
                // blend, since this image carries its own alpha.
                p[2] = static_cast<std::uint8_t>(std::clamp(r * inv, 0.0, 255.0) + 0.5);
                p[1] = static_cast<std::uint8_t>(std::clamp(g * inv, 0.0, 255.0) + 0.5);
                p[0] = static_cast<std::uint8_t>(std::clamp(b * inv, 0.0, 255.0) + 0.5);
            }
    }
    return im;
}

// The product picture: the name over a fine band of the nine section colours.

} // namespace art
