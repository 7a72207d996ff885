#!/usr/bin/env python3
"""Writes tests/unit/token_edge_values.h: real tokens at the edges of the
words that the conversion loads (7, 8, 9, 15, 16, 17, 19 and 20 digits, the
point at every place among them) and at the edges of the tables of powers
(total exponents next to 32, 512 and their multiples, exponents of 7 and 8
digits), each with the value of the digit-by-digit rule worked out in exact
arithmetic: v = v × 10 + d digit by digit, then the scaling by the three
tables' nearest extended values, every step rounded to nearest, ties to
even, at a 64-bit significand."""

from fractions import Fraction
import sys

from make_powers_of_ten import EXPONENT_BIAS, nearest_extended

SCALE_LIMIT = 5120
LEAST_EXPONENT = -16445  # the last place of the smallest subnormal


def power(n):
    m, e = nearest_extended(n)
    return Fraction(m) * Fraction(2) ** e


def exponent_of(x):
    """The e with 2^e <= x < 2^(e + 1), for x > 0."""
    e = x.numerator.bit_length() - x.denominator.bit_length()
    if Fraction(2) ** e > x:
        e -= 1
    elif Fraction(2) ** (e + 1) <= x:
        e += 1
    return e


def rounded(x):
    """x rounded to nearest, ties to even, to a 64-bit significand, with
    gradual underflow; x >= 0 and below the overflow."""
    if x == 0:
        return x
    unit = Fraction(2) ** max(exponent_of(x) - 63, LEAST_EXPONENT)
    q, r = divmod(x, unit)
    if 2 * r > unit or (2 * r == unit and q % 2):
        q += 1
    return q * unit


def value(token):
    """The digit-by-digit rule's value of a well-formed token, as a sign and
    a magnitude (None for infinity)."""
    negative = token[0] == "-"
    body = token.lstrip("+-")
    mantissa, _, exponent = body.replace("E", "e").partition("e")
    whole, _, fraction = mantissa.partition(".")
    v = Fraction(0)
    for d in whole + fraction:
        v = rounded(rounded(v * 10) + int(d))
    t = (int(exponent) if exponent else 0) - len(fraction)
    if t >= SCALE_LIMIT:
        return negative, None
    if t <= -SCALE_LIMIT:
        return negative, Fraction(0)
    n = abs(t)
    for factor in (n % 32, 32 * (n // 32 % 16), 512 * (n // 512)):
        if factor:
            v = rounded(v * power(factor) if t > 0 else v / power(factor))
    return negative, v


def bits(token):
    negative, v = value(token)
    sign = 0x8000 if negative else 0
    if v is None:
        return 1 << 63, sign | 0x7FFF
    if v == 0:
        return 0, sign
    e = exponent_of(v)
    if e + EXPONENT_BIAS < 1:  # subnormal: units of the smallest one
        return int(v / Fraction(2) ** LEAST_EXPONENT), sign
    m = v / Fraction(2) ** (e - 63)
    assert m.denominator == 1
    return int(m), sign | (e + EXPONENT_BIAS)


DIGITS = "98765432101234567890"


def tokens():
    # Every place of the point in runs of digits at the words' edges.
    for count in (1, 7, 8, 9, 15, 16, 17, 19, 20):
        digits = DIGITS[:count]
        for point in range(count + 1):
            yield digits[:point] + "." + digits[point:]
        yield digits
    # Total exponents at the tables' edges, from short and long digit runs,
    # an exponent that the fraction digits take back below an edge, and
    # exponents of seven and eight digits.
    for digits in ("7", "1234567", "1234567890123456789"):
        for t in (27, 28, 31, 32, 33, 63, 64, 479, 480, 511, 512, 513, 4607, 4608, 4639):
            for sign in ("", "-"):
                exponent = "e" + sign + str(t)
                if not (sign == "" and t > 4900):
                    yield digits + exponent
    for token in ("12.5e33", "1234567.8e-25", "0.0000001e-24", "1e0000031", "1e00000031",
                  "7e-0000031", "7e-00000032", "-9.e+31", "+.9e-31", "-123456789012345678.9e31",
                  "1e-4951", "3e-4951", "1.234e-4940"):
        yield token


def main():
    rows = []
    for token in tokens():
        m, s = bits(token)
        rows.append('    {"%s", {0x%016X, 0x%04X}},' % (token, m, s))
    out = [
        "// Portable: numbers only. Made by tools/make_token_edge_values.py; do not edit.",
        "// Real tokens at the edges of the conversion's words and of its tables of",
        "// powers, each with the value of the digit-by-digit rule, as its bits.",
        "#pragma once",
        "",
        '#include "processor/soft/soft_extended.h"',
        "",
        "namespace coordentry::test_tables {",
        "",
        "struct TokenValue {",
        "  const char* token;",
        "  soft::SoftExtended value;",
        "};",
        "",
        "inline constexpr TokenValue kTokenEdgeValues[] = {",
        *rows,
        "};",
        "",
        "}  // namespace coordentry::test_tables",
        "",
    ]
    sys.stdout.write("\n".join(out))


if __name__ == "__main__":
    main()
