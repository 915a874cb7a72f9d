#!/usr/bin/env python3
"""Draws the viewer's toolbar strip and icons as 16-colour PNG files.

Run it from this folder after changing a picture; the PNG files it writes are
committed beside it, so building needs no Python. Every picture is drawn with a
few primitives on a 16-colour palette whose entry 13 is transparent.
"""
import struct
import zlib

PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, MAROON, GREEN, OLIVE, NAVY, PURPLE, TEAL, SILVER = range(8)
GREY, RED, LIME, YELLOW, BLUE, CLEAR, AQUA, WHITE = range(8, 16)


class Canvas:
    def __init__(self, width, height):
        self.width, self.height = width, height
        self.pixels = [[CLEAR] * width for _ in range(height)]

    def dot(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y][x] = colour

    def fill(self, x0, y0, x1, y1, colour):
        """Fills the box with corners (x0, y0) and (x1, y1), both inclusive."""
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.dot(x, y, colour)

    def box(self, x0, y0, x1, y1, inside, edge=BLACK):
        self.fill(x0, y0, x1, y1, edge)
        self.fill(x0 + 1, y0 + 1, x1 - 1, y1 - 1, inside)

    def line(self, x0, y0, x1, y1, colour):
        steps = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(steps + 1):
            self.dot(round(x0 + (x1 - x0) * i / steps), round(y0 + (y1 - y0) * i / steps), colour)

    def ring(self, cx, cy, r, colour):
        for y in range(cy - r - 1, cy + r + 2):
            for x in range(cx - r - 1, cx + r + 2):
                d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
                if abs(d - r) < 0.6:
                    self.dot(x, y, colour)

    def paste(self, other, left, top):
        for y, row in enumerate(other.pixels):
            for x, colour in enumerate(row):
                if colour != CLEAR:
                    self.dot(left + x, top + y, colour)


def write_png(canvas, path):
    rows = b""
    for row in canvas.pixels:
        packed = bytearray()
        for i in range(0, len(row), 2):
            low = row[i + 1] if i + 1 < len(row) else 0
            packed.append(row[i] << 4 | low)
        rows += b"\0" + bytes(packed)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    alpha = bytes(0 if i == CLEAR else 255 for i in range(16))
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", canvas.width, canvas.height, 4, 3, 0, 0, 0))
    png += chunk(b"PLTE", b"".join(bytes(c) for c in PALETTE))
    png += chunk(b"tRNS", alpha)
    png += chunk(b"IDAT", zlib.compress(rows, 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as out:
        out.write(png)


def open_button():
    c = Canvas(16, 16)
    c.box(1, 4, 12, 13, YELLOW, OLIVE)
    c.fill(2, 3, 5, 3, OLIVE)
    for i in range(5):  # the open flap, leaning right
        c.line(3 + i, 13 - i, 14 + i - 4, 13 - i, OLIVE if i in (0, 4) else YELLOW)
    c.line(3, 9, 14, 9, OLIVE)
    c.line(14, 9, 11, 13, OLIVE)
    c.line(9, 1, 12, 1, BLACK)
    c.line(13, 2, 13, 4, BLACK)
    c.line(12, 4, 14, 4, BLACK)
    return c


def save_button():
    c = Canvas(16, 16)
    c.box(1, 1, 14, 14, NAVY)
    c.box(3, 1, 12, 7, WHITE)
    c.line(5, 3, 10, 3, GREY)
    c.line(5, 5, 10, 5, GREY)
    c.box(4, 10, 11, 14, SILVER)
    c.fill(5, 11, 6, 13, NAVY)
    return c


def cut_button():
    c = Canvas(16, 16)
    c.line(5, 1, 9, 9, BLACK)
    c.line(10, 1, 6, 9, BLACK)
    c.ring(5, 12, 2, NAVY)
    c.ring(10, 12, 2, NAVY)
    return c


def page(c, left, top, right, bottom, lines=True):
    c.box(left, top, right, bottom, WHITE)
    if lines:
        for y in range(top + 2, bottom - 1, 2):
            c.line(left + 2, y, right - 2, y, NAVY)


def copy_button():
    c = Canvas(16, 16)
    page(c, 1, 1, 9, 11)
    page(c, 6, 4, 14, 14)
    return c


def paste_button():
    c = Canvas(16, 16)
    c.box(1, 2, 11, 14, OLIVE)
    c.box(4, 1, 8, 3, SILVER)
    page(c, 6, 6, 14, 15)
    return c


def print_button():
    c = Canvas(16, 16)
    page(c, 4, 1, 11, 7, lines=False)
    c.line(6, 3, 9, 3, BLACK)
    c.line(6, 5, 9, 5, BLACK)
    c.box(1, 7, 14, 13, SILVER)
    c.line(2, 8, 13, 8, WHITE)
    c.fill(11, 10, 12, 10, LIME)
    c.box(4, 11, 11, 14, WHITE)
    return c


def about_button():
    c = Canvas(16, 16)
    c.box(2, 1, 13, 11, YELLOW)
    c.line(3, 12, 5, 14, BLACK)
    c.line(5, 12, 5, 14, BLACK)
    c.fill(3, 11, 5, 11, YELLOW)
    for x, y in [(6, 3), (7, 3), (8, 3), (9, 3), (5, 4), (10, 4), (10, 5), (9, 6), (8, 7), (8, 9)]:
        c.dot(x, y, NAVY)
        c.dot(x, y + 0, NAVY)
    c.dot(7, 7, NAVY)
    c.dot(7, 9, NAVY)
    return c


def document_icon(size, turned_arrow):
    """A page of text; the main window's icon adds the arrow that turns it upright."""
    c = Canvas(size, size)
    s = size / 32
    left, right = round(6 * s), round(25 * s)
    page(c, left, round(2 * s), right, size - 1 - round(2 * s), lines=False)
    step = 2 if size < 32 else 3
    for y in range(round(6 * s), size - round(5 * s), step):
        c.line(left + round(3 * s), y, right - round(3 * s) - (y * 7 % 5 if size >= 32 else 0), y, BLACK)
    if turned_arrow:
        r = round(7 * s)
        cx, cy = size - 1 - r, size - 1 - r
        c.fill(cx - r, cy - r, cx + r, cy + r, CLEAR)
        for t in range(r - max(1, round(2 * s)), r + 1):
            c.ring(cx, cy, t, BLUE)
        c.fill(cx - r, cy, cx, cy + r, CLEAR)
        head = max(2, round(3 * s))
        for i in range(head + 1):
            c.line(cx - r - head + i, cy - 1 + i, cx - r + head - i, cy - 1 + i, BLUE)
    return c


def main():
    buttons = [open_button, save_button, cut_button, copy_button, paste_button, print_button, about_button]
    strip = Canvas(16 * len(buttons), 16)
    for i, draw in enumerate(buttons):
        strip.paste(draw(), 16 * i, 0)
    write_png(strip, "toolbar.png")
    for size in (16, 32):
        write_png(document_icon(size, True), f"mainframe_{size}.png")
        write_png(document_icon(size, False), f"document_{size}.png")


if __name__ == "__main__":
    main()
