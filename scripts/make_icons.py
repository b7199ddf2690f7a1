#!/usr/bin/env python3
"""Writes source/gui/icons/VoStoredIcons.{h,cpp}: the editor's fixed icons as byte arrays
in JUCE's binary path format (what juce::Path::writePathToStream writes and
juce::Path::loadPathFromData reads).

The artwork is built here from a few primitives (polygons, circles, thick polylines,
arc bands) in a 100 x 100 design box, y growing downwards. Every filled shape is
wound clockwise on screen and every hole anticlockwise, and the paths use non-zero
winding, so overlapping parts merge and holes stay open.

    python3 scripts/make_icons.py        (rewrites the two files)
    python3 scripts/make_icons.py --check (fails when the files are out of date)
"""
import math
import struct
import sys
from pathlib import Path

K = 0.5522847498  # cubic approximation of a quarter circle


class Shape:
    def __init__(self):
        self.ops = []  # (marker, coords)

    # -- raw records ------------------------------------------------------------
    def polygon(self, pts, hole=False):
        pts = list(pts)
        area = sum(pts[i][0] * pts[(i + 1) % len(pts)][1] - pts[(i + 1) % len(pts)][0] * pts[i][1]
                   for i in range(len(pts)))
        # y grows downwards: a positive shoelace sum runs clockwise on screen.
        if (area < 0) != hole:
            pts.reverse()
        self.ops.append(('m', pts[0]))
        for p in pts[1:]:
            self.ops.append(('l', p))
        self.ops.append(('c', ()))
        return self

    def circle(self, cx, cy, r, hole=False):
        k = K * r
        pts = [(cx, cy - r), (cx + r, cy), (cx, cy + r), (cx - r, cy)]
        ctrl = [((cx + k, cy - r), (cx + r, cy - k)), ((cx + r, cy + k), (cx + k, cy + r)),
                ((cx - k, cy + r), (cx - r, cy + k)), ((cx - r, cy - k), (cx - k, cy - r))]
        if not hole:
            self.ops.append(('m', pts[0]))
            for i in range(4):
                self.ops.append(('b', ctrl[i][0] + ctrl[i][1] + pts[(i + 1) % 4]))
        else:
            self.ops.append(('m', pts[0]))
            for i in range(3, -1, -1):
                self.ops.append(('b', ctrl[i][1] + ctrl[i][0] + pts[i]))
        self.ops.append(('c', ()))
        return self

    def ring(self, cx, cy, r, width):
        return self.circle(cx, cy, r).circle(cx, cy, r - width, hole=True)

    def rect(self, x, y, w, h, hole=False):
        return self.polygon([(x, y), (x + w, y), (x + w, y + h), (x, y + h)], hole)

    def frame(self, x, y, w, h, t):
        return self.rect(x, y, w, h).rect(x + t, y + t, w - 2 * t, h - 2 * t, hole=True)

    def line(self, pts, width):
        """A polyline of the given thickness with mitred joints and butt ends, as one polygon."""
        half = width / 2.0
        left, right = [], []
        n = len(pts)
        for i, (x, y) in enumerate(pts):
            d_in = _unit(pts[i - 1], pts[i]) if i > 0 else None
            d_out = _unit(pts[i], pts[i + 1]) if i < n - 1 else None
            if d_in is None:
                nx, ny, scale = -d_out[1], d_out[0], 1.0
            elif d_out is None:
                nx, ny, scale = -d_in[1], d_in[0], 1.0
            else:
                ax, ay = -d_in[1] + -d_out[1], d_in[0] + d_out[0]
                length = math.hypot(ax, ay) or 1.0
                nx, ny = ax / length, ay / length
                cos_half = nx * -d_in[1] + ny * d_in[0]
                scale = 1.0 / max(cos_half, 0.25)
            left.append((x + nx * half * scale, y + ny * half * scale))
            right.append((x - nx * half * scale, y - ny * half * scale))
        return self.polygon(left + right[::-1])

    def arc(self, cx, cy, r, width, a0, a1, steps=24):
        """A band along a circle from angle a0 to a1 (degrees, 0 = up, clockwise)."""
        pts = []
        for i in range(steps + 1):
            a = math.radians(a0 + (a1 - a0) * i / steps)
            pts.append((cx + r * math.sin(a), cy - r * math.cos(a)))
        return self.line(pts, width)

    def curve(self, f, x0, x1, width, steps=32):
        return self.line([(x0 + (x1 - x0) * i / steps, f(i / steps)) for i in range(steps + 1)], width)

    def transformed(self, fn):
        out = Shape()
        for marker, coords in self.ops:
            c = []
            for i in range(0, len(coords), 2):
                c.extend(fn(coords[i], coords[i + 1]))
            out.ops.append((marker, tuple(c)))
        return out

    def __add__(self, other):
        s = Shape()
        s.ops = self.ops + other.ops
        return s

    def to_bytes(self):
        out = bytearray(b'n')
        for marker, coords in self.ops:
            out += marker.encode()
            for v in coords:
                out += struct.pack('<f', float(v))
        out += b'e'
        return bytes(out)


def _unit(a, b):
    dx, dy = b[0] - a[0], b[1] - a[1]
    length = math.hypot(dx, dy) or 1.0
    return dx / length, dy / length


def S():
    return Shape()


def tri(a, b, c):
    return S().polygon([a, b, c])


def mirror_x(shape, axis=100.0):
    return shape.transformed(lambda x, y: (axis - x, y))


def arrow_head(tip, direction, length, width):
    dx, dy = direction
    n = math.hypot(dx, dy)
    dx, dy = dx / n, dy / n
    bx, by = tip[0] - dx * length, tip[1] - dy * length
    return tri(tip, (bx - dy * width / 2, by + dx * width / 2), (bx + dy * width / 2, by - dx * width / 2))


def curved_arrow(clockwise):
    """Undo-style arrow: an open arc with a head at its start."""
    s = S().arc(50, 55, 30, 10, -90, 90) + S().rect(75, 55, 10, 25)
    s += tri((20, 82), (6, 58), (34, 58))
    return s if not clockwise else mirror_x(s)


def metronome():
    s = S().polygon([(35, 5), (65, 5), (85, 95), (15, 95)])
    s.polygon([(40, 13), (60, 13), (74, 87), (26, 87)], hole=True)
    s += S().rect(26, 72, 48, 8)
    s += S().line([(50, 76), (78, 22)], 6)
    s += S().circle(64, 49, 6)
    return s


def power():
    return S().arc(50, 55, 35, 10, 35, 325, 30) + S().rect(45, 5, 10, 45)


def question():
    s = S().arc(50, 32, 22, 10, -80, 170, 24)
    s += S().line([(54, 53), (50, 58), (50, 72)], 10)
    return s + S().circle(50, 88, 7)


ICONS = {}


def define():
    ICONS.update({
        'svgMetronome': metronome(),
        'svgPhi': S().ring(50, 50, 30, 9) + S().rect(45.5, 2, 9, 96),
        'svgExp': S().curve(lambda t: 92 - 84 * (math.exp(4 * t) - 1) / (math.exp(4) - 1), 8, 92, 8)
                  + S().rect(4, 92, 92, 4),
        'svgSat': S().curve(lambda t: 50 - 40 * math.tanh(5 * (t - 0.5)), 6, 94, 8)
                  + S().rect(4, 48, 92, 3) + S().rect(48.5, 4, 3, 92),
        'svgSc': S().frame(40, 20, 55, 60, 8) + S().rect(5, 46, 30, 8) + arrow_head((50, 50), (1, 0), 18, 28),
        'svgSc2': S().rect(40, 20, 55, 60) + S().rect(5, 46, 30, 8),
        'svgLin': S().line([(18, 82), (82, 18)], 8) + S().circle(15, 85, 10) + S().circle(85, 15, 10),
        'svgExtIn': S().polygon([(55, 8), (92, 8), (92, 92), (55, 92), (55, 82), (82, 82), (82, 18), (55, 18)])
                    + S().rect(8, 45, 40, 10) + arrow_head((66, 50), (1, 0), 24, 34),
        'svgOpenNew': S().polygon([(10, 20), (50, 20), (50, 30), (20, 30), (20, 80), (70, 80), (70, 50), (80, 50),
                                   (80, 90), (10, 90)])
                      + S().line([(42, 58), (84, 16)], 9) + tri((92, 8), (92, 44), (56, 8)),
        'svgClose': S().line([(15, 15), (85, 85)], 12) + S().line([(85, 15), (15, 85)], 12),
        'svgConnect': S().line([(25, 50), (75, 50)], 12),
        'svgTrash': S().rect(12, 14, 76, 10) + S().polygon([(20, 30), (80, 30), (74, 94), (26, 94)]),
        'svgTrash2': S().rect(12, 14, 76, 8) + S().rect(38, 4, 24, 8)
                     + S().polygon([(20, 28), (80, 28), (74, 94), (26, 94)])
                     + S().rect(33, 38, 6, 46, hole=True) + S().rect(47, 38, 6, 46, hole=True)
                     + S().rect(61, 38, 6, 46, hole=True),
        'svgDice': S().frame(6, 6, 88, 88, 8) + S().circle(30, 30, 8) + S().circle(70, 30, 8)
                   + S().circle(50, 50, 8) + S().circle(30, 70, 8) + S().circle(70, 70, 8),
        'svgAdd': S().rect(44, 10, 12, 80) + S().rect(10, 44, 80, 12),
        'svgCross': S().line([(10, 85), (80, 15)], 8) + arrow_head((92, 3), (1, -1), 22, 26)
                    + S().line([(10, 15), (80, 85)], 8) + arrow_head((92, 97), (1, 1), 22, 26),
        'svgInv': S().ring(50, 50, 36, 9) + S().line([(14, 86), (86, 14)], 9),
        'svgPingPong': S().line([(8, 30), (70, 30)], 8) + arrow_head((92, 30), (1, 0), 24, 28)
                       + S().line([(92, 70), (30, 70)], 8) + arrow_head((8, 70), (-1, 0), 24, 28),
        'svgPPong': S().line([(8, 25), (35, 75), (62, 25), (80, 58)], 8) + arrow_head((92, 80), (1, 1.6), 22, 26),
        'svgDuck': S().curve(lambda t: 20 + 60 * math.exp(-((t - 0.35) / 0.18) ** 2), 5, 95, 8),
        'svgPlsMin': S().rect(44, 5, 12, 56) + S().rect(15, 27, 70, 12) + S().rect(15, 78, 70, 12),
        'svgBack': tri((5, 50), (45, 15), (45, 85)) + S().rect(45, 40, 50, 20),
        'svgCross2': S().rect(44, 15, 12, 70) + tri((50, 0), (35, 18), (65, 18)) + tri((50, 100), (65, 82), (35, 82))
                     + S().rect(15, 44, 70, 12) + tri((0, 50), (18, 65), (18, 35)) + tri((100, 50), (82, 35), (82, 65)),
        'svgDiam': S().frame(15, 15, 70, 70, 12),
        'onoffSvgData2': power(),
        'onoffSvgData3': power() + S().circle(50, 55, 8),
        'panelShowSvgData': S().line([(15, 30), (50, 70), (85, 30)], 12),
        'panelHideSvgData': S().line([(30, 15), (70, 50), (30, 85)], 12),
        'menuSvgData': S().rect(10, 18, 80, 10) + S().rect(10, 45, 80, 10) + S().rect(10, 72, 80, 10),
        'arrowLeftSvgData': S().line([(70, 10), (30, 50), (70, 90)], 12),
        'arrowRightSvgData': S().line([(30, 10), (70, 50), (30, 90)], 12),
        'modSvgData': S().curve(lambda t: 50 - 35 * math.sin(2 * math.pi * t), 5, 95, 9),
        'circleArrowSvgData': S().arc(50, 50, 36, 10, 40, 330) + arrow_head((80, 38), (0.3, 1), 22, 26),
        'svgLock': S().frame(15, 45, 70, 50, 9) + S().arc(50, 45, 25, 9, -90, 90) + S().circle(50, 70, 7),
        'svgClose2': S().ring(50, 50, 45, 7) + S().line([(32, 32), (68, 68)], 8) + S().line([(68, 32), (32, 68)], 8),
        'lArrowSvgData': tri((1000, 1200), (0, 600), (1000, 0)),
        'rArrowSvgData': tri((0, 1200), (1000, 600), (0, 0)),
        'svgPause': S().rect(22, 10, 20, 80) + S().rect(58, 10, 20, 80),
        'svgRev': S().rect(12, 10, 12, 80) + tri((30, 50), (88, 10), (88, 90)),
        'svgRpt': S().arc(50, 50, 34, 10, 20, 160) + arrow_head((22, 70), (-0.6, -0.8), 22, 26)
                  + S().arc(50, 50, 34, 10, 200, 340) + arrow_head((78, 30), (0.6, 0.8), 22, 26),
        'svgTrig': S().rect(14, 10, 10, 80) + S().polygon([(30, 90), (30, 70), (86, 70), (86, 90)])
                   + tri((30, 65), (58, 15), (86, 65)),
        'undoSvgData': curved_arrow(False),
        'redoSvgData': curved_arrow(True),
        'svgMenu2': S().circle(50, 18, 10) + S().circle(50, 50, 10) + S().circle(50, 82, 10),
        'svgDirSkp': tri((10, 10), (90, 10), (50, 48)) + tri((10, 52), (90, 52), (50, 90)),
        'svgSwap': S().rect(8, 24, 62, 10) + tri((92, 29), (68, 12), (68, 46))
                   + S().rect(30, 66, 62, 10) + tri((8, 71), (32, 54), (32, 88)),
        'svgQues': question(),
        'svgMenu': S().rect(10, 18, 80, 9) + S().rect(10, 45, 80, 9) + S().rect(10, 72, 80, 9),
        'svgArrow': tri((50, 20), (90, 80), (10, 80)),
        'cornerSvgData': S().line([(95, 20), (20, 95)], 7) + S().line([(95, 45), (45, 95)], 7)
                         + S().line([(95, 70), (70, 95)], 7),
        'infoSvgData': S().ring(50, 50, 46, 7) + S().circle(50, 28, 7) + S().rect(44, 42, 12, 36),
        'svgModTarget': S().ring(50, 50, 40, 8) + S().circle(50, 50, 12) + S().rect(46, 0, 8, 22)
                        + S().rect(46, 78, 8, 22) + S().rect(0, 46, 22, 8) + S().rect(78, 46, 22, 8),
        'ddSvg': S().circle(30, 20, 8) + S().circle(70, 20, 8) + S().circle(30, 50, 8) + S().circle(70, 50, 8)
                 + S().circle(30, 80, 8) + S().circle(70, 80, 8),
        'svgPlus': S().rect(44, 10, 12, 80) + S().rect(10, 44, 80, 12),
        'svgDrgDot': S().circle(35, 20, 7) + S().circle(65, 20, 7) + S().circle(35, 50, 7) + S().circle(65, 50, 7)
                     + S().circle(35, 80, 7) + S().circle(65, 80, 7),
        'svgUpDown': tri((50, 5), (80, 40), (20, 40)) + tri((50, 95), (20, 60), (80, 60)),
        'svgBack1': background(),
    })


def background():
    s = S()
    for row in range(6):
        for col in range(6):
            cx, cy = 10 + col * 16 + (8 if row % 2 else 0), 10 + row * 16
            s += S().polygon([(cx + 7 * math.cos(math.radians(60 * i + 30)),
                               cy + 7 * math.sin(math.radians(60 * i + 30))) for i in range(6)])
            s.polygon([(cx + 5.5 * math.cos(math.radians(60 * i + 30)),
                        cy + 5.5 * math.sin(math.radians(60 * i + 30))) for i in range(6)], hole=True)
    return s


def c_array(data):
    rows = []
    for i in range(0, len(data), 20):
        rows.append('    ' + ', '.join(str(b) for b in data[i:i + 20]) + ',')
    return '\n'.join(rows)


def render():
    define()
    names = list(ICONS)
    header = ['#pragma once', '',
              '// Generated by scripts/make_icons.py: the fixed icons of the editor in the framework\'s',
              '// binary path format. Edit the script, not this file.', '',
              '#include <cstddef>', '',
              'namespace VoIcons', '{',
              'struct Blob', '{', '    const unsigned char* data;', '    std::size_t size;', '};', '']
    for n in names:
        header.append(f'extern const Blob {n};')
    header += ['', '// Every icon with its name, in the order above.',
               'struct NamedBlob', '{', '    const char* name;', '    const Blob* blob;', '};',
               f'inline constexpr int numStoredIcons = {len(names)};',
               'extern const NamedBlob allStoredIcons[numStoredIcons];', '} // namespace VoIcons', '']

    body = ['// Generated by scripts/make_icons.py. Edit the script, not this file.', '',
            '#include "VoStoredIcons.h"', '', 'namespace VoIcons', '{', 'namespace', '{']
    for n in names:
        data = ICONS[n].to_bytes()
        body += [f'const unsigned char {n}Data[] = {{', c_array(data), '};']
    body += ['} // namespace', '']
    for n in names:
        body.append(f'const Blob {n} {{ {n}Data, sizeof ({n}Data) }};')
    body += ['', 'const NamedBlob allStoredIcons[numStoredIcons] = {']
    for n in names:
        body.append(f'    {{ "{n}", &{n} }},')
    body += ['};', '} // namespace VoIcons', '']
    return '\n'.join(header), '\n'.join(body)


def main():
    root = Path(__file__).resolve().parent.parent / 'source' / 'gui' / 'icons'
    header, body = render()
    files = {root / 'VoStoredIcons.h': header, root / 'VoStoredIcons.cpp': body}
    if '--check' in sys.argv:
        stale = [str(p) for p, text in files.items() if not p.exists() or p.read_text() != text]
        if stale:
            print('out of date: ' + ', '.join(stale))
            return 1
        return 0
    root.mkdir(parents=True, exist_ok=True)
    for p, text in files.items():
        p.write_text(text)
    return 0


if __name__ == '__main__':
    sys.exit(main())
