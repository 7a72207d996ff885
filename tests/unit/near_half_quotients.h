// Portable: numbers only. Made by tools/make_near_half_quotients.py; do not edit.
// Integers over a power of ten whose quotient lies within a few units of
// 2^-64 of its last place from half a unit (half) or a whole one (whole),
// the distance signed, and the nearest quotient.
#pragma once

#include <cstdint>

#include "processor/soft/soft_extended.h"

namespace coordentry::test_tables {

struct NearHalfQuotient {
  std::uint64_t n;
  unsigned places;
  soft::SoftExtended quotient;
};

inline constexpr NearHalfQuotient kNearHalfQuotients[] = {
    {0xF7DE6706394C5876, 27, {0x996C5F6AD58524A6, 0x3FE5}},  // half +1.24, x = n << 0, x >= s
    {0xE29E4F2EC994E351, 27, {0x8C451E40808F6DF1, 0x3FE5}},  // half +3.71, x = n << 0, x >= s
    {0xF94BBED6D38EF984, 27, {0x9A4E8254A9EB6D6A, 0x3FE5}},  // whole -4.95, x = n << 0, x >= s
    {0xE40BA6FF63D7845F, 27, {0x8D27412A54F5B6B5, 0x3FE5}},  // whole -2.48, x = n << 0, x >= s
    {0x912F4B5A8C5DA160, 27, {0xB3BAE1BF7F70920F, 0x3FE4}},  // half -3.71, x = n << 0, x < s
    {0xBA422338D189EA9C, 27, {0xE693A0952A7ADB5A, 0x3FE4}},  // half -1.24, x = n << 0, x < s
    {0xA5020B6161D27577, 27, {0xCC451E40808F6DF1, 0x3FE4}},  // half +3.71, x = n << 0, x < s
    {0xA5B8B749AEF3C5FE, 27, {0xCD27412A54F5B6B5, 0x3FE4}},  // whole -2.48, x = n << 0, x < s
    {0x90789F723F3C50D9, 27, {0xB2D8BED5AB0A494B, 0x3FE4}},  // whole +2.48, x = n << 0, x < s
    {0xB98B775084689A15, 27, {0xE5B17DAB56149296, 0x3FE4}},  // whole +4.95, x = n << 0, x < s
    {0x7BEF33831CA62C3B, 27, {0x996C5F6AD58524A6, 0x3FE4}},  // half +1.24, x = n << 1, x >= s
    {0x7CA5DF6B69C77CC2, 27, {0x9A4E8254A9EB6D6A, 0x3FE4}},  // whole -4.95, x = n << 1, x >= s
    {0x4897A5AD462ED0B0, 27, {0xB3BAE1BF7F70920F, 0x3FE3}},  // half -3.71, x = n << 1, x < s
    {0x5D21119C68C4F54E, 27, {0xE693A0952A7ADB5A, 0x3FE3}},  // half -1.24, x = n << 1, x < s
    {0x52DC5BA4D779E2FF, 27, {0xCD27412A54F5B6B5, 0x3FE3}},  // whole -2.48, x = n << 1, x < s
    {0x3E52EFB5B4E3BE61, 27, {0x9A4E8254A9EB6D6A, 0x3FE3}},  // whole -4.95, x = n << 2, x >= s
    {0x244BD2D6A3176858, 27, {0xB3BAE1BF7F70920F, 0x3FE2}},  // half -3.71, x = n << 2, x < s
    {0x2E9088CE34627AA7, 27, {0xE693A0952A7ADB5A, 0x3FE2}},  // half -1.24, x = n << 2, x < s
    {0x1225E96B518BB42C, 27, {0xB3BAE1BF7F70920F, 0x3FE1}},  // half -3.71, x = n << 3, x < s
    {0x9B41EBA4A460A3CA, 28, {0x99C273FDA9A590D0, 0x3FE1}},  // half -3.96, x = n << 0, x >= s
    {0xBB91BA02E285A62B, 28, {0xB9C273FDA9A590D0, 0x3FE1}},  // half -3.96, x = n << 0, x >= s
    {0x878C55AB8AEC719F, 28, {0x863D8C02565A6F30, 0x3FE1}},  // half +3.96, x = n << 0, x >= s
    {0xA7DC2409C9117400, 28, {0xA63D8C02565A6F30, 0x3FE1}},  // half +3.96, x = n << 0, x >= s
    {0x4DA0F5D2523051E5, 28, {0x99C273FDA9A590D0, 0x3FE0}},  // half -3.96, x = n << 1, x >= s
    {0x6DF0C43090555446, 28, {0xD9C273FDA9A590D0, 0x3FE0}},  // half -3.96, x = n << 1, x >= s
    {0x53EE1204E488BA00, 28, {0xA63D8C02565A6F30, 0x3FE0}},  // half +3.96, x = n << 1, x >= s
    {0x743DE06322ADBC61, 28, {0xE63D8C02565A6F30, 0x3FE0}},  // half +3.96, x = n << 1, x >= s
    {0x36F86218482AAA23, 28, {0xD9C273FDA9A590D0, 0x3FDF}},  // half -3.96, x = n << 2, x >= s
    {0x29F7090272445D00, 28, {0xA63D8C02565A6F30, 0x3FDF}},  // half +3.96, x = n << 2, x >= s
    {0x14FB848139222E80, 28, {0xA63D8C02565A6F30, 0x3FDE}},  // half +3.96, x = n << 3, x >= s
    {0xE588C30554CA032B, 29, {0xB5DB1264FF6356E3, 0x3FDE}},  // half -2.38, x = n << 0, x >= s
    {0xB8379B9140BEB3A7, 29, {0x91F3B0CC55211CF6, 0x3FDE}},  // half -0.79, x = n << 0, x >= s
    {0xFF2454804F612084, 29, {0xCA24ED9B009CA91D, 0x3FDE}},  // half +2.38, x = n << 0, x >= s
    {0xD1D32D0C3B55D100, 29, {0xA63D8C02565A6F30, 0x3FDE}},  // half +3.96, x = n << 0, x >= s
    {0xA4820598274A817C, 29, {0x82562A69AC183543, 0x3FDE}},  // half +5.55, x = n << 0, x >= s
    {0xFC3156BF5ECFAAED, 29, {0xC7CEC331548473DA, 0x3FDE}},  // whole -3.17, x = n << 0, x >= s
    {0xCEE02F4B4AC45B69, 29, {0xA3E76198AA4239ED, 0x3FDE}},  // whole -1.58, x = n << 0, x >= s
    {0xE87BC0C6455B78C2, 29, {0xB8313CCEAB7B8C26, 0x3FDE}},  // whole +3.17, x = n << 0, x >= s
    {0xBB2A99523150293E, 29, {0x9449DB3601395239, 0x3FDE}},  // whole +4.75, x = n << 0, x >= s
    {0x963ABDFA31B63804, 29, {0xEE0C4F33AADEE30A, 0x3FDD}},  // half +0.79, x = n << 0, x < s
    {0x8AE6741D2CB36423, 29, {0xDC189E6755BDC613, 0x3FDD}},  // whole +1.58, x = n << 0, x < s
    {0x7F922A4027B09042, 29, {0xCA24ED9B009CA91D, 0x3FDD}},  // half +2.38, x = n << 1, x >= s
    {0x68E996861DAAE880, 29, {0xA63D8C02565A6F30, 0x3FDD}},  // half +3.96, x = n << 1, x >= s
    {0x524102CC13A540BE, 29, {0x82562A69AC183543, 0x3FDD}},  // half +5.55, x = n << 1, x >= s
    {0x743DE06322ADBC61, 29, {0xB8313CCEAB7B8C26, 0x3FDD}},  // whole +3.17, x = n << 1, x >= s
    {0x5D954CA918A8149F, 29, {0x9449DB3601395239, 0x3FDD}},  // whole +4.75, x = n << 1, x >= s
    {0x4B1D5EFD18DB1C02, 29, {0xEE0C4F33AADEE30A, 0x3FDC}},  // half +0.79, x = n << 1, x < s
    {0x3FC9152013D84821, 29, {0xCA24ED9B009CA91D, 0x3FDC}},  // half +2.38, x = n << 2, x >= s
    {0x3474CB430ED57440, 29, {0xA63D8C02565A6F30, 0x3FDC}},  // half +3.96, x = n << 2, x >= s
    {0x2920816609D2A05F, 29, {0x82562A69AC183543, 0x3FDC}},  // half +5.55, x = n << 2, x >= s
    {0x258EAF7E8C6D8E01, 29, {0xEE0C4F33AADEE30A, 0x3FDB}},  // half +0.79, x = n << 2, x < s
    {0x1A3A65A1876ABA20, 29, {0xA63D8C02565A6F30, 0x3FDB}},  // half +3.96, x = n << 3, x >= s
    {0xFE986C5639CCB8B4, 30, {0xA15E774B11A3D0CD, 0x3FDB}},  // half -3.17, x = n << 0, x >= s
    {0xFCDE12AB0FF6A703, 30, {0xA04617DBD053F68F, 0x3FDB}},  // half -0.63, x = n << 0, x >= s
    {0xFB23B8FFE6209552, 30, {0x9F2DB86C8F041C52, 0x3FDB}},  // half +1.90, x = n << 0, x >= s
    {0xF9695F54BC4A83A1, 30, {0x9E1558FD4DB44214, 0x3FDB}},  // half +4.44, x = n << 0, x >= s
    {0xCD677D2358137241, 30, {0x8230BEDE829FB47C, 0x3FDB}},  // whole -5.07, x = n << 0, x >= s
    {0xCBAD23782E3D6090, 30, {0x81185F6F414FDA3E, 0x3FDB}},  // whole -2.54, x = n << 0, x >= s
    {0xB2377F092875B47E, 30, {0xE1EAA702B24BBDEC, 0x3FDA}},  // half -4.44, x = n << 0, x < s
    {0xB07D255DFE9FA2CD, 30, {0xDFB9E8242FAC0971, 0x3FDA}},  // half +0.63, x = n << 0, x < s
    {0xAEC2CBB2D4C9911C, 30, {0xDD892945AD0C54F5, 0x3FDA}},  // half +5.70, x = n << 0, x < s
    {0x98C1DA9A22AE086C, 30, {0xC1A48F26E1F7C75D, 0x3FDA}},  // whole -3.80, x = n << 0, x < s
    {0x970780EEF8D7F6BB, 30, {0xBF73D0485F5812E1, 0x3FDA}},  // whole +1.27, x = n << 0, x < s
    {0xC8387021DA913D2E, 30, {0xFDCF41217D604B84, 0x3FDA}},  // whole +5.07, x = n << 0, x < s
    {0x7F4C362B1CE65C5A, 30, {0xA15E774B11A3D0CD, 0x3FDA}},  // half -3.17, x = n << 1, x >= s
    {0x7D91DC7FF3104AA9, 30, {0x9F2DB86C8F041C52, 0x3FDA}},  // half +1.90, x = n << 1, x >= s
    {0x65D691BC171EB048, 30, {0x81185F6F414FDA3E, 0x3FDA}},  // whole -2.54, x = n << 1, x >= s
    {0x591BBF84943ADA3F, 30, {0xE1EAA702B24BBDEC, 0x3FD9}},  // half -4.44, x = n << 1, x < s
    {0x576165D96A64C88E, 30, {0xDD892945AD0C54F5, 0x3FD9}},  // half +5.70, x = n << 1, x < s
    {0x4C60ED4D11570436, 30, {0xC1A48F26E1F7C75D, 0x3FD9}},  // whole -3.80, x = n << 1, x < s
    {0x641C3810ED489E97, 30, {0xFDCF41217D604B84, 0x3FD9}},  // whole +5.07, x = n << 1, x < s
    {0x3FA61B158E732E2D, 30, {0xA15E774B11A3D0CD, 0x3FD9}},  // half -3.17, x = n << 2, x >= s
    {0x32EB48DE0B8F5824, 30, {0x81185F6F414FDA3E, 0x3FD9}},  // whole -2.54, x = n << 2, x >= s
    {0x2BB0B2ECB5326447, 30, {0xDD892945AD0C54F5, 0x3FD8}},  // half +5.70, x = n << 2, x < s
    {0x263076A688AB821B, 30, {0xC1A48F26E1F7C75D, 0x3FD8}},  // whole -3.80, x = n << 2, x < s
    {0x1975A46F05C7AC12, 30, {0x81185F6F414FDA3E, 0x3FD8}},  // whole -2.54, x = n << 3, x >= s
    {0x91C0D3F0E5715123, 31, {0x93CFB3F3F74D98F7, 0x3FD7}},  // half -5.07, x = n << 0, x < s
    {0xA32EBE0A381DEE42, 31, {0xA57C9F2BFAC82894, 0x3FD7}},  // half -3.04, x = n << 0, x < s
    {0xB49CA8238ACA8B61, 31, {0xB7298A63FE42B831, 0x3FD7}},  // half -1.01, x = n << 0, x < s
    {0xC60A923CDD772880, 31, {0xC8D6759C01BD47CF, 0x3FD7}},  // half +1.01, x = n << 0, x < s
    {0xD7787C563023C59F, 31, {0xDA8360D40537D76C, 0x3FD7}},  // half +3.04, x = n << 0, x < s
    {0xE8E6666F82D062BE, 31, {0xEC304C0C08B26709, 0x3FD7}},  // half +5.07, x = n << 0, x < s
    {0xD993A80DA027E858, 31, {0xDCA6298FF90AE0C6, 0x3FD7}},  // whole -4.06, x = n << 0, x < s
    {0xEB019226F2D48577, 31, {0xEE5314C7FC857063, 0x3FD7}},  // whole -2.03, x = n << 0, x < s
    {0x8FA5A839756D2E6A, 31, {0x91ACEB38037A8F9D, 0x3FD7}},  // whole +2.03, x = n << 0, x < s
    {0xA1139252C819CB89, 31, {0xA359D67006F51F3A, 0x3FD7}},  // whole +4.06, x = n << 0, x < s
    {0x51975F051C0EF721, 31, {0xA57C9F2BFAC82894, 0x3FD6}},  // half -3.04, x = n << 1, x < s
    {0x6305491E6EBB9440, 31, {0xC8D6759C01BD47CF, 0x3FD6}},  // half +1.01, x = n << 1, x < s
    {0x74733337C168315F, 31, {0xEC304C0C08B26709, 0x3FD6}},  // half +5.07, x = n << 1, x < s
    {0x6CC9D406D013F42C, 31, {0xDCA6298FF90AE0C6, 0x3FD6}},  // whole -4.06, x = n << 1, x < s
    {0x47D2D41CBAB69735, 31, {0x91ACEB38037A8F9D, 0x3FD6}},  // whole +2.03, x = n << 1, x < s
    {0x3182A48F375DCA20, 31, {0xC8D6759C01BD47CF, 0x3FD5}},  // half +1.01, x = n << 2, x < s
    {0x3664EA036809FA16, 31, {0xDCA6298FF90AE0C6, 0x3FD5}},  // whole -4.06, x = n << 2, x < s
    {0x18C152479BAEE510, 31, {0xC8D6759C01BD47CF, 0x3FD4}},  // half +1.01, x = n << 3, x < s
    {0x1B327501B404FD0B, 31, {0xDCA6298FF90AE0C6, 0x3FD4}},  // whole -4.06, x = n << 3, x < s
};

}  // namespace coordentry::test_tables
