#!/usr/bin/env python3
"""Writes src/processor/soft/powers_of_ten_bits.h: the powers of ten that
scale a real, each the nearest x87 extended value (64-bit significand, ties
to even), worked out in exact integer arithmetic, as {significand,
signExponent} bits. Both arithmetics take their constants from it."""

import sys

EXPONENT_BIAS = 16383


def nearest_extended(n):
    """The significand m (2**63 <= m < 2**64) and exponent e with m * 2**e
    the extended value nearest 10**n, n >= 0."""
    value = 10 ** n
    e = value.bit_length() - 64
    if e <= 0:
        return value << -e, e
    q, r = divmod(value, 1 << e)
    half = 1 << (e - 1)
    if r > half or (r == half and q & 1):
        q += 1
    if q == 1 << 64:
        q, e = q >> 1, e + 1
    return q, e


def bits(n):
    """The x87 layout: the significand with its integer bit, then the
    biased exponent (the sign bit is clear)."""
    m, e = nearest_extended(n)
    return "{0x%016X, 0x%04X}" % (m, e + 63 + EXPONENT_BIAS)


def table(name, exponents):
    lines = ["inline constexpr SoftExtended %s[%d] = {" % (name, len(exponents))]
    for n in exponents:
        lines.append("    %s,  // 1e%d" % (bits(n), n))
    lines.append("};")
    return "\n".join(lines)


def main():
    out = [
        "// Portable: the powers of ten, each the x87 extended value nearest it, as its bits.",
        "// Made by tools/make_powers_of_ten.py; do not edit.",
        "#pragma once",
        "",
        '#include "processor/soft/soft_extended.h"',
        "",
        "namespace coordentry::soft {",
        "",
        table("kPowersOfTen", range(0, 32)),
        "",
        table("kPowersOfTen32", range(0, 481, 32)),
        "",
        table("kPowersOfTen512", range(0, 4609, 512)),
        "",
        "}  // namespace coordentry::soft",
        "",
    ]
    sys.stdout.write("\n".join(out))


if __name__ == "__main__":
    main()
