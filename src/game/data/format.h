// Layout of the two data files (game files *.snp and the overlay
// snaphit.ovl) and the build constants of their validity check. The game and
// the authoring tool share this header so that what one writes the other
// accepts.
//
// - Offsets count from 0 at the first byte of the file; "positions" stored in
//   a file are 1-based (position p is the byte at offset p - 1).
// - The check field holds the file's length as 8 decimal digits, enciphered
//   with both keys; changing the keys or the addend invalidates every file.
#pragma once

#include <cstdint>
#include <string_view>

namespace format {

// --- validity check ------------------------------------------------------
inline constexpr std::string_view kSignature = "SNAPHIT";     // 7 upper-case letters
inline constexpr std::string_view kFirstKey = "PICTURELEN";   // 10 characters
inline constexpr std::string_view kSecondKey = "CAMHUNT";     // 7 characters
inline constexpr uint8_t kKeyAddend = 0x2B;
static_assert(kSignature.size() == 7 && kFirstKey.size() == 10 && kSecondKey.size() == 7);

inline constexpr int kMaxKeyLength = 44;  // longer keys leave the text alone
inline constexpr int kCheckDigits = 8;

// --- game file -------------------------------------------------------------
inline constexpr int kSignatureOffset = 3;
inline constexpr int kCheckOffset = 10;
inline constexpr int kHasIntroOffset = 32;        // int16
inline constexpr int kScreenTablePosOffset = 34;  // int32 position
inline constexpr int kInfoBlockPosOffset = 38;    // int32 position
inline constexpr int kLevelLayoutOffset = 42;     // int16; -1 = one four-level game
inline constexpr int kHeadersOffset = 44;
inline constexpr int kGameCodeSize = 5;
inline constexpr int kTitleSize = 18;
inline constexpr int kHeaderSize = kGameCodeSize + kTitleSize;  // 23
inline constexpr int kFourLevelTableOffset = 67;
inline constexpr int kOneLevelTablesOffset = 136;  // + 250 * level
inline constexpr int kScoreTableSize = 250;
inline constexpr int kRecordSize = 25;
inline constexpr int kScoreRecords = 10;
inline constexpr int kLevelLayoutFourLevels = -1;
inline constexpr int kOneLevelGames = 4;
// Games in a file of this layout word, and where the score table of its
// game `game` (the level of a one-level game) lies: the tables follow the
// headers.
constexpr int gamesIn(int16_t levelLayout) { return levelLayout == kLevelLayoutFourLevels ? 1 : kOneLevelGames; }
constexpr int64_t scoreTableOffset(bool fourLevels, int game) {
  const int games = fourLevels ? 1 : kOneLevelGames;
  return kHeadersOffset + int64_t{games} * kHeaderSize + int64_t{game} * kScoreTableSize;
}

// The shortest game file the scan examines (38 bytes or less is skipped)
// and the shortest overlay it accepts.
inline constexpr int kMinGameFileSize = 39;
inline constexpr int kMinOverlaySize = 50;
inline constexpr int kFileNameSize = 12;

// Screen record.
inline constexpr int kPictureWidth = 200;
inline constexpr int kPictureHeight = 150;
inline constexpr int kPictureBytes = kPictureWidth * kPictureHeight;  // 30000
inline constexpr int kPaletteFirstEntry = 16;
inline constexpr int kPaletteEntries = 240;  // entries 16..255
inline constexpr int kPaletteBytes = kPaletteEntries * 4;  // 960
inline constexpr int kLevels = 4;
inline constexpr int kLevelLines = 8;   // 0..3 intro, 4..7 closing
inline constexpr int kIntroLines = 4;
inline constexpr int kClues = 76;
inline constexpr int kClueLines = 3;
inline constexpr int kMaskBytes = 9;
inline constexpr int kRegionsInMask = kMaskBytes * 8;  // 72
inline constexpr int kCluePoints = 3;
inline constexpr int kMasksBytes = kClues * kMaskBytes;               // 684
inline constexpr int kPointsBytes = kClues * kCluePoints * 2;         // 456
inline constexpr int kScreenRecordFixedBytes = 12 + kPictureBytes + kPaletteBytes;
inline constexpr int32_t kMaxBlockLength = 32767;
inline constexpr int kInfoPageLines = 16;

// Region-map code: bytes 0..65 are literals, 66..255 start a three-byte run
// of (b - 66) * 255 + count cells.
inline constexpr int kLastLiteral = 65;
inline constexpr int kFirstRunCode = 66;
inline constexpr int kRunUnit = 255;
inline constexpr int kMaxRunCells = (255 - kFirstRunCode) * kRunUnit + 254;

// --- overlay file ----------------------------------------------------------
inline constexpr const char* kOverlayName = "snaphit.ovl";
inline constexpr int kAllTimeTableOffset = 32;
inline constexpr int kBackdropOffset = 282;
inline constexpr int kBackdropWidth = 320;
inline constexpr int kBackdropHeight = 200;
inline constexpr int kBackdropBytes = kBackdropWidth * kBackdropHeight;  // 64000
inline constexpr int kBackdropPaletteOffset = 64282;
inline constexpr int kPanelOffset = 65243;
inline constexpr int kPanelWidth = 100;
inline constexpr int kPanelHeight = 150;
inline constexpr int kPanelBytes = kPanelWidth * kPanelHeight;  // 15000
inline constexpr int kOverlayInfoOffset = 80253;
inline constexpr int kOverlayInfoPages = 3;  // pages 2, 3, 4

}  // namespace format
