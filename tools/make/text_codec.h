// Texts in the data files are bytes of the PC character set (code page 437);
// manifests hold them as UTF-8.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// UTF-8 to bytes: ASCII stays, other characters become their code-page-437
// byte, the pictures of bytes 1..31 and 127 (U+2665 the heart is byte 3)
// included. Empty result when the text holds a character the set lacks (or
// is not valid UTF-8); `bad` then names it.
std::optional<std::string> utf8ToCp437(const std::string& utf8, std::string* bad = nullptr);
// Bytes to UTF-8 (every byte has a character, so this always succeeds);
// bytes 1..31 and 127 come out as their pictures.
std::string cp437ToUtf8(const std::string& bytes);
// A manifest file's bytes as the UTF-8 text the JSON reader takes: UTF-8 as
// it is, its byte-order mark dropped; UTF-16 with a byte-order mark (what
// Windows' Notepad saves as "Unicode") converted. Empty result, `why`
// saying what the file is, for what is plainly not UTF-8 text: UTF-16
// without a mark, UTF-32, or UTF-16 that breaks off or pairs its
// surrogates wrong.
std::optional<std::string> manifestText(const std::vector<uint8_t>& bytes, std::string& why);
