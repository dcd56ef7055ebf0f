// Placeholders until the data writers land.
#include "data/writer.h"
std::vector<uint8_t> buildGameFile(const GameSource&) { return {}; }
std::vector<uint8_t> buildOverlayFile(const OverlaySource&) { return {}; }
std::vector<uint8_t> encodeRegionMap(std::span<const uint8_t, 200 * 150>) { return {}; }
void sealGameFile(std::vector<uint8_t>&) {}
void sealOverlayFile(std::vector<uint8_t>&) {}
bool writeWholeFile(const std::string&, std::span<const uint8_t>) { return false; }
