#!/usr/bin/env python3
"""Draws the contact-shadow blob resources/Sprites/World/ContactShadow.png.

    tools/content/make_shadow.py [resources-dir]

A white disc whose alpha falls smoothly from the middle to nothing at the rim; the
materials that use it tint it dark. Standard library only; deterministic output.
"""
import os
import struct
import sys
import zlib

SIZE = 64


def alpha(x, y):
    # Distance from the centre in 0..1 of the radius, from the pixel's middle.
    dx = (x + 0.5) / SIZE * 2 - 1
    dy = (y + 0.5) / SIZE * 2 - 1
    r = min(1.0, (dx * dx + dy * dy) ** 0.5)
    t = max(0.0, (r - 0.25) / 0.75)  # full dark in the middle quarter
    fall = 1 - t * t * (3 - 2 * t)   # smoothstep down to the rim
    return int(round(255 * fall * fall))


def png(width, height, rows):
    raw = b''.join(b'\x00' + bytes(row) for row in rows)

    def chunk(tag, body):
        return struct.pack('>I', len(body)) + tag + body + struct.pack('>I', zlib.crc32(tag + body) & 0xFFFFFFFF)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def main():
    res = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..',
                                                              'resources')
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            row += [255, 255, 255, alpha(x, y)]
        rows.append(row)
    path = os.path.join(res, 'Sprites', 'World', 'ContactShadow.png')
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'wb') as f:
        f.write(png(SIZE, SIZE, rows))
    print('wrote', path)
    return 0


if __name__ == '__main__':
    sys.exit(main())
