#pragma once

// The stand-in "Word.Basic" server's class: its id and its key under the user's classes.
#include <objbase.h>

inline constexpr CLSID testServerClassId = {
    0x5a3c1e2b, 0x8f47, 0x4d1a, {0x9b, 0x2e, 0x61, 0x7c, 0x4d, 0x90, 0xa1, 0x35}};
inline constexpr wchar_t testServerClassIdText[] = L"{5A3C1E2B-8F47-4D1A-9B2E-617C4D90A135}";
inline constexpr wchar_t testServerClassKey[] =
    L"Software\\Classes\\CLSID\\{5A3C1E2B-8F47-4D1A-9B2E-617C4D90A135}";
