// The PC's character set (code page 437): the game's texts, its font and the
// keys typed into it are bytes of it; the hosts turn typed characters into
// it (hosts/common/host_common) and the authoring tool turns manifests' UTF-8
// into it and back.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// Unicode of bytes 128..255 (bytes below 128 are ASCII), 32 bytes a line;
// byte 255 is the no-break space, written as its number to be seen.
inline constexpr std::u32string_view kCodePage437Upper =
    U"ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒ"  // 80..9F
    U"áíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"  // A0..BF
    U"└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"  // C0..DF
    U"αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";  // E0..FF
static_assert(kCodePage437Upper.size() == 128);

// The pictures the PC draws for bytes 1..31 (hearts, arrows, ...) and 127:
// element b is byte b's, element 0 the house of byte 127 (byte 0 is blank).
inline constexpr std::array<char32_t, 32> kCodePage437Pictures = {
    0x2302, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 127, 01..07
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08..0F
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10..17
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18..1F
};

// The byte (1..31 or 127) whose picture is c, or -1.
constexpr int codePage437PictureByte(char32_t c) {
  for (size_t i = 0; i < kCodePage437Pictures.size(); ++i)
    if (kCodePage437Pictures[i] == c) return i == 0 ? 127 : static_cast<int>(i);
  return -1;
}

// The picture of byte 1..31 or 127.
constexpr char32_t codePage437Picture(uint8_t byte) { return kCodePage437Pictures[byte == 127 ? 0 : byte]; }

// The byte (128..255) of a character of the upper half, or -1.
constexpr int codePage437UpperByte(char32_t c) {
  for (size_t i = 0; i < kCodePage437Upper.size(); ++i)
    if (kCodePage437Upper[i] == c) return static_cast<int>(0x80 + i);
  return -1;
}
