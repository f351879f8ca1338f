#!/usr/bin/env python3
"""Writes the reference draws of the mini-games' subtractive generator, from an implementation of its
own in arbitrary-precision integers with the 32-bit wrap-around made explicit, for the C++ test to
compare against. Run with no argument to print the table; with a file name, exits non-zero when the
file differs from what it would print."""
import sys

MBIG = 2147483647
MSEED = 161803398
SEEDS = [0, 1, 5, -5, 42, 1000, 123456789, 161803398, 1000000000, 2000000000, 2147483647, -2147483648]
RAW_DRAWS = 64
SCALED = [(0, 10), (5, 6), (-100, 100), (0, 2147483647), (7, 7)]
SCALED_DRAWS = 16


def wrap(value):
    value &= 0xFFFFFFFF
    return value - (1 << 32) if value & 0x80000000 else value


class Subtractive:
    def __init__(self, seed):
        subtraction = MBIG if seed == -2147483648 else abs(seed)
        self.table = [0] * 56
        mj = wrap(MSEED - subtraction)
        self.table[55] = mj
        mk = 1
        for i in range(1, 55):
            ii = (21 * i) % 55
            self.table[ii] = mk
            mk = wrap(mj - mk)
            if mk < 0:
                mk = wrap(mk + MBIG)
            mj = self.table[ii]
        for _ in range(4):
            for i in range(1, 56):
                value = wrap(self.table[i] - self.table[1 + (i + 30) % 55])
                if value < 0:
                    value = wrap(value + MBIG)
                self.table[i] = value
        self.inext, self.inextp = 0, 21

    def next(self):
        self.inext = 1 if self.inext + 1 >= 56 else self.inext + 1
        self.inextp = 1 if self.inextp + 1 >= 56 else self.inextp + 1
        r = wrap(self.table[self.inext] - self.table[self.inextp])
        if r == MBIG:
            r = MBIG - 1
        if r < 0:
            r = wrap(r + MBIG)
        self.table[self.inext] = r
        return r

    def scaled(self, low, high):
        sample = float(self.next()) * (1.0 / MBIG)
        return int(sample * float(high - low)) + low


def table():
    lines = ["// Written by subtractive_random_reference.py; do not edit by hand.", "// clang-format off"]
    lines.append("constexpr RawReference kRawReference[] = {")
    for seed in SEEDS:
        rng = Subtractive(seed)
        draws = ", ".join(str(rng.next()) for _ in range(RAW_DRAWS))
        lines.append(f"    {{{seed if seed != -2147483648 else 'INT32_MIN'}, {{{draws}}}}},")
    lines.append("};")
    lines.append("constexpr ScaledReference kScaledReference[] = {")
    for seed in (1, 42, 2147483647):
        for low, high in SCALED:
            rng = Subtractive(seed)
            draws = ", ".join(str(rng.scaled(low, high)) for _ in range(SCALED_DRAWS))
            lines.append(f"    {{{seed}, {low}, {high}, {{{draws}}}}},")
    lines.append("};")
    lines.append("// clang-format on")
    return "\n".join(lines) + "\n"


if __name__ == "__main__":
    text = table()
    if len(sys.argv) > 1:
        with open(sys.argv[1], encoding="utf-8") as checked_in:
            if checked_in.read() != text:
                sys.exit(f"{sys.argv[1]} differs from the reference draws; run {sys.argv[0]} > {sys.argv[1]}")
    else:
        sys.stdout.write(text)
