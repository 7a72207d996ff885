#include <string>

#include <gtest/gtest.h>

#include "platform/cp1251_utf8.h"

namespace coordentry::platform {
namespace {

std::string ToUtf8(const std::string& cp1251) {
  std::string out(cp1251.size() * kUtf8BytesPerCp1251Byte, '\0');
  out.resize(Cp1251ToUtf8(reinterpret_cast<const unsigned char*>(cp1251.data()), cp1251.size(),
                          reinterpret_cast<unsigned char*>(out.data())));
  return out;
}

std::string ToCp1251(Utf8ToCp1251& decoder, const std::string& utf8) {
  std::string out(utf8.size() + decoder.Pending(), '\0');
  out.resize(decoder.Convert(reinterpret_cast<const unsigned char*>(utf8.data()), utf8.size(),
                             reinterpret_cast<unsigned char*>(out.data())));
  return out;
}

// Pairs of code page 1251 bytes and the UTF-8 a terminal shows for them.
const std::pair<const char*, const char*> kPairs[] = {
    {"\xC2\xE2\xE5\xE4\xE8\xF2\xE5 N: ", "Введите N: "},
    {"\xC0\xDF\xE0\xFF", "АЯая"},
    {"\xA8\xB8\xB9\x88\x96", "Ёё№€–"},
    {"\xA1\xA2\xB2\xB3\xAA\xBA\xAF\xBF\xA5\xB4", "ЎўІіЄєЇїҐґ"},
    {"\x80\x81\x8A\x9F\xA0", "ЂЃЉџ\u00A0"},
    {"plain ASCII \r\n", "plain ASCII \r\n"},
};

TEST(Cp1251Utf8, BothWays) {
  for (const auto& [cp1251, utf8] : kPairs) {
    EXPECT_EQ(ToUtf8(cp1251), utf8);
    Utf8ToCp1251 decoder;
    EXPECT_EQ(ToCp1251(decoder, utf8), cp1251);
  }
  EXPECT_EQ(ToUtf8("\x98"), "\uFFFD");  // the one byte code page 1251 leaves undefined
}

TEST(Cp1251Utf8, ACharacterSplitBetweenReadsIsCarriedOver) {
  Utf8ToCp1251 decoder;
  EXPECT_EQ(ToCp1251(decoder, "1\xD0"), "1");
  EXPECT_EQ(decoder.Pending(), 1u);
  EXPECT_EQ(ToCp1251(decoder, "\x96" "2"), "\xC6" "2");  // Ж
  EXPECT_EQ(ToCp1251(decoder, "\xE2\x82"), "");
  EXPECT_EQ(ToCp1251(decoder, "\xAC"), "\x88");  // €
}

TEST(Cp1251Utf8, WhatCodePage1251LacksBecomesOneQuestionMark) {
  Utf8ToCp1251 decoder;
  EXPECT_EQ(ToCp1251(decoder, "a\u00E9b\u4E2Dc\U0001F600d"), "a?b?c?d");
  // Malformed: a stray continuation, a cut sequence, an overlong form, a surrogate.
  EXPECT_EQ(ToCp1251(decoder, "\x80" "1" "\xD0" "2" "\xC0\xAF" "3" "\xED\xA0\x80" "4"),
            "?1?2??3???4");
}

TEST(Cp1251Utf8, AnUnfinishedCharacterAtTheEndIsDropped) {
  Utf8ToCp1251 decoder;
  EXPECT_EQ(ToCp1251(decoder, "1\xE2\x82"), "1");
  decoder.Finish();
  EXPECT_EQ(decoder.Pending(), 0u);
  EXPECT_EQ(ToCp1251(decoder, "\xAC" "2"), "?2");  // a stray continuation now
}

}  // namespace
}  // namespace coordentry::platform
