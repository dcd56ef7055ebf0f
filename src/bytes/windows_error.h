// The text of a Windows error code, as UTF-8 without the trailing full stop
// and line end, for the messages the programs print ("... : Access is
// denied"). Windows only.
#pragma once
#ifdef _WIN32

#include <windows.h>

#include <string>

#include "bytes/utf8_path.h"

inline std::string windowsErrorText(DWORD code) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
      0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring wide = length > 0 && text != nullptr ? std::wstring(text, length) : std::wstring();
  if (text != nullptr) LocalFree(text);
  while (!wide.empty() && (wide.back() == L'\n' || wide.back() == L'\r' || wide.back() == L'.' || wide.back() == L' '))
    wide.pop_back();
  if (wide.empty()) return "Windows error " + std::to_string(code);
  return utf8Of(std::filesystem::path(wide));
}

#endif
