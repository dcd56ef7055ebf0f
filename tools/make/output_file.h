// Writing a finished data file over whatever carries its name.
#pragma once

#include <cstdint>
#include <span>
#include <string>

// Writes `bytes` to a temporary file beside `path` and renames it over
// `path` only once it is complete, so a failed write (a full disk, an
// error) leaves an existing file as it was. A symbolic link is written
// through, as an ordinary write would; a target that exists but is not a
// regular file (a device such as /dev/null) is written directly, since there
// is nothing to keep. The file is flushed to the disk before the rename, and
// the folder after it. False, with the reason in `why`, when it failed;
// true with `why` set when the file is in place but its folder could not be
// flushed.
bool replaceFile(const std::string& path, std::span<const uint8_t> bytes, std::string& why);
