/* A Windows console program for the tests: writes to locale.txt, in its working folder, the ANSI
   code page and user interface language it runs with, a GBK text converted through the ANSI code
   page into UTF-8, and for each Windows Chinese font name whether the face Wine gives it has the
   glyph of "中". */
#include <stdio.h>
#include <windows.h>

static const wchar_t* const FONT_NAMES[] = {
    L"宋体", L"SimSun", L"新宋体",       L"NSimSun",        L"微软雅黑", L"Microsoft YaHei",
    L"黑体", L"SimHei", L"MS Shell Dlg", L"MS Shell Dlg 2",
};

static void WriteUtf8(FILE* pFile, const wchar_t* pszText) {
    char szText[512] = "";
    WideCharToMultiByte(CP_UTF8, 0, pszText, -1, szText, sizeof szText, NULL, NULL);
    fputs(szText, pFile);
}

int main(void) {
    FILE* pFile = fopen("locale.txt", "wb");
    if (!pFile)
        return 1;
    fprintf(pFile, "acp %u\nui %04x\n", GetACP(), GetUserDefaultUILanguage());

    /* "中文" in GBK */
    const char szAnsi[] = "\xD6\xD0\xCE\xC4";
    wchar_t szWide[16] = L"";
    MultiByteToWideChar(CP_ACP, 0, szAnsi, -1, szWide, 16);
    fputs("text ", pFile);
    WriteUtf8(pFile, szWide);
    fputs("\n", pFile);

    HDC hdc = CreateCompatibleDC(NULL);
    for (size_t i = 0; i < sizeof FONT_NAMES / sizeof FONT_NAMES[0]; ++i) {
        HFONT hFont = CreateFontW(-16, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                  OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                  DEFAULT_PITCH, FONT_NAMES[i]);
        HGDIOBJ hOld = SelectObject(hdc, hFont);
        WORD nGlyph = 0xFFFF;
        GetGlyphIndicesW(hdc, L"中", 1, &nGlyph, GGI_MARK_NONEXISTING_GLYPHS);
        char szMetrics[2048];
        OUTLINETEXTMETRICW* pMetrics = (OUTLINETEXTMETRICW*)szMetrics;
        const wchar_t* pszFamily = L"?";
        if (GetOutlineTextMetricsW(hdc, sizeof szMetrics, pMetrics))
            pszFamily = (const wchar_t*)(szMetrics + (size_t)pMetrics->otmpFamilyName);
        fputs("font ", pFile);
        WriteUtf8(pFile, FONT_NAMES[i]);
        fputs(nGlyph == 0xFFFF ? " without " : " with ", pFile);
        WriteUtf8(pFile, pszFamily);
        fputs("\n", pFile);
        SelectObject(hdc, hOld);
        DeleteObject(hFont);
    }
    DeleteDC(hdc);
    return fclose(pFile) == 0 ? 0 : 1;
}
