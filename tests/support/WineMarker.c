/* A Windows console program for the tests: notes in ran.txt, in its working folder, that it ran
   and in which Wine prefix (in UTF-8: the tests' folders carry Chinese names). */
#include <stdio.h>
#include <stdlib.h>
#include <windows.h>

int main(void) {
    FILE* pFile = fopen("ran.txt", "ab");
    if (!pFile)
        return 1;
    const wchar_t* pszPrefix = _wgetenv(L"WINEPREFIX");
    char szPrefix[4096] = "";
    if (pszPrefix)
        WideCharToMultiByte(CP_UTF8, 0, pszPrefix, -1, szPrefix, sizeof szPrefix, NULL, NULL);
    fprintf(pFile, "ran in %s\n", szPrefix);
    return fclose(pFile) == 0 ? 0 : 1;
}
