#include "real_tokens.h"

#include <gmp.h>
#include <mpfr.h>

#include <array>
#include <string_view>

namespace coordentry::oracle {
namespace {

constexpr std::size_t kTokenLimit = 64;

// Builds by appending: GCC's -Wrestrict misreads chains of operator+.
template <class... Parts>
std::string Join(const Parts&... parts) {
  std::string joined;
  (joined.append(std::string_view(parts)), ...);
  return joined;
}

std::string Digits(std::mt19937_64& random, std::size_t count) {
  std::string digits;
  // Some runs are all zeros, all nines or one digit in zeros: the cases
  // where the accumulation is exact or carries.
  switch (random() % 6) {
    case 0: digits.assign(count, '0'); break;
    case 1: digits.assign(count, '9'); break;
    case 2:
      digits.assign(count, '0');
      if (count != 0) digits[random() % count] = static_cast<char>('1' + random() % 9);
      break;
    default:
      for (std::size_t i = 0; i < count; ++i) digits += static_cast<char>('0' + random() % 10);
  }
  return digits;
}

std::size_t SkewedLength(std::mt19937_64& random, std::size_t most) {
  // Mostly short, sometimes long.
  return random() % 4 == 0 ? random() % (most + 1) : random() % (most / 4 + 1);
}

std::string RandomExponent(std::mt19937_64& random) {
  std::int64_t value;
  switch (random() % 5) {
    case 0: value = static_cast<std::int64_t>(random() % 20); break;
    case 1: value = static_cast<std::int64_t>(random() % 400); break;
    case 2: value = static_cast<std::int64_t>(random() % 5300); break;
    case 3: value = 4900 + static_cast<std::int64_t>(random() % 260); break;
    default: value = static_cast<std::int64_t>(random() % 100000); break;
  }
  std::string text = std::to_string(value);
  if (random() % 8 == 0) text.insert(0, random() % 5, '0');
  return text;
}

std::string WellFormedToken(std::mt19937_64& random) {
  std::string token;
  switch (random() % 4) {
    case 0: token += '-'; break;
    case 1: token += '+'; break;
    default: break;
  }
  token += Digits(random, SkewedLength(random, 40));
  if (random() % 2 == 0) {
    token += '.';
    token += Digits(random, SkewedLength(random, 40));
  }
  if (random() % 3 != 0) {
    token += random() % 2 == 0 ? 'e' : 'E';
    switch (random() % 3) {
      case 0: token += '-'; break;
      case 1: token += '+'; break;
      default: break;
    }
    token += RandomExponent(random);
  }
  return token;
}

// One byte put in, replaced or taken out: a comma, a second point or sign, a
// letter, a byte above 0x7F, or a cut after the exponent letter.
std::string Broken(std::mt19937_64& random, std::string token) {
  static constexpr std::array<char, 16> kBytes = {
      ',', '.', '+', '-', 'e', 'E', 'x', 'd', '/', ':', 'f', '\x7F', '\xA0', '\xC0', '\xFF', '0'};
  char byte = kBytes[random() % kBytes.size()];
  std::size_t at = token.empty() ? 0 : random() % (token.size() + 1);
  switch (random() % 4) {
    case 0: token.insert(at, 1, byte); break;
    case 1:
      if (!token.empty()) token[at % token.size()] = byte;
      break;
    case 2:
      if (!token.empty()) token.erase(at % token.size(), 1);
      break;
    default: {
      std::size_t letter = token.find_first_of("eE");
      if (letter != std::string::npos) token.erase(letter + 1 + random() % 2);
      break;
    }
  }
  return token;
}

void Add(std::vector<std::string>& tokens, std::string token) {
  if (!token.empty() && token.size() <= kTokenLimit) tokens.push_back(std::move(token));
}

void AddBothSigns(std::vector<std::string>& tokens, const std::string& token) {
  Add(tokens, token);
  Add(tokens, Join("-", token));
}

// Decimal forms of x with `count` significant digits, rounded as `rounding`
// says: d.ddde(p), ddde(p) and 0.ddde(p).
void AddDecimalForms(std::vector<std::string>& tokens, mpfr_srcptr x, std::size_t count,
                     mpfr_rnd_t rounding) {
  mpfr_exp_t exponent = 0;
  char* text = mpfr_get_str(nullptr, &exponent, 10, count, x, rounding);
  std::string digits = text;
  mpfr_free_str(text);
  if (!digits.empty() && digits[0] == '-') digits.erase(0, 1);
  const long point = static_cast<long>(exponent);  // x = 0.digits * 10^point
  const long n = static_cast<long>(digits.size());
  AddBothSigns(tokens,
               Join(digits.substr(0, 1), ".", digits.substr(1), "e", std::to_string(point - 1)));
  AddBothSigns(tokens, Join(digits, "e", std::to_string(point - n)));
  AddBothSigns(tokens, Join("0.", digits, "E", std::to_string(point)));
}

struct Exact {
  Exact() { mpfr_init2(value, 256); }
  ~Exact() { mpfr_clear(value); }
  Exact(const Exact&) = delete;
  Exact& operator=(const Exact&) = delete;
  mpfr_t value;
};

// x = (m + fraction) * 2^e, exactly, in a wide precision and the default
// exponent range.
void SetScaled(mpfr_ptr x, std::uint64_t m, double fraction, long e) {
  mpfr_set_ui(x, 0, MPFR_RNDN);
  mpfr_set_uj(x, m, MPFR_RNDN);
  mpfr_add_d(x, x, fraction, MPFR_RNDN);
  mpfr_mul_2si(x, x, e, MPFR_RNDN);
}

}  // namespace

std::vector<std::string> RandomRealTokens(std::mt19937_64& random, std::size_t count) {
  std::vector<std::string> tokens;
  tokens.reserve(count);
  while (tokens.size() < count) {
    std::string token = WellFormedToken(random);
    if (random() % 6 == 0) token = Broken(random, token);
    Add(tokens, token);
  }
  return tokens;
}

std::vector<std::string> BoundaryRealTokens(std::mt19937_64& random) {
  struct Edge {
    std::uint64_t m;
    double fraction;  // added to m: 0.5 makes a midpoint
    long e;
  };
  const std::uint64_t all64 = ~std::uint64_t{0};
  const std::uint64_t all53 = (std::uint64_t{1} << 53) - 1;
  std::vector<Edge> edges = {
      {all64, 0.0, 16384 - 64},  // largest extended
      {all64, 0.5, 16384 - 64},  // where the extended range overflows
      {1, 0.0, -16382},          // smallest normal extended
      {1, 0.0, -16445},          // smallest subnormal extended
      {0, 0.5, -16445},          // half of it: rounds to zero
      {1, 0.5, -16445},
      {all53, 0.0, 1024 - 53},  // largest double
      {all53, 0.5, 1024 - 53},  // where the narrowing overflows
      {all53, 0.25, 1024 - 53},
      {1, 0.0, 1024},
      {1, 0.0, -1022},  // smallest normal double
      {(std::uint64_t{1} << 52) - 1, 0.5, -1074},
      {1, 0.0, -1074},  // smallest subnormal double
      {0, 0.5, -1074},  // half of it: a tie to zero
      {1, 0.5, -1074},  // a tie to 2 units
      {2, 0.5, -1074},
  };
  for (int i = 0; i < 24; ++i) {
    std::uint64_t units = random() % (std::uint64_t{1} << (1 + random() % 52));
    edges.push_back({units, random() % 2 == 0 ? 0.0 : 0.5, -1074});
  }
  std::vector<std::string> tokens;
  Exact x;
  static constexpr std::array<std::size_t, 11> kCounts = {5,  10, 16, 17, 18, 19,
                                                          20, 21, 25, 36, 55};
  static constexpr std::array<mpfr_rnd_t, 3> kRoundings = {MPFR_RNDD, MPFR_RNDN, MPFR_RNDU};
  for (const Edge& edge : edges) {
    SetScaled(x.value, edge.m, edge.fraction, edge.e);
    if (mpfr_zero_p(x.value)) continue;
    for (std::size_t count : kCounts) {
      for (mpfr_rnd_t rounding : kRoundings) AddDecimalForms(tokens, x.value, count, rounding);
    }
  }
  return tokens;
}

std::vector<std::string> LongMantissaTokens(std::mt19937_64& random) {
  std::vector<std::string> tokens;
  Add(tokens, std::string(64, '9'));
  Add(tokens, std::string(64, '0'));
  Add(tokens, Join("1", std::string(63, '0')));
  Add(tokens, Join(".", std::string(63, '9')));
  Add(tokens, Join(std::string(63, '9'), "."));
  for (int i = 0; i < 2000; ++i) {
    std::string digits;
    for (int d = 0; d < 64; ++d) digits += static_cast<char>('0' + random() % 10);
    switch (i % 4) {
      case 0: Add(tokens, digits); break;
      case 1:
        digits[random() % 64] = '.';
        Add(tokens, digits);
        break;
      case 2: {
        // Room for a sign and an exponent of up to five digits.
        std::string exponent = Join("e", random() % 2 ? "-" : "", std::to_string(random() % 5200));
        std::string token = Join(digits.substr(0, 64 - exponent.size()), exponent);
        Add(tokens, token);
        break;
      }
      default:
        Add(tokens, Join("-", digits.substr(0, 40), ".", digits.substr(40, 17), "e-",
                         std::to_string(random() % 400)));
        break;
    }
  }
  return tokens;
}

std::vector<std::string> ThresholdRealTokens(std::mt19937_64& random) {
  std::vector<std::string> tokens;
  const std::vector<std::string> mantissas = {"0",       "1",
                                              "9",       "0.0",
                                              "000",     ".",
                                              "1.5",     "12345678901234567890",
                                              "0.00001", "99999999999999999999.9999"};
  auto fractionDigitsOf = [](const std::string& m) -> long {
    std::size_t point = m.find('.');
    return point == std::string::npos ? 0 : static_cast<long>(m.size() - point - 1);
  };
  for (long center : {4931L, 4932L, 4933L, 4950L, 4951L, 5119L, 5120L}) {
    for (long t = center - 12; t <= center + 12; ++t) {
      for (long sign : {1L, -1L}) {
        for (const std::string& m : mantissas) {
          long total = sign * t;
          long e = total + fractionDigitsOf(m);
          std::string exponent = (e < 0 ? "e-" : "e") + std::to_string(e < 0 ? -e : e);
          AddBothSigns(tokens, m + exponent);
        }
        // A random 20-digit mantissa with its point somewhere in it.
        std::string digits;
        for (int d = 0; d < 20; ++d) digits += static_cast<char>('0' + random() % 10);
        std::size_t point = random() % 21;
        std::string m = Join(digits.substr(0, point), ".", digits.substr(point));
        long e = sign * t + fractionDigitsOf(m);
        AddBothSigns(tokens, Join(m, "E", std::to_string(e)));
      }
    }
  }
  // Exponents written with many digits, and leading zeros.
  Add(tokens, Join("1e", std::string(40, '0'), "5119"));
  Add(tokens, Join("0e", std::string(50, '0'), "5120"));
  Add(tokens, Join("1e-", std::string(50, '0'), "5120"));
  Add(tokens, "1e99999999999999999999999999999999999999999999999999999999999");
  Add(tokens, "1e-9999999999999999999999999999999999999999999999999999999999");
  return tokens;
}

std::vector<std::string> NarrowingTieTokens(std::mt19937_64& random) {
  std::vector<std::string> tokens;
  for (int i = 0; i < 4000; ++i) {
    // m has 53 bits; (2m + 1) * 2^k lies half way between two doubles and
    // is exact in the extended format as long as it fits 64 bits.
    std::uint64_t m = (std::uint64_t{1} << 52) | (random() & ((std::uint64_t{1} << 52) - 1));
    unsigned k = static_cast<unsigned>(random() % 11);
    std::uint64_t tie = (2 * m + 1) << k;
    std::string text = std::to_string(tie);
    switch (i % 4) {
      case 0: Add(tokens, text); break;
      case 1: Add(tokens, Join("-", text)); break;
      case 2: Add(tokens, Join(text, ".", std::string(random() % 4, '0'))); break;
      default: Add(tokens, Join("000", text, "e0")); break;
    }
  }
  return tokens;
}

}  // namespace coordentry::oracle
