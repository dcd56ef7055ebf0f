// Placeholders until the data files land; delete each as it is built.
#include "data/data.h"
#include "scores/scores.h"
void scanGameFiles() {}
void loadGameInfo() {}
void loadGameStructure() {}
void loadScreen() {}
void buildLevelLists() {}
int32_t fileSize(const std::string&) { return -1; }
int16_t countMatchingFiles(const std::string&) { return 0; }
void listMatchingFiles(const std::string&, std::vector<std::string>&) {}
void readBlock(std::FILE*, std::span<uint8_t>) {}
void sortByKey(std::span<uint8_t>, int, int, int, int) {}
bool writeFileAt(const std::string&, int64_t, std::span<const uint8_t>) { return false; }
int32_t scoreValue(const ScoreRecord&) { return 0; }
std::string formatScoreLine(const ScoreRecord&) { return std::string(33, ' '); }
