/* A Windows console program for the tests: notes in ran.txt, in its working folder, that it ran
   and in which Wine prefix. */
#include <stdio.h>
#include <stdlib.h>

int main(void) {
    FILE* pFile = fopen("ran.txt", "ab");
    if (!pFile)
        return 1;
    const char* pszPrefix = getenv("WINEPREFIX");
    fprintf(pFile, "ran in %s\n", pszPrefix ? pszPrefix : "");
    return fclose(pFile) == 0 ? 0 : 1;
}
