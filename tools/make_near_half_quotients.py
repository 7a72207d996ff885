#!/usr/bin/env python3
"""Writes tests/unit/near_half_quotients.h: integers n whose quotient by a
power of ten of the low table (its nearest extended value) lies within a
few units of 2^-64 of the last place from half a unit or from a whole one,
with that quotient rounded to nearest, ties to even, in exact arithmetic.

Random integers meet such a quotient about once in 2^61 tries; here each is
solved for. For n shifted up to its top bit, x = n 2^t, and the divisor's
significand s, the bits below the quotient's last place are, as a fraction
of it, (2^k x mod s) / s, with k = 63 when x >= s (the quotient's top bit
is the ratio's units) and k = 64 when x < s. So an n whose remainder is c
is c times the inverse of 2^(k + t) modulo s (s divided by their common powers
of two), and every c next to s / 2, s or 0 gives the n of that distance (when one
lies in the range of n)."""

import math
import sys

from make_powers_of_ten import EXPONENT_BIAS, nearest_extended

TOP = 1 << 63
WORD = 1 << 64
# Distances, in units of 2^-64 of the quotient's last place, that the table
# reaches on either side of half a unit and of a whole one.
REACH = 6
# Powers below 10^27 are exact, and their quotients stay further off half.
PLACES = range(27, 32)


def nearest_quotient(n, m, e):
    """The significand and biased exponent of n / (m * 2^e), rounded to
    nearest, ties to even; n and m have their top bits set."""
    num, den = n, m << e if e >= 0 else m
    if e < 0:
        num <<= -e
    # 2^63 <= (num / den) * 2^shift < 2^64
    shift = 63 - (num.bit_length() - den.bit_length())
    if shift >= 0:
        num <<= shift
    else:
        den <<= -shift
    if num // den < TOP:
        num <<= 1
        shift += 1
    q, r = divmod(num, den)
    if 2 * r > den or (2 * r == den and q & 1):
        q += 1
    if q == WORD:
        q >>= 1
        shift -= 1
    return q, 63 - shift + EXPONENT_BIAS


def solutions(s, k, c, low, high):
    """Every n in [low, high) with 2^k n = c modulo s."""
    g = math.gcd(1 << k, s)
    if c % g:
        return []
    modulus = s // g
    n = (c // g) * pow((1 << k) // g, -1, modulus) % modulus
    first = n + (low - n + modulus - 1) // modulus * modulus
    return list(range(first, high, modulus))


def cases():
    for places in PLACES:
        m, e = nearest_extended(places)
        seen = set()
        # n of 64 bits down to 61, shifted up by t to its top bit.
        for t, k, kind in ((t, k, kind) for t in range(4) for k, kind in ((63, "x >= s"),
                                                                        (64, "x < s"))):
            edge = -(-m >> t)  # the least n with n << t at least s
            low, high = (edge, WORD >> t) if k == 63 else (TOP >> t, edge)
            spread = REACH * m // WORD + 2
            # Where the remainder c stands, as twice its value: half of s,
            # all of it, or nothing.
            for twice, name in ((m, "half"), (2 * m, "whole"), (0, "whole")):
                for c in range(twice // 2 - spread, twice // 2 + spread + 1):
                    if not 0 < c < m:
                        continue
                    units = (2 * c - twice) * WORD / (2 * m)
                    if abs(units) > REACH:
                        continue
                    for n in solutions(m, k + t, c, low, high)[:2]:
                        if n in seen:
                            continue
                        seen.add(n)
                        q, biased = nearest_quotient(n, m, e)
                        yield n, places, q, biased, "%s %+.2f, x = n << %d, %s" % (name, units, t, kind)


def main():
    rows = [
        "    {0x%016X, %d, {0x%016X, 0x%04X}},  // %s" % (n, p, q, b, note)
        for n, p, q, b, note in cases()
    ]
    out = [
        "// Portable: numbers only. Made by tools/make_near_half_quotients.py; do not edit.",
        "// Integers over a power of ten whose quotient lies within a few units of",
        "// 2^-64 of its last place from half a unit (half) or a whole one (whole),",
        "// the distance signed, and the nearest quotient.",
        "#pragma once",
        "",
        "#include <cstdint>",
        "",
        '#include "processor/soft/soft_extended.h"',
        "",
        "namespace coordentry::test_tables {",
        "",
        "struct NearHalfQuotient {",
        "  std::uint64_t n;",
        "  unsigned places;",
        "  soft::SoftExtended quotient;",
        "};",
        "",
        "inline constexpr NearHalfQuotient kNearHalfQuotients[] = {",
        *rows,
        "};",
        "",
        "}  // namespace coordentry::test_tables",
        "",
    ]
    sys.stdout.write("\n".join(out))


if __name__ == "__main__":
    main()
