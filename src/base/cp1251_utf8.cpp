// Portable: code page 1251 against UTF-8.
#include "base/cp1251_utf8.h"

#include <cstdint>

namespace coordentry {
namespace {

constexpr char32_t kUndefined = 0xFFFD;

// Code points of the bytes 0x80 to 0xBF; 0xC0 to 0xFF are U+0410 to U+044F.
// clang-format off
constexpr char32_t kUpperHalf[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    kUndefined, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
};
// clang-format on

char32_t CodePointOf(unsigned char byte) {
  if (byte < 0x80) return byte;
  if (byte >= 0xC0) return 0x0410 + (byte - 0xC0);
  return kUpperHalf[byte - 0x80];
}

unsigned char ByteOf(char32_t codePoint) {
  if (codePoint < 0x80) return static_cast<unsigned char>(codePoint);
  if (codePoint >= 0x0410 && codePoint <= 0x044F) {
    return static_cast<unsigned char>(0xC0 + (codePoint - 0x0410));
  }
  for (unsigned i = 0; i < 64; ++i) {
    if (kUpperHalf[i] == codePoint && codePoint != kUndefined) {
      return static_cast<unsigned char>(0x80 + i);
    }
  }
  return '?';
}

}  // namespace

std::size_t Cp1251ToUtf8(const unsigned char* in, std::size_t count, unsigned char* out) {
  unsigned char* start = out;
  for (std::size_t i = 0; i < count; ++i) {
    char32_t c = CodePointOf(in[i]);
    if (c < 0x80) {
      *out++ = static_cast<unsigned char>(c);
    } else if (c < 0x800) {
      *out++ = static_cast<unsigned char>(0xC0 | (c >> 6));
      *out++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
    } else {
      *out++ = static_cast<unsigned char>(0xE0 | (c >> 12));
      *out++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
      *out++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
    }
  }
  return static_cast<std::size_t>(out - start);
}

namespace {

// The length of the sequence that `lead` starts: 2 to 4, or 0 for a byte
// that starts none (a continuation byte, an overlong two-byte lead, or one
// past U+10FFFF).
std::size_t SequenceLength(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

}  // namespace

bool Utf8ToCp1251::Continues(unsigned char byte) const {
  // The second byte of a three- or four-byte sequence has a narrower range,
  // which keeps out overlong forms, surrogates and values past U+10FFFF.
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (pendingCount_ == 1) {
    if (pending_[0] == 0xE0) low = 0xA0;
    if (pending_[0] == 0xED) high = 0x9F;
    if (pending_[0] == 0xF0) low = 0x90;
    if (pending_[0] == 0xF4) high = 0x8F;
  }
  return byte >= low && byte <= high;
}

std::size_t Utf8ToCp1251::Continue(unsigned char byte, unsigned char* out) {
  pending_[pendingCount_++] = byte;
  codePoint_ = (codePoint_ << 6) | (byte & 0x3F);
  if (pendingCount_ != expected_) return 0;
  pendingCount_ = 0;
  expected_ = 0;
  *out = ByteOf(codePoint_);
  return 1;
}

std::size_t Utf8ToCp1251::Start(unsigned char byte, unsigned char* out) {
  if (byte < 0x80) {
    *out = byte;
    return 1;
  }
  expected_ = SequenceLength(byte);
  if (expected_ == 0) {
    *out = '?';
    return 1;
  }
  // The lead byte's bits of the code point: 5, 4 or 3 of them.
  codePoint_ = byte & (0x7Fu >> expected_);
  pending_[pendingCount_++] = byte;
  return 0;
}

std::size_t Utf8ToCp1251::BreakOff(unsigned char* out) {
  pendingCount_ = 0;
  expected_ = 0;
  *out = '?';
  return 1;
}

std::size_t Utf8ToCp1251::Feed(unsigned char byte, unsigned char* out) {
  if (expected_ == 0) return Start(byte, out);
  if (Continues(byte)) return Continue(byte, out);
  // The sequence breaks off, and the byte that broke it starts afresh.
  std::size_t written = BreakOff(out);
  return written + Start(byte, out + written);
}

std::size_t Utf8ToCp1251::Convert(const unsigned char* in, std::size_t count, unsigned char* out) {
  std::size_t written = 0;
  for (std::size_t i = 0; i < count; ++i) written += Feed(in[i], out + written);
  return written;
}

std::size_t Utf8ToCp1251::Finish(unsigned char* out) { return expected_ == 0 ? 0 : BreakOff(out); }

}  // namespace coordentry
