// A high-score entry's number and the line it is listed with.
#include <gtest/gtest.h>

#include <cstring>

#include "game/scores/scores.h"

namespace {

// The array reference accepts only a literal of 25 characters plus its terminator, which is one
// record: code 5, name 7, score 5, speed 4 and skill 4. The terminator is not copied.
ScoreRecord recordOf(const char (&bytes)[26]) {
  ScoreRecord r;
  std::memcpy(&r, bytes, sizeof r);
  return r;
}

ScoreRecord withScoreText(const char* text5) {
  ScoreRecord r = recordOf("GAME1ANN    00000 123 700");
  // memcpy takes five bytes whatever they hold, so a text of NULs is copied whole where a string
  // copy would stop at the first.
  std::memcpy(r.scoreText, text5, 5);
  return r;
}

TEST(ScoreValue, ReadsTheDigitsAfterLeadingBlanks) {
  struct Case {
    const char* text;
    int32_t value;
  };
  // Reading stops at the first character after the digits, so " 12 3" gives 12. In "  -50" the
  // minus comes before any digit and the value is 0.
  const Case cases[] = {
      {"  850", 850}, {"99999", 99999}, {"    1", 1},   {"     ", 0},
      {"\0\0\0\0\0", 0}, {"00042", 42}, {" 12 3", 12},  {"  -50", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(scoreValue(withScoreText(c.text)), c.value) << '"' << c.text << '"';
}

TEST(ScoreValue, ACleanedRecordIsEmpty) {
  ScoreRecord r;
  std::memset(&r, 0, sizeof r);
  EXPECT_EQ(scoreValue(r), 0);
}

TEST(ScoreLine, LinesUpUnderTheGamesHeadingWithOneDecimal) {
  struct Case {
    const char record[26];
    const char* line;
  };
  // Speed and skill are stored in tenths: " 123" is listed as 12.3, and "   5" as .5 with no zero
  // before the point.
  const Case cases[] = {
      {"GAME1ANN      850 123 700", "GAME1 ANN       850   12.3   70.0"},
      {"GAME1       99999 1011000", "GAME1         99999   10.1  100.0"},
      {"QD2  BOBBY      1   5   0", "QD2   BOBBY       1     .5     .0"},
  };
  const std::string heading = kScoreHeading;
  // Where each word of the game's own heading ends.
  auto endOf = [&](const char* word) { return heading.find(word) + std::strlen(word) - 1; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const std::string line = formatScoreLine(recordOf(c.record));
    EXPECT_EQ(line, c.line);
    EXPECT_EQ(line.size(), heading.find_last_not_of(' ') + 1);
    EXPECT_EQ(line.substr(heading.find("Game"), 5), std::string(c.record, 5)) << "the code under its word";
    EXPECT_EQ(line.substr(heading.find("Name"), 7), std::string(c.record + 5, 7)) << "the name under its word";
    for (const char* word : {"Score", "Speed", "Skill"}) {
      // The last digit must stand at this index with a blank or the end of the line after it,
      // which puts the decimal point of speed and skill at end - 1.
      const size_t end = endOf(word);
      EXPECT_NE(line[end], ' ') << word << ": the number ends under the word's last letter";
      EXPECT_TRUE(end + 1 == line.size() || line[end + 1] == ' ') << word;
    }
    EXPECT_EQ(line[endOf("Speed") - 1], '.');
    EXPECT_EQ(line[endOf("Skill") - 1], '.');
  }
}

}  // namespace
