#include "mpfr_model.h"

#include <gmp.h>
#include <mpfr.h>

#include "reference_grammar.h"

namespace coordentry::oracle {
namespace {

constexpr mpfr_prec_t kExtendedPrecision = 64;
constexpr mpfr_prec_t kDoublePrecision = 53;
// MPFR writes a value as 0.1xxx times 2^e. The x87 extended format spans
// [2^-16445, 2^16384): emin is the exponent of its smallest subnormal, as
// mpfr_subnormalize expects.
constexpr mpfr_exp_t kExtendedEmin = -16444;
constexpr mpfr_exp_t kExtendedEmax = 16384;
constexpr mpfr_exp_t kDoubleEmin = -1073;
constexpr mpfr_exp_t kDoubleEmax = 1024;
constexpr std::int64_t kScaleLimit = 5120;

struct Range {
  Range(mpfr_exp_t emin, mpfr_exp_t emax) {
    mpfr_set_emin(emin);
    mpfr_set_emax(emax);
  }
};

// An MPFR or GMP variable, initialised by the class made from it and
// cleared when it goes out of scope.
template <class Variable, auto Clear>
class Owned {
 public:
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  ~Owned() { Clear(value_); }
  auto get() { return &value_[0]; }

 protected:
  Owned() = default;
  Variable value_;
};

class Number : public Owned<mpfr_t, mpfr_clear> {
 public:
  explicit Number(mpfr_prec_t precision) { mpfr_init2(value_, precision); }
};

class Integer : public Owned<mpz_t, mpz_clear> {
 public:
  Integer() { mpz_init(value_); }
};

// One rounded step in the current range, subnormals as the format has them.
void Settle(mpfr_ptr x, int ternary) { mpfr_subnormalize(x, ternary, MPFR_RNDN); }

// m times 2^shift; for a negative shift the bits below the unit are dropped.
void Shift(mpz_ptr m, long shift) {
  if (shift >= 0) {
    mpz_mul_2exp(m, m, static_cast<mp_bitcnt_t>(shift));
  } else {
    mpz_fdiv_q_2exp(m, m, static_cast<mp_bitcnt_t>(-shift));
  }
}

ExtendedBits EncodeExtended(mpfr_ptr x) {
  ExtendedBits bits;
  const std::uint16_t sign = mpfr_signbit(x) ? 0x8000 : 0;
  if (mpfr_inf_p(x)) {
    bits.signAndExponent = sign | 0x7FFF;
    bits.significand = std::uint64_t{1} << 63;
    return bits;
  }
  bits.signAndExponent = sign;
  if (mpfr_zero_p(x)) return bits;
  Integer m;
  mpfr_exp_t e = mpfr_get_z_2exp(m.get(), x);  // |x| = |m| * 2^e, exactly
  mpz_abs(m.get(), m.get());
  const mpfr_exp_t exponent = mpfr_get_exp(x);  // |x| in [2^(exponent-1), 2^exponent)
  if (exponent >= -16381) {
    // Normal: the significand with its explicit top bit at bit 63.
    Shift(m.get(), 64 - static_cast<long>(mpz_sizeinbase(m.get(), 2)));
    bits.signAndExponent = sign | static_cast<std::uint16_t>(exponent - 1 + 16383);
  } else {
    // Subnormal: the value in units of 2^-16445.
    Shift(m.get(), static_cast<long>(e) + 16445);
  }
  bits.significand = mpz_get_ui(m.get());
  return bits;
}

std::uint64_t EncodeDouble(mpfr_ptr x) {
  const std::uint64_t sign = mpfr_signbit(x) ? std::uint64_t{1} << 63 : 0;
  if (mpfr_inf_p(x)) return sign | (std::uint64_t{0x7FF} << 52);
  if (mpfr_zero_p(x)) return sign;
  Integer m;
  mpfr_exp_t e = mpfr_get_z_2exp(m.get(), x);
  mpz_abs(m.get(), m.get());
  const mpfr_exp_t exponent = mpfr_get_exp(x);
  std::uint64_t biased = 0;
  if (exponent >= -1021) {
    Shift(m.get(), 53 - static_cast<long>(mpz_sizeinbase(m.get(), 2)));
    biased = static_cast<std::uint64_t>(exponent - 1 + 1023);
    mpz_clrbit(m.get(), 52);
  } else {
    Shift(m.get(), static_cast<long>(e) + 1074);
  }
  return sign | (biased << 52) | mpz_get_ui(m.get());
}

// Rounds the extended value x to a double. The exact value is carried over as
// an integer times a power of two, so that it is never an operand outside the
// double range MPFR is then set to.
void Narrow(mpfr_ptr x, ModelResult& result) {
  Number d(kDoublePrecision);
  if (mpfr_inf_p(x) || mpfr_zero_p(x)) {
    mpfr_set(d.get(), x, MPFR_RNDN);
    result.doubleBits = EncodeDouble(d.get());
    return;
  }
  Integer m;
  mpfr_exp_t e = mpfr_get_z_2exp(m.get(), x);
  Range doubles(kDoubleEmin, kDoubleEmax);
  mpfr_clear_flags();
  int ternary = mpfr_set_z_2exp(d.get(), m.get(), e, MPFR_RNDN);
  Settle(d.get(), ternary);
  result.narrowingOverflow = mpfr_overflow_p() != 0;
  result.doubleBits = EncodeDouble(d.get());
  Range extended(kExtendedEmin, kExtendedEmax);
}

void PowerOfTen(mpfr_ptr f, unsigned n) { Settle(f, mpfr_ui_pow_ui(f, 10, n, MPFR_RNDN)); }

}  // namespace

ExtendedBits NearestPowerOfTen(unsigned n) {
  Range extended(kExtendedEmin, kExtendedEmax);
  Number f(kExtendedPrecision);
  PowerOfTen(f.get(), n);
  return EncodeExtended(f.get());
}

ModelResult ModelParseReal(std::string_view token) {
  ModelResult result;
  RealParts parts = ReadRealParts(token);
  if (!parts.wellFormed) return result;
  result.wellFormed = true;

  Range extended(kExtendedEmin, kExtendedEmax);
  Number v(kExtendedPrecision);
  mpfr_set_zero(v.get(), 1);
  for (char digit : parts.digits) {
    Settle(v.get(), mpfr_mul_ui(v.get(), v.get(), 10, MPFR_RNDN));
    Settle(v.get(),
           mpfr_add_ui(v.get(), v.get(), static_cast<unsigned long>(digit - '0'), MPFR_RNDN));
  }

  const std::int64_t t = parts.exponent - parts.fractionDigits;
  if (t >= kScaleLimit) {
    mpfr_set_inf(v.get(), 1);
  } else if (t <= -kScaleLimit) {
    mpfr_set_zero(v.get(), 1);
  } else if (t != 0) {
    const unsigned n = static_cast<unsigned>(t < 0 ? -t : t);
    const unsigned powers[3] = {n % 32, 32 * ((n / 32) % 16), 512 * (n / 512)};
    Number factor(kExtendedPrecision);
    mpfr_clear_flags();
    for (unsigned power : powers) {
      if (power == 0) continue;
      PowerOfTen(factor.get(), power);
      int ternary = t > 0 ? mpfr_mul(v.get(), v.get(), factor.get(), MPFR_RNDN)
                          : mpfr_div(v.get(), v.get(), factor.get(), MPFR_RNDN);
      Settle(v.get(), ternary);
    }
    result.overflow = mpfr_overflow_p() != 0;
  }
  if (parts.negative) mpfr_neg(v.get(), v.get(), MPFR_RNDN);
  result.extended = EncodeExtended(v.get());
  if (!result.overflow) Narrow(v.get(), result);
  return result;
}

}  // namespace coordentry::oracle
