#!/usr/bin/env python3
"""Draws Lazulite's icons and splash image as PNG files from simple shapes (no image library).

Run from this folder: python3 make-images.py. The images are plain geometry in the product's
lapis-blue palette, drawn here, not taken from anywhere."""
import math
import struct
import zlib

BLUE = (38, 72, 160, 255)
GOLD = (222, 170, 40, 255)
RED = (200, 40, 40, 255)
WHITE = (255, 255, 255, 255)
GREY = (90, 90, 100, 255)
GREEN = (40, 150, 70, 255)


def png(path, w, h, pixel):
    raw = b"".join(b"\x00" + b"".join(struct.pack("4B", *pixel(x, y)) for x in range(w)) for y in range(h))
    chunk = lambda t, d: struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d) & 0xFFFFFFFF)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def icon(name, shapes, size=32):
    def pixel(x, y):
        u, v = (x + 0.5) / size, (y + 0.5) / size
        for test, colour in shapes:
            if test(u, v):
                return colour
        return (0, 0, 0, 0)
    png(name, size, size, pixel)


def rect(x0, y0, x1, y1):
    return lambda u, v: x0 <= u <= x1 and y0 <= v <= y1


def circle(cx, cy, r):
    return lambda u, v: (u - cx) ** 2 + (v - cy) ** 2 <= r * r


def ring(cx, cy, r0, r1):
    return lambda u, v: r0 * r0 <= (u - cx) ** 2 + (v - cy) ** 2 <= r1 * r1


def octagon(cx, cy, r):
    return lambda u, v: max(abs(u - cx), abs(v - cy), (abs(u - cx) + abs(v - cy)) / math.sqrt(2)) <= r


for size in (16, 32):
    s = f"{size}"
    icon(f"open-{s}.png", [(rect(.1, .3, .9, .85), GOLD), (rect(.1, .2, .45, .32), GOLD)], size)
    icon(f"stop-{s}.png", [(rect(.3, .42, .7, .58), WHITE), (octagon(.5, .5, .42), RED)], size)
    icon(f"map-{s}.png", [(rect(.1, .15, .9, .27), BLUE), (rect(.1, .35, .45, .85), GREY), (rect(.55, .35, .9, .85), GREEN)], size)
    icon(f"save-{s}.png", [(rect(.3, .12, .7, .38), WHITE), (rect(.25, .55, .75, .85), WHITE), (rect(.1, .1, .9, .9), BLUE)], size)
    icon(f"help-{s}.png", [(ring(.5, .42, .13, .22), WHITE), (circle(.5, .78, .05), WHITE), (circle(.5, .5, .45), BLUE)], size)
    icon(f"about-{s}.png", [(rect(.44, .42, .56, .78), WHITE), (circle(.5, .28, .07), WHITE), (circle(.5, .5, .45), GREEN)], size)
    icon(f"info-{s}.png", [(rect(.44, .42, .56, .78), WHITE), (circle(.5, .28, .07), WHITE), (circle(.5, .5, .45), BLUE)], size)
    icon(f"table-{s}.png", [(rect(.1, .1, .9, .3), BLUE), (rect(.1, .1, .9, .9), GREY)], size)

# The splash: a lapis stone on a dark field; the version text is drawn over it by the program.
W, H = 420, 220
def splash(x, y):
    u, v = x / W, y / H
    if (u - .5) ** 2 / .09 + (v - .62) ** 2 / .05 <= 1:
        glint = ((x * 7 + y * 13) % 97) < 3
        return GOLD if glint else BLUE
    shade = int(30 + 40 * v)
    return (shade, shade, shade + 20, 255)
png("splash.png", W, H, splash)
