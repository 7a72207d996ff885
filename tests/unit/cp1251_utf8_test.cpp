#include <string>

#include <gtest/gtest.h>

#include "base/cp1251_utf8.h"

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
  EXPECT_EQ(ToCp1251(decoder,
                     "\x96"
                     "2"),
            "\xC6"
            "2");  // Ж
  EXPECT_EQ(ToCp1251(decoder, "\xE2\x82"), "");
  EXPECT_EQ(ToCp1251(decoder, "\xAC"), "\x88");  // €
}

TEST(Cp1251Utf8, WhatCodePage1251LacksBecomesOneQuestionMark) {
  Utf8ToCp1251 decoder;
  EXPECT_EQ(ToCp1251(decoder, "a\u00E9b\u4E2Dc\U0001F600d"), "a?b?c?d");
  // Malformed: a stray continuation, a cut sequence, an overlong form, a surrogate.
  EXPECT_EQ(ToCp1251(decoder,
                     "\x80"
                     "1"
                     "\xD0"
                     "2"
                     "\xC0\xAF"
                     "3"
                     "\xED\xA0\x80"
                     "4"),
            "?1?2??3???4");
}

// Each byte of a sequence that breaks off is one "?"; none becomes the
// character that a looser reading would make of it.
TEST(Cp1251Utf8, MalformedSequencesAreNoCharacters) {
  const struct {
    const char* name;
    const char* utf8;
    const char* cp1251;
  } cases[] = {
      {"overlong two bytes for '1'", "\xC0\xB1", "??"},
      {"overlong three bytes for '1'", "\xE0\x80\xB1", "???"},
      {"overlong three bytes for U+07FF", "\xE0\x9F\xBF", "???"},
      {"overlong four bytes for '1'", "\xF0\x80\x80\xB1", "????"},
      {"overlong four bytes for U+FFFF", "\xF0\x8F\xBF\xBF", "????"},
      {"a surrogate", "\xED\xBF\xBF", "???"},
      {"past U+10FFFF", "\xF4\x90\x80\x80", "????"},
      {"a lead byte past U+10FFFF", "\xF5\x80", "??"},
      {"a cut sequence before ASCII",
       "\xE2\x82"
       "5",
       "?5"},
      {"a cut sequence before a lead byte", "\xE2\xD0\x96", "?\xC6"},
      // The least of each length is a character: U+0800 and U+10000 are not
      // in code page 1251, U+0080 neither.
      {"the least three-byte character",
       "\xE0\xA0\x80"
       "1",
       "?1"},
      {"the least four-byte character",
       "\xF0\x90\x80\x80"
       "1",
       "?1"},
  };
  for (const auto& c : cases) {
    Utf8ToCp1251 decoder;
    EXPECT_EQ(ToCp1251(decoder, c.utf8), c.cp1251) << c.name;
    EXPECT_EQ(decoder.Pending(), 0u) << c.name;
  }
}

std::string Finished(Utf8ToCp1251& decoder) {
  unsigned char out[4];
  return std::string(reinterpret_cast<const char*>(out), decoder.Finish(out));
}

TEST(Cp1251Utf8, AnUnfinishedCharacterAtTheEndIsAMalformedOne) {
  Utf8ToCp1251 decoder;
  EXPECT_EQ(ToCp1251(decoder, "1\xE2\x82"), "1");
  EXPECT_EQ(Finished(decoder), "?");
  EXPECT_EQ(decoder.Pending(), 0u);
  EXPECT_EQ(ToCp1251(decoder,
                     "\xAC"
                     "2"),
            "?2");  // a stray continuation now
  EXPECT_EQ(Finished(decoder), "") << "nothing unfinished";
  EXPECT_EQ(ToCp1251(decoder, "\xD0"), "");
  EXPECT_EQ(Finished(decoder), "?") << "a lone lead byte";
}

}  // namespace
}  // namespace coordentry::platform
