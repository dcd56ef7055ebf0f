// Game data files: discovery, validation, loading, and the two screens whose
// pictures come from the overlay file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

void scanGameFiles();
void loadGameInfo();
void loadGameStructure();
void loadScreen();
// Rebuild activeClues, introLines and closingLines for the current level.
void buildLevelLists();
void drawSelectionScreen();
void drawGameScreen();

// --- file operations (current directory, names as the game passes them) ----
int32_t fileSize(const std::string& name);
int16_t countMatchingFiles(const std::string& pattern);
void listMatchingFiles(const std::string& pattern, std::vector<std::string>& names);
// The overlay file's name as the directory lists it: the entry that matches
// "snaphit.ovl" in any letter case (the exact spelling first), or
// "snaphit.ovl" itself when there is none.
std::string overlayFileName();
// A data file opened for reading, or nullptr: only a regular file is opened,
// and the open never waits (see file_ops.cpp). The caller closes it. On
// failure `whyNot`, when given, says why.
std::FILE* openDataFile(const std::string& name, std::string* whyNot = nullptr);
// Reads up to destination.size() bytes from the current position; false
// when the read failed (not when the file simply ended).
bool readBlock(std::FILE* file, std::span<uint8_t> destination);
void sortByKey(std::span<uint8_t> records, int count, int recordSize, int keyOffset,
               int keySize);
void applyKeyStream(std::span<uint8_t> text, std::span<const uint8_t> key);
// Overwrite bytes at `offset` of an existing file without changing its
// length. Returns false and leaves the file alone (with the reason in `why`)
// when it is missing, read-only, not a regular file, a symbolic link, too
// short, or no longer the file that was last read under that name.
bool writeFileAt(const std::string& name, int64_t offset, std::span<const uint8_t> bytes,
                 std::string* why = nullptr);
